#pragma once

// The statistics window's 导出 and 打印: the shown employee's period as XLSX or CSV (the period
// export of one employee) or as a PDF of the report itself, laid out as it is printed; and the
// print preview with the employee and the period at the head of each page.

#include "app/Startup.h"
#include "export/PdfExport.h"

#include <QDate>

class QWidget;

namespace vantrel
{

class AttendanceBook;
class ReportSheet;
class ReportView;

// The period a report shows; invalid dates for "所有记录" (from the first stored day to the last).
struct ShownPeriod {
    QDate first;
    QDate last;
};

// "甲    2015年03月01日 至 2015年03月31日".
QString ReportTitle(const QString& employee, const QDate& first, const QDate& last);

// The report as a PDF (A4 portrait, as printed), written whole; `keepGoing` is asked before each page.
// The charts follow the report (PrintReportSheet).
bool WriteReportPdf(const ReportSheet& sheet, const QString& title, const QString& path, QString* error,
                    const KeepGoing& keepGoing = {}, const ChartPages& charts = {});

// Asks where to save and exports the report on show (a PDF with `charts` after the report);
// nothing without a report or a book.
void ExportShownReport(QWidget* parent, AttendanceBook* book, const ReportView* view, const QString& employee,
                       const ShownPeriod& shown, const DataPlaces& places, const ChartPages& charts = {});

// The print preview of the report on show.
void PreviewShownReport(QWidget* parent, AttendanceBook* book, ReportView* view, const QString& employee,
                        const ShownPeriod& shown);

} // namespace vantrel
