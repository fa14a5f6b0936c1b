/*
 * Connects the statistics report to the export flow and the print preview. For 所有记录 the period
 * comes from the employee's first and last stored dates in `who`. The export job is the period
 * export of that one employee, and its writer is wrapped: PDF gets the report's printed layout
 * with the charts, while every other format keeps the table writer.
 */
#include "stats/ReportExportFlow.h"

#include "export/ExportFlow.h"
#include "model/AttendanceBook.h"
#include "stats/ReportExport.h"
#include "stats/ReportPrint.h"
#include "stats/ReportView.h"
#include "store/DateText.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoredValues.h"

#include <QPdfWriter>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

// "所有记录" spans the employee's first to last stored day.
ShownPeriod periodOf(const AttendanceBook& book, const QString& employee, const ShownPeriod& shown)
{
    // The shown period is kept only when both ends are valid. Otherwise min and max of mydate are
    // read for the employee. A failed query, or no row, returns the shown period unchanged with
    // its invalid dates, so the export stops and the preview title is just the name.
    if (shown.first.isValid() && shown.last.isValid())
        return shown;
    QSqlQuery query(book.database());
    QSqlError error;
    if (!RunSql(query, QStringLiteral("SELECT min(mydate), max(mydate) FROM who WHERE myname=?"), {employee},
                &error) ||
        !query.next())
        return shown;
    return {DateOfText(query.value(0).toString()), DateOfText(query.value(1).toString())};
}

} // namespace

QString ReportTitle(const QString& employee, const QDate& first, const QDate& last)
{
    if (!first.isValid() || !last.isValid())
        return employee;
    return employee + QStringLiteral("    ") + PeriodText(first, last);
}

bool WriteReportPdf(const ReportSheet& sheet, const QString& title, const QString& path, QString* error,
                    const KeepGoing& keepGoing, const ChartPages& charts)
{
    return WritePdfFile(
        path, title, QPageLayout::Portrait,
        [&](QPdfWriter* writer, QString* why) {
            // `cancelled` records whether keepGoing refused, so the failure reason separates a
            // user cancel from a failed PDF. An empty keepGoing never cancels.
            bool cancelled = false;
            const auto askedToGoOn = [&keepGoing, &cancelled] {
                cancelled = keepGoing && !keepGoing();
                return !cancelled;
            };
            return PrintReportSheet(sheet, writer, title, askedToGoOn, charts) ||
                   Fail(why, cancelled ? CancelledText : QStringLiteral("无法生成 PDF"));
        },
        error);
}

void ExportShownReport(QWidget* parent, AttendanceBook* book, const ReportView* view, const QString& employee,
                       const ShownPeriod& shown, const DataPlaces& places, const ChartPages& charts)
{
    if (!book || !view || !view->hasReport())
        return;
    const ShownPeriod period = periodOf(*book, employee, shown);
    if (!period.first.isValid() || !period.last.isValid())
        return;
    const QString name = DisplayText(employee);
    ExportJob job = PeriodExportJob(ExportSourceOf(*book, employee), name, period.first, period.last);
    // The original writer is copied before job.write is replaced, so the new writer can hand
    // non-PDF formats to it instead of calling itself.
    const WriteExportFile tables = job.write;
    const QString title = ReportTitle(name, period.first, period.last);
    // The init-capture holds its own copy of the sheet, so the job does not read the view once it
    // is set up.
    job.write = [tables, sheet = view->sheet(), title, charts](ExportFormat format, const QString& path,
                                                               QString* error, const KeepGoing& keepGoing) {
        if (format == ExportFormat::Pdf)
            return WriteReportPdf(sheet, title, path, error, keepGoing, charts);
        return tables(format, path, error, keepGoing);
    };
    RunExport(parent, job, places);
}

void PreviewShownReport(QWidget* parent, AttendanceBook* book, ReportView* view, const QString& employee,
                        const ShownPeriod& shown)
{
    const QString name = DisplayText(employee);
    // Without a book the shown period is used as given; if it is invalid, the title is just the
    // name.
    const ShownPeriod period = book ? periodOf(*book, employee, shown) : shown;
    PreviewReport(parent, view, ReportTitle(name, period.first, period.last));
}

} // namespace vantrel
