/*
 * Puts the team sheet's export and print buttons on a bar. The export button hands RunExport a job
 * for everyone over the month on show, with no department. The print callback reads that month
 * afresh through ReadPeriodExport, for the department on show at the moment of printing.
 */
#include "export/SheetOutput.h"

#include "export/ExportFlow.h"
#include "export/PeriodPrint.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <QBoxLayout>
#include <QPushButton>

namespace vantrel
{
namespace
{

// Expects the first of a month: one month on is the first of the next, and one day back is this
// month's last day.
QDate lastOfMonth(const QDate& first)
{
    return first.addMonths(1).addDays(-1);
}

} // namespace

void AddSheetOutputButtons(QBoxLayout* bar, QWidget* window, const AttendanceBook& book,
                           const DataPlaces& places, const std::function<QDate()>& shownMonth,
                           const std::function<QString()>& shownDepartment)
{
    auto* exportButton = new QPushButton(QStringLiteral("导出"), window);
    exportButton->setObjectName(QStringLiteral("buttonExport"));
    bar->addWidget(exportButton);
    QObject::connect(exportButton, &QPushButton::clicked, window, [window, &book, places, shownMonth] {
        const QDate first = shownMonth();
        if (first.isValid())
            RunExport(window, PeriodExportJob(ExportSourceOf(book), EveryoneName, first, lastOfMonth(first)),
                      places);
    });
    AddPrintButtons(
        bar, window, PeriodTables::Sheet, [window, &book, shownMonth, shownDepartment](PeriodExport* period) {
            const QDate first = shownMonth();
            QString error;
            // An invalid month cancels printing without a notice; a failed read does show one.
            if (!first.isValid())
                return false;
            ExportSource source = ExportSourceOf(book);
            source.department = shownDepartment();
            if (ReadPeriodExport(source, first, lastOfMonth(first), platform::Clock::currentDateTime(),
                                 period, &error))
                return true;
            platform::showNotice(window, QStringLiteral("无法读取考勤记录，没有打印：\n%1").arg(error));
            return false;
        });
}

} // namespace vantrel
