/*
 * Builds the title texts, heading rows and per-row numbers that the export writers share, keeping
 * the summary's headings and its numbers in one column order, and measures how many display
 * columns a text takes.
 */
#include "export/ExportTables.h"

namespace vantrel
{

QString SummaryTitleOf(const PeriodExport& period)
{
    return period.subject + QStringLiteral("汇总");
}

QString GridTitleOf(const PeriodExport& period)
{
    return period.subject + GridTitle;
}

QString DetailTitleOf(const PeriodExport& period)
{
    return period.subject + DetailTitle;
}

QStringList TitleCells(const PeriodExport& period, const QString& title)
{
    return {title, PeriodText(period.first, period.last),
            QStringLiteral("导出时间 ") + period.exportedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))};
}

QStringList SummaryHeadings(const PeriodExport& period)
{
    QStringList headings = {QStringLiteral("员工")};
    // This loop and the one in SummaryHalves must walk the categories in the same order, each
    // category's kinds of leave right after it, or numbers would land under the wrong heading.
    for (int n = 1; n <= StatusCategoryCount; ++n) {
        headings.append(period.captionOf(n));
        for (const LeaveKind& kind : period.kindsOf(n))
            headings.append(kind.name);
    }
    headings << QStringLiteral("有考勤天数") << QStringLiteral("备注数");
    if (period.withPayroll)
        headings << PayrollHeadings();
    return headings;
}

QStringList PersonHeadings()
{
    return {QStringLiteral("员工"), QStringLiteral("工号"), QStringLiteral("部门")};
}

QStringList ExportSummaryHeadings(const PeriodExport& period)
{
    // mid(1) drops the leading "员工" because PersonHeadings already begins with it; e.g. 员工, A, B
    // becomes 员工, 工号, 部门, A, B.
    return PersonHeadings() + SummaryHeadings(period).mid(1);
}

QStringList SummaryLabels(const SummaryRow& row)
{
    return {row.employee, row.staffNumber, row.department};
}

QList<int> SummaryHalves(const PeriodExport& period, const SummaryRow& row)
{
    QList<int> halves;
    for (int n = 1; n <= StatusCategoryCount; ++n) {
        // The halves array is indexed from 0 while the categories count from 1.
        halves.append(row.halves[std::size_t(n - 1)]);
        for (const LeaveKind& kind : period.kindsOf(n))
            halves.append(row.kindHalves.value(kind.id));
    }
    halves << row.markedHalves << HalvesPerDay * row.remarks;
    if (period.withPayroll)
        halves << PayrollHalves(row.payroll);
    return halves;
}

QStringList DetailHeadings()
{
    return {QStringLiteral("员工"),     QStringLiteral("日期"), QStringLiteral("星期"),
            QStringLiteral("考勤情况"), QStringLiteral("备注"), QStringLiteral("工号"),
            QStringLiteral("部门")};
}

} // namespace vantrel

namespace vantrel
{

int TextColumns(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

} // namespace vantrel
