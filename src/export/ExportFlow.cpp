/*
 * Runs an export from a dialog. It asks for a path in the documents folder with a proposed name,
 * and refuses a path among the program's own data places. It picks the format from the suffix,
 * then runs the job's write under a progress dialog. The job's KeepGoing callback pumps events and
 * reports the cancel button. PeriodExportJob builds a job that first reads the period in streamed
 * mode, then writes it.
 */
#include "export/ExportFlow.h"

#include "app/GlobalState.h"
#include "export/PdfExport.h"
#include "platform/Clock.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>

namespace vantrel
{
namespace
{

constexpr int ProgressDelayMs = 500;
const QString SaveFilter = QStringLiteral("Excel 工作簿(*.xlsx);;CSV 文件(*.csv);;PDF 文件(*.pdf)");

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no documents folder exists.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

QString askPath(QWidget* parent, const ExportJob& job)
{
    platform::SaveFileRequest request;
    request.title = QStringLiteral("导出");
    request.folder = documentsFolder();
    request.proposedName = ExportFileName(job.who, job.first, job.last, QStringLiteral("xlsx"));
    request.filter = SaveFilter;
    request.defaultSuffix = QStringLiteral("xlsx");
    request.confirmOverwrite = true;
    return platform::FileDialog::instance().saveFileName(parent, request);
}

} // namespace

QString ExportFileName(const QString& who, const QDate& first, const QDate& last, const QString& extension)
{
    // 1 March to 31 March is a whole month and is named with yyyy-MM. 1 March to 15 March is named
    // first至last, both in ISO form.
    const bool wholeMonth = first.day() == 1 && last == first.addMonths(1).addDays(-1);
    const QString period =
        wholeMonth ? first.toString(QStringLiteral("yyyy-MM"))
                   : first.toString(Qt::ISODate) + QStringLiteral("至") + last.toString(Qt::ISODate);
    return who + u'_' + period + u'.' + extension;
}

platform::ProtectedPlaces OpenDataPlaces(const DataPlaces& places)
{
    return platform::ProgramDataPlaces(places.databasePath, {places.dataFolder});
}

void RunExport(QWidget* parent, const ExportJob& job, const DataPlaces& places)
{
    const QString path = askPath(parent, job);
    if (path.isEmpty())
        return;
    QString refusal;
    if (!platform::CheckOutputPath(path, OpenDataPlaces(places), &refusal)) {
        platform::showNotice(parent, QStringLiteral("导出失败，没有保存文件：\n%1").arg(refusal));
        return;
    }
    ExportFormat format = ExportFormat::Xlsx;
    // The format starts as Xlsx before the path's suffix is read into it.
    ExportFormatOfText(QFileInfo(path).suffix(), &format);

    QProgressDialog progress(QStringLiteral("正在导出…"), QStringLiteral("取消"), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only when the export runs past half a second.
    progress.setMinimumDuration(ProgressDelayMs);
    QString error;
    const bool written = job.write(format, path, &error, [&progress] {
        // Lets the dialog paint and register a click on cancel. It runs each time the writer asks
        // whether to keep going.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    // The progress dialog is closed before the result notice is shown.
    progress.reset();
    if (!written)
        platform::showNotice(parent, QStringLiteral("导出失败，没有保存文件：\n%1").arg(error));
    else
        platform::showNotice(parent, QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
}

ExportJob PeriodExportJob(const ExportSource& source, const QString& who, const QDate& first,
                          const QDate& last)
{
    return {who, first, last,
            [source, first, last](ExportFormat format, const QString& path, QString* error,
                                  const KeepGoing& keepGoing) {
                // The limit is set on a copy made for each call, so the captured source is never
                // changed.
                ExportSource streamed = source;
                streamed.heldDetailLimit = StreamedDetailLimit;
                PeriodExport period;
                // && skips writing when the read failed or was cancelled, leaving `error` from the
                // read.
                return ReadPeriodExport(streamed, first, last, platform::Clock::currentDateTime(), &period,
                                        error, keepGoing) &&
                       WriteExport(period, format, path, error, keepGoing);
            }};
}

} // namespace vantrel
