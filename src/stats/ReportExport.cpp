/*
 * Saves the report on show as a picture file, or opens a print preview of it. Saving asks for a
 * path through the platform file dialog, then captures the view as it is drawn on screen. The
 * preview instead redraws the report's sheet through PrintReportSheet whenever the preview asks
 * for pages.
 */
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

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>

namespace vantrel
{

namespace
{

// "陈静_2026-11.bmp", "陈静_2026-11-02至2026-11-08.bmp", "陈静_所有记录.bmp".
QString proposedPictureName(const QString& employee, const QDate& first, const QDate& last)
{
    // If either end of the period is invalid, the name is the all-records one, whatever the other
    // end holds.
    const QString name = DisplayText(employee);
    if (!first.isValid() || !last.isValid())
        return name + QStringLiteral("_所有记录.bmp");
    return ExportFileName(name, first, last, QStringLiteral("bmp"));
}

// The picture's file: PNG when the name ends so, the designed 24-bit BMP otherwise.
QByteArray pictureBytes(QWidget* shown, const QString& path)
{
    // Any name not ending in .png (any letter case) gets the BMP bytes, including names with some
    // other suffix.
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return platform::captureBmp24(shown);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    platform::ScreenCapture::instance().capture(shown).save(&buffer, "PNG");
    return bytes;
}

} // namespace

void SaveReportPicture(QWidget* parent, ReportView* view, const QString& employee, const QDate& first,
                       const QDate& last, const DataPlaces& places)
{
    platform::SaveFileRequest request;
    request.folder = platform::PictureSaveFolder(platform::Shell::instance());
    request.proposedName = proposedPictureName(employee, first, last);
    request.filter = QStringLiteral("BMP位图(*.bmp);;PNG图片(*.png)");
    request.defaultSuffix = QStringLiteral("bmp");
    request.confirmOverwrite = true;
    // The dialog runs its own event loop, and the view may be deleted meanwhile. The guarded
    // pointer shows this after the dialog returns and again after processEvents.
    const QPointer<ReportView> shown = view;
    const QString path = platform::FileDialog::instance().saveFileName(parent, request);
    if (path.isEmpty() || !shown)
        return;

    // The dialog is gone; let the window repaint before its report is captured.
    QCoreApplication::processEvents();
    if (!shown)
        return;
    QString error;
    // The path is checked against the program's data places before anything is captured. If the
    // check fails, no capture happens and the notice gives the path and the reason.
    if (!platform::CheckOutputPath(path, OpenDataPlaces(places), &error) ||
        !platform::Files::instance().writeWhole(path, pictureBytes(shown, path), &error))
        platform::showNotice(parent, QStringLiteral("图片保存失败:\n") + path + u'\n' + error);
}

void PreviewReport(QWidget* parent, ReportView* view, const QString& title)
{
    if (!view || !view->hasReport())
        return;
    const QPointer<ReportView> shown = view;
    // The drawing callback holds a guarded pointer, so if the view is deleted while the preview is
    // open, later pages draw nothing.
    platform::PrintPreview::instance().preview(parent, [shown, title](QPagedPaintDevice* printer) {
        if (shown)
            PrintReportSheet(shown->sheet(), printer, title);
    });
}

} // namespace vantrel
