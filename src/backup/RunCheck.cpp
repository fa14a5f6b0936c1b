#include "backup/RunCheck.h"

#include "app/MainWindow.h"
#include "backup/BackupMenu.h"
#include "backup/BackupWorker.h"
#include "backup/RestoreFlow.h"
#include "store/CheckedStamp.h"
#include "store/FileCheck.h"
#include "store/StoreEngine.h"

#include <QCoreApplication>
#include <memory>

namespace vantrel
{
namespace
{

// Whether this run's file passed its check. It is a child of the main window, made after the
// window's backup worker: it goes after the window's connection has closed (members go before
// children) and after the worker's connections, so that the file it stamps is the file as the
// run leaves it.
class RunCheckRecord : public QObject
{
public:
    explicit RunCheckRecord(MainWindow& window)
        : QObject(&window), m_path(window.places().databasePath), m_dataFolder(window.places().dataFolder)
    {
    }
    ~RunCheckRecord() override
    {
        // A stamp that cannot be kept only costs the next start a check of the whole file.
        if (m_passed)
            RecordCheckedStamp(m_dataFolder, m_path, nullptr);
    }
    RunCheckRecord(const RunCheckRecord&) = delete;
    RunCheckRecord& operator=(const RunCheckRecord&) = delete;

    void setPassed(bool passed) { m_passed = passed; }

private:
    QString m_path;
    QString m_dataFolder;
    bool m_passed = false;
};

void checkWholeFile(MainWindow& window, RunCheckRecord* record)
{
    BackupWorker& worker = BackupWorkerOf(window);
    auto cancel = std::make_shared<CheckCancel>();
    // Whoever comes first: the program quitting, or the worker going with the window.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, record,
                     [cancel] { cancel->cancel(); });
    worker.onStop([cancel] { cancel->cancel(); });
    auto finding = std::make_shared<QString>();
    auto whole = std::make_shared<bool>(false);
    const QString path = window.places().databasePath;
    worker.run([path, finding, whole, cancel] { *whole = CheckWholeFile(path, finding.get(), cancel.get()); },
               [&window, record, finding, whole, cancel] {
                   if (cancel->isCancelled())
                       return;
                   if (!*whole) {
                       HandleDamagedDatabase(window, *finding);
                       return;
                   }
                   record->setPassed(true);
                   StartDailyBackup(window, true);
               });
}

} // namespace

void StartRunCheck(MainWindow& window)
{
    if (window.connection().engine() != StoreEngine::Sqlite || !window.connection().isConnected())
        return;
    BackupWorkerOf(window); // made before the record, so that it goes first
    auto* record = new RunCheckRecord(window);
    // A file put in the database's place by a restore is stamped only after a later run's check.
    QObject::connect(&window, &MainWindow::databaseReloaded, record, [record] { record->setPassed(false); });
    // Start-up timing measures the program without the check as its reference.
    if (qEnvironmentVariableIntValue("VANTREL_SKIP_RUN_CHECK") == 1) {
        StartDailyBackup(window);
        return;
    }
    if (IsUnchangedSinceCheck(window.places().dataFolder, window.places().databasePath)) {
        record->setPassed(true);
        StartDailyBackup(window);
        return;
    }
    checkWholeFile(window, record);
}

} // namespace vantrel
