#include "export/CsvExport.h"

#include "export/ExportTables.h"
#include "platform/Files.h"

namespace vantrel
{
namespace
{

const QByteArray ByteOrderMark("\xEF\xBB\xBF");
const QByteArray LineEnd("\r\n");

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
    QList<QByteArray> cells = {CsvTextCell(row.employee)};
    for (const int count : SummaryNumbers(row))
        cells.append(QByteArray::number(count));
    appendLine(out, cells);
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

QByteArray CsvOfPeriod(const PeriodExport& period)
{
    QByteArray out = ByteOrderMark;
    appendLine(&out, textCells(TitleCells(period, SummaryTitle)));
    appendLine(&out, textCells(SummaryHeadings(period)));
    for (const SummaryRow& row : period.summary)
        appendSummaryRow(&out, row);
    appendSummaryRow(&out, period.total);
    out.append(LineEnd);
    appendLine(&out, textCells(TitleCells(period, DetailTitle)));
    appendLine(&out, textCells(DetailHeadings()));
    for (const DetailRow& row : period.details)
        appendLine(&out, textCells({period.employees.at(row.employee), row.day.toString(Qt::ISODate),
                                    WeekdayName(row.day), period.captionOf(row.category), row.remark}));
    return out;
}

bool WriteCsvExport(const PeriodExport& period, const QString& path, QString* error)
{
    return platform::Files::instance().writeWhole(path, CsvOfPeriod(period), error);
}

} // namespace vantrel
