#include "support/BenchProgram.h"

#include "support/BenchDatabase.h"
#include "support/BenchSupport.h"

#include "backup/BackupMenu.h"
#include "backup/BackupWorker.h"

#include <QApplication>
#include <QDir>

namespace vantrel::bench
{
namespace
{

// The longest wait for the day's backup of the largest benchmark database.
constexpr int BackupWaitMs = 10 * 60 * 1000;

} // namespace

BenchProgram::BenchProgram()
{
    StartupPaths paths;
    paths.runDirectory = root.filePath(QStringLiteral("run"));
    paths.dataHome = root.filePath(QStringLiteral("data"));
    paths.tempFolder = root.filePath(QStringLiteral("tmp"));
    for (const QString& folder : {paths.runDirectory, paths.dataHome, paths.tempFolder})
        QDir().mkpath(folder);
    databasePath = BenchDatabaseCopy(paths.runDirectory);
    window = std::make_unique<MainWindow>();
    QString error;
    DataPlaces places;
    if (databasePath.isEmpty() || !LocateData(paths, &places, &error) || !window->startUp(places, &error)) {
        window.reset();
        return;
    }
    QApplication::processEvents(); // the queued month list and first drawing
    // The day's backup of the file the program started on is made before anything is timed.
    if (!window->backupWorker().waitUntilIdle(BackupWaitMs))
        window.reset();
}

BenchProgram::~BenchProgram() = default;

int RunWindowBenchmarks(int argc, char** argv, const std::function<BenchProgram&()>& program)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RunInterleaved(argc, argv);
    program().window.reset();
    return 0;
}

} // namespace vantrel::bench
