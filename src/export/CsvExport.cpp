/*
 * Builds the CSV export of a period as one byte stream. First comes the head: the title, the
 * summary headings, a row per employee and the total. Then, after an empty line, the detail title
 * and headings, and the detail rows as ForEachDetail delivers them. Each name, caption, weekday
 * and staff cell is quoted once up front and reused in every line. The bytes either collect in a
 * QByteArray or go into a staged file that is committed only after a last cancel check.
 */
#include "export/CsvExport.h"

#include "export/ExportTables.h"
#include "platform/Files.h"
#include "store/RecordSet.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace vantrel
{
namespace
{

const QByteArray ByteOrderMark("\xEF\xBB\xBF");
const QByteArray LineEnd("\r\n");
const QDate FirstMonday(2024, 1, 1);
constexpr qsizetype DetailLineGuess = 64;

bool looksLikeFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    // A text such as "=SUM(A1)" counts as a formula. An empty text never does.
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
    // Sums the sizes first, so `out` grows once and no piece forces a second reallocation.
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    const qsizetype at = out->size();
    out->resize(at + size);
    char* next = out->data() + at;
    for (const QByteArrayView piece : pieces) {
        // Empty pieces are not copied, since an empty view may carry no data pointer to copy from.
        if (!piece.isEmpty())
            std::memcpy(next, piece.data(), std::size_t(piece.size()));
        next += piece.size();
    }
}

void appendSummaryRow(QByteArray* out, const PeriodExport& period, const SummaryRow& row)
{
    const QStringList labels = SummaryLabels(row);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i > 0)
            out->append(',');
        out->append(CsvTextCell(labels.at(i)));
    }
    // A count that splits evenly into days is written as a plain whole number of days. A part day
    // uses HalvesText, and an unknown count becomes the quoted unknown text.
    for (const int halves : SummaryHalves(period, row)) {
        if (halves == UnknownHalves) {
            appendPieces(out, {",", CsvTextCell(UnknownText)});
            continue;
        }
        if (halves % HalvesPerDay != 0) {
            appendPieces(out, {",", HalvesText(halves).toLatin1()});
            continue;
        }
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, halves / HalvesPerDay);
        appendPieces(out, {",", QByteArrayView(digits, written.ptr - digits)});
    }
    out->append(LineEnd);
}

// Writes `value`'s last `digits` decimal digits, zero-padded, ending just before `end`.
void putDigits(char* end, int value, int digits)
{
    // Writes right to left from `end`: value 987 with 4 digits gives "0987".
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

// The texts of the detail rows, each name, caption and weekday quoted once rather than once a row.
struct DetailCells {
    QList<QByteArray> names;
    // Starts with its own comma, so it can be appended straight after the remark cell.
    QList<QByteArray> people; // ",工号,部门" of each employee, after the columns older files had
    QList<QByteArray> captions;
    QList<QByteArray> weekdays;
};

DetailCells detailCellsOf(const PeriodExport& period)
{
    DetailCells cells;
    for (const QString& name : period.employees)
        cells.names.append(CsvTextCell(name));
    for (const SummaryRow& row : period.summary)
        cells.people.append(',' + CsvTextCell(row.staffNumber) + ',' + CsvTextCell(row.department));
    // Holds StatusCategoryCount + 1 entries, so that every category from 0 to StatusCategoryCount
    // can index it.
    for (int n = 0; n <= StatusCategoryCount; ++n)
        cells.captions.append(CsvTextCell(period.captionOf(n)));
    for (int d = 1; d <= 7; ++d)
        cells.weekdays.append(CsvTextCell(WeekdayName(FirstMonday.addDays(d - 1))));
    return cells;
}

// The lines before the detail rows: the summary, an empty line, the details' title and headings.
QByteArray headOf(const PeriodExport& period)
{
    QByteArray out = ByteOrderMark;
    appendLine(&out, textCells(TitleCells(period, SummaryTitleOf(period))));
    appendLine(&out, textCells(ExportSummaryHeadings(period)));
    for (const SummaryRow& row : period.summary)
        appendSummaryRow(&out, period, row);
    appendSummaryRow(&out, period, period.total);
    out.append(LineEnd);
    appendLine(&out, textCells(TitleCells(period, DetailTitleOf(period))));
    appendLine(&out, textCells(DetailHeadings()));
    return out;
}

// Hands the file's bytes to `put` piece by piece, the detail rows as they are read.
bool writeCsv(const PeriodExport& period, const std::function<void(QByteArrayView)>& put, QString* error,
              const KeepGoing& keepGoing)
{
    put(headOf(period));
    const DetailCells cells = detailCellsOf(period);
    QByteArray line;
    // One buffer is reused for every detail line, reserved once so that short lines do not
    // reallocate.
    line.reserve(DetailLineGuess);
    return ForEachDetail(
        period,
        [&](const DetailRow& row) {
            line.clear();
            const QByteArray remark = row.remark.isEmpty() ? QByteArray() : CsvTextCell(row.remark);
            // A marked kind, or an afternoon half, replaces the category's caption with the
            // period's own mark text. Otherwise the pre-quoted caption is used.
            const QByteArray marked =
                row.kind > 0 || row.afternoon
                    ? CsvTextCell(period.markText(row.category, row.kind, row.afternoon))
                    : QByteArray();
            appendPieces(&line, {cells.names.at(row.employee), ",", dateText(row.day), ",",
                                 cells.weekdays.at(row.day.dayOfWeek() - 1), ",",
                                 marked.isEmpty() ? cells.captions.at(row.category) : marked, ",", remark,
                                 cells.people.at(row.employee), LineEnd});
            put(line);
        },
        error, keepGoing);
}

} // namespace

QByteArray CsvTextCell(const QString& text)
{
    const bool formula = looksLikeFormula(text);
    // The apostrophe is added before quoting: "-5" becomes "'-5" in double quotes, and a"b becomes
    // a""b in double quotes.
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
    out->clear();
    return writeCsv(
        period, [out](QByteArrayView bytes) { out->append(bytes); }, nullptr, keepGoing);
}

bool WriteCsvExport(const PeriodExport& period, const QString& path, QString* error,
                    const KeepGoing& keepGoing)
{
    platform::StagedFile file;
    if (!file.open(path, error))
        return false;
    if (!writeCsv(
            period, [&file](QByteArrayView bytes) { file.write(bytes); }, error, keepGoing))
        return false;
    // A cancel after the last detail row still leaves nothing behind, because commit has not run
    // yet.
    if (keepGoing && !keepGoing())
        return Fail(error, CancelledText);
    return platform::Files::instance().commit(file, error);
}

} // namespace vantrel
