#include "backup/RunCheck.h"

#include "app/Startup.h"
#include "backup/BackupMenu.h"
#include "backup/BackupWorker.h"
#include "backup/BookTools.h"
#include "backup/RestoreFlow.h"
#include "model/AttendanceBook.h"
#include "store/CheckedStamp.h"
#include "store/FileCheck.h"
#include "store/StoreEngine.h"

#include <QCoreApplication>
#include <memory>

namespace vantrel
{
namespace
{

// Whether this run's file passed its check. It is a child of the program's window, made after the
// window's book and backup worker: it goes after the book has closed its connection and after the
// worker's connections (children go in the order they were made), so that the file it stamps is
// the file as the run leaves it.
class RunCheckRecord : public QObject
{
public:
    explicit RunCheckRecord(const BookTools& tools)
        : QObject(&tools.window), m_path(tools.places.databasePath), m_dataFolder(tools.places.dataFolder)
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

void checkWholeFile(const BookTools& tools, RunCheckRecord* record)
{
    BackupWorker& worker = tools.worker;
    auto cancel = std::make_shared<CheckCancel>();
    // Whoever comes first: the program quitting, or the worker going with the window.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, record,
                     [cancel] { cancel->cancel(); });
    worker.onStop([cancel] { cancel->cancel(); });
    auto finding = std::make_shared<QString>();
    auto whole = std::make_shared<bool>(false);
    const QString path = tools.places.databasePath;
    worker.run([path, finding, whole, cancel] { *whole = CheckWholeFile(path, finding.get(), cancel.get()); },
               [tools, record, finding, whole, cancel] {
                   if (cancel->isCancelled())
                       return;
                   if (!*whole) {
                       HandleDamagedDatabase(tools, *finding);
                       return;
                   }
                   record->setPassed(true);
                   StartDailyBackup(tools, true);
               });
}

} // namespace

void StartRunCheck(const BookTools& tools)
{
    if (tools.book.engine() != StoreEngine::Sqlite || !tools.book.isOpen())
        return;
    auto* record = new RunCheckRecord(tools);
    // A file put in the database's place by a restore (or opened again after a server) is stamped
    // only after a later run's check.
    QObject::connect(&tools.book, &AttendanceBook::switched, record, [record] { record->setPassed(false); });
    // Start-up timing measures the program without the check as its reference.
    if (qEnvironmentVariableIntValue("VANTREL_SKIP_RUN_CHECK") == 1) {
        StartDailyBackup(tools);
        return;
    }
    if (IsUnchangedSinceCheck(tools.places.dataFolder, tools.places.databasePath)) {
        record->setPassed(true);
        StartDailyBackup(tools);
        return;
    }
    checkWholeFile(tools, record);
}

} // namespace vantrel
