#include "stats/ReportExport.h"

#include "export/ExportFlow.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/PrintPreview.h"
#include "platform/ScreenCapture.h"
#include "platform/Shell.h"
#include "stats/ReportPrint.h"
#include "stats/ReportView.h"
#include "store/StoredValues.h"

#include <QCoreApplication>
#include <QPointer>

namespace vantrel
{

void SaveReportPicture(QWidget* parent, ReportView* view, const QString& employee, const DataPlaces& places)
{
    platform::SaveFileRequest request;
    request.folder = platform::PictureSaveFolder(platform::Shell::instance());
    request.proposedName = DisplayText(employee) + u'_';
    request.filter = QStringLiteral("BMP位图(*.bmp)");
    request.defaultSuffix = QStringLiteral("bmp");
    request.confirmOverwrite = true;
    const QPointer<ReportView> shown = view;
    const QString path = platform::FileDialog::instance().saveFileName(parent, request);
    if (path.isEmpty() || !shown)
        return;

    // The dialog is gone; let the window repaint before its report is captured.
    QCoreApplication::processEvents();
    if (!shown)
        return;
    QString error;
    if (!platform::CheckOutputPath(path, OpenDataPlaces(places), &error) ||
        !platform::Files::instance().writeWhole(path, platform::captureBmp24(shown), &error))
        platform::showNotice(parent, QStringLiteral("图片保存失败:\n") + path + u'\n' + error);
}

void PreviewReport(QWidget* parent, ReportView* view, const QString& title)
{
    if (!view || !view->hasReport())
        return;
    const QPointer<ReportView> shown = view;
    platform::PrintPreview::instance().preview(parent, [shown, title](QPagedPaintDevice* printer) {
        if (shown)
            PrintReportSheet(shown->sheet(), printer, title);
    });
}

} // namespace vantrel
