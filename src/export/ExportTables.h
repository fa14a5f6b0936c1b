#pragma once

// The headings and title texts every export format shares.

#include "export/PeriodExport.h"

#include <QStringList>

namespace vantrel
{

// The names of the grid's and the details' sheets.
inline const QString GridTitle = QStringLiteral("考勤表");
inline const QString DetailTitle = QStringLiteral("考勤明细");

// The titles, saying whom the export is about: "全员汇总", "张三汇总", "销售部考勤表", ...
QString SummaryTitleOf(const PeriodExport& period);
QString GridTitleOf(const PeriodExport& period);
QString DetailTitleOf(const PeriodExport& period);

// The title, the period, "导出时间 2015-04-01 08:30".
QStringList TitleCells(const PeriodExport& period, const QString& title);
// "员工", the eight captions, each followed by the names of its kinds of leave the period records,
// "有考勤天数", "备注数", then the payroll columns when the period has them.
QStringList SummaryHeadings(const PeriodExport& period);
// The summary's headings in exported files: PersonHeadings, then as SummaryHeadings.
QStringList ExportSummaryHeadings(const PeriodExport& period);
// The texts of a summary row in exported files: its employee, 工号 and 部门.
QStringList SummaryLabels(const SummaryRow& row);
// The numbers of a summary row in the order of the headings after "员工", in halves of days (a half
// day counts 1, shown as 0.5 by HalvesText; the remarks counted twice so that they show whole). A
// payroll number not known is UnknownHalves, shown as UnknownText.
QList<int> SummaryHalves(const PeriodExport& period, const SummaryRow& row);
// "员工", "工号", "部门": the columns that say who a row of an exported file is about.
QStringList PersonHeadings();
// "员工", "日期", "星期", "考勤情况", "备注", then "工号" and "部门" (after the columns the files
// had before, so that a reader of those finds them where they were).
QStringList DetailHeadings();

} // namespace vantrel

namespace vantrel
{

// Columns a text takes in a spreadsheet or a terminal: Chinese characters take two.
int TextColumns(const QString& text);

} // namespace vantrel
