#include "export/CsvExport.h"

#include "export/ExportTables.h"
#include "platform/Files.h"
#include "store/RecordSet.h"

#include <cstdio>

namespace vantrel
{
namespace
{

const QByteArray ByteOrderMark("\xEF\xBB\xBF");
const QByteArray LineEnd("\r\n");
const QDate FirstMonday(2024, 1, 1);
constexpr qsizetype DetailLineGuess = 48;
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

void appendSummaryRow(QByteArray* out, const SummaryRow& row)
{
    QList<QByteArray> cells = textCells(SummaryLabels(row));
    for (const int count : SummaryNumbers(row))
        cells.append(QByteArray::number(count));
    appendLine(out, cells);
}

// "2015-03-02".
void appendDate(QByteArray* out, const QDate& day)
{
    char text[11];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year(), day.month(), day.day());
    out->append(text, 10);
}

// The detail rows, with each name, caption and weekday quoted once rather than once a row; false
// when cancelled.
bool appendDetails(QByteArray* out, const PeriodExport& period, const KeepGoing& keepGoing)
{
    QList<QByteArray> names;
    for (const QString& name : period.employees)
        names.append(CsvTextCell(name));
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
        out->append(names.at(row.employee)).append(',');
        appendDate(out, row.day);
        out->append(',').append(weekdays.at(row.day.dayOfWeek() - 1)).append(',');
        out->append(captions.at(row.category)).append(',');
        if (!row.remark.isEmpty())
            out->append(CsvTextCell(row.remark));
        out->append(LineEnd);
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
