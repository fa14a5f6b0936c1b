#include "export/CsvExport.h"

#include "export/ExportTables.h"
#include "platform/Files.h"
#include "store/RecordSet.h"

#include <charconv>
#include <cstring>
#include <initializer_list>

namespace vantrel
{
namespace
{

const QByteArray ByteOrderMark("\xEF\xBB\xBF");
const QByteArray LineEnd("\r\n");
const QDate FirstMonday(2024, 1, 1);
constexpr qsizetype DetailLineGuess = 64;
// Detail rows written between two questions whether to go on.
constexpr int RowsBetweenChecks = 8192;

bool looksLikeFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

void appendLine(QByteArray* out, const QList<QByteArray>& cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out->append(',');
        out->append(cells.at(i));
    }
    out->append(LineEnd);
}

QList<QByteArray> textCells(const QStringList& texts)
{
    QList<QByteArray> cells;
    cells.reserve(texts.size());
    for (const QString& text : texts)
        cells.append(CsvTextCell(text));
    return cells;
}

// Appends the pieces to `out` in one step.
void appendPieces(QByteArray* out, std::initializer_list<QByteArrayView> pieces)
{
    qsizetype size = 0;
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    const qsizetype at = out->size();
    out->resize(at + size);
    char* next = out->data() + at;
    for (const QByteArrayView piece : pieces) {
        if (!piece.isEmpty())
            std::memcpy(next, piece.data(), std::size_t(piece.size()));
        next += piece.size();
    }
}

void appendSummaryRow(QByteArray* out, const SummaryRow& row)
{
    const QStringList labels = SummaryLabels(row);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i > 0)
            out->append(',');
        out->append(CsvTextCell(labels.at(i)));
    }
    for (const int count : SummaryNumbers(row)) {
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, count);
        appendPieces(out, {",", QByteArrayView(digits, written.ptr - digits)});
    }
    out->append(LineEnd);
}

// Writes `value`'s last `digits` decimal digits, zero-padded, ending just before `end`.
void putDigits(char* end, int value, int digits)
{
    for (int i = 0; i < digits; ++i, value /= 10)
        *--end = char('0' + value % 10);
}

// "2015-03-02" (years 1..9999, as QDate gives them here).
struct DateText {
    char text[10] = {0, 0, 0, 0, '-', 0, 0, '-', 0, 0};
    operator QByteArrayView() const { return QByteArrayView(text, sizeof text); }
};

DateText dateText(const QDate& day)
{
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    DateText date;
    putDigits(date.text + 4, year, 4);
    putDigits(date.text + 7, month, 2);
    putDigits(date.text + 10, dayOfMonth, 2);
    return date;
}

// The detail rows, with each name, caption and weekday quoted once rather than once a row; false
// when cancelled.
bool appendDetails(QByteArray* out, const PeriodExport& period, const KeepGoing& keepGoing)
{
    QList<QByteArray> names;
    for (const QString& name : period.employees)
        names.append(CsvTextCell(name));
    // ",工号,部门" of each employee, after the columns older files had.
    QList<QByteArray> people;
    for (const SummaryRow& row : period.summary)
        people.append(',' + CsvTextCell(row.staffNumber) + ',' + CsvTextCell(row.department));
    QList<QByteArray> captions;
    for (int n = 0; n <= StatusCategoryCount; ++n)
        captions.append(CsvTextCell(period.captionOf(n)));
    QList<QByteArray> weekdays;
    for (int d = 1; d <= 7; ++d)
        weekdays.append(CsvTextCell(WeekdayName(FirstMonday.addDays(d - 1))));
    out->reserve(out->size() + period.details.size() * DetailLineGuess);
    int written = 0;
    for (const DetailRow& row : period.details) {
        if (++written % RowsBetweenChecks == 0 && keepGoing && !keepGoing())
            return false;
        const QByteArray remark = row.remark.isEmpty() ? QByteArray() : CsvTextCell(row.remark);
        appendPieces(out, {names.at(row.employee), ",", dateText(row.day), ",",
                           weekdays.at(row.day.dayOfWeek() - 1), ",", captions.at(row.category), ",", remark,
                           people.at(row.employee), LineEnd});
    }
    return true;
}

} // namespace

QByteArray CsvTextCell(const QString& text)
{
    const bool formula = looksLikeFormula(text);
    QByteArray bytes = (formula ? QStringLiteral("'") + text : text).toUtf8();
    const bool quote =
        formula || bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r');
    if (!quote)
        return bytes;
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

bool CsvOfPeriod(const PeriodExport& period, QByteArray* out, const KeepGoing& keepGoing)
{
    *out = ByteOrderMark;
    appendLine(out, textCells(TitleCells(period, SummaryTitle)));
    appendLine(out, textCells(ExportSummaryHeadings(period)));
    for (const SummaryRow& row : period.summary)
        appendSummaryRow(out, row);
    appendSummaryRow(out, period.total);
    out->append(LineEnd);
    appendLine(out, textCells(TitleCells(period, DetailTitle)));
    appendLine(out, textCells(DetailHeadings()));
    return appendDetails(out, period, keepGoing);
}

bool WriteCsvExport(const PeriodExport& period, const QString& path, QString* error,
                    const KeepGoing& keepGoing)
{
    QByteArray bytes;
    if (!CsvOfPeriod(period, &bytes, keepGoing) || (keepGoing && !keepGoing()))
        return Fail(error, CancelledText);
    return platform::Files::instance().writeWhole(path, bytes, error);
}

} // namespace vantrel
