/*
 * Hooks printing and preview of a period into a window's button bar. Each click reads the period
 * through the caller's function. The paint callback draws it with PaintPeriodPages and turns the
 * page landscape for the team sheet.
 */
#include "export/PeriodPrint.h"

#include "platform/MessageBox.h"
#include "platform/PrintPreview.h"

#include <QBoxLayout>
#include <QPagedPaintDevice>
#include <QPushButton>

namespace vantrel
{
namespace
{

platform::PrintPreview::PaintPages pagesOf(const PeriodExport& period, PeriodTables tables, QString* error)
{
    // The period is copied into the callback, so painting does not depend on the caller's copy;
    // errors go to the string `error` points at.
    return [period, tables, error](QPagedPaintDevice* printer) {
        if (tables == PeriodTables::Sheet)
            printer->setPageOrientation(QPageLayout::Landscape);
        PaintPeriodPages(period, tables, printer, error);
    };
}

QPushButton* addButton(QBoxLayout* bar, QWidget* window, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, window);
    button->setObjectName(name);
    bar->addWidget(button);
    return button;
}

} // namespace

void PreviewPeriod(QWidget* parent, const PeriodExport& period, PeriodTables tables)
{
    QString error;
    platform::PrintPreview::instance().preview(parent, pagesOf(period, tables, &error));
}

void PrintPeriod(QWidget* parent, const PeriodExport& period, PeriodTables tables)
{
    QString error;
    // A notice appears only when print reports true and painting left an error.
    if (platform::PrintPreview::instance().print(parent, pagesOf(period, tables, &error)) && !error.isEmpty())
        platform::showNotice(parent, QStringLiteral("打印失败：\n%1").arg(error));
}

void AddPrintButtons(QBoxLayout* bar, QWidget* window, PeriodTables tables, const ReadShownPeriod& read)
{
    QPushButton* print = addButton(bar, window, QStringLiteral("打印…"), QStringLiteral("buttonPrint"));
    QObject::connect(print, &QPushButton::clicked, window, [window, tables, read] {
        // The period is read again on each click, so a print shows the data current then; a failed
        // read prints nothing, the reader having told the user.
        PeriodExport period;
        if (read(&period))
            PrintPeriod(window, period, tables);
    });
    QPushButton* preview =
        addButton(bar, window, QStringLiteral("打印预览"), QStringLiteral("buttonPrintPreview"));
    QObject::connect(preview, &QPushButton::clicked, window, [window, tables, read] {
        PeriodExport period;
        if (read(&period))
            PreviewPeriod(window, period, tables);
    });
}

} // namespace vantrel
