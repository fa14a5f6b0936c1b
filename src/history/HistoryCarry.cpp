#include "history/HistoryCarry.h"

#include "history/HistoryStore.h"
#include "store/BackupCopy.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"
#include "store/StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <filesystem>
#include <system_error>

namespace vantrel
{
namespace
{

const QString Columns =
    QStringLiteral("id, at, account, computer, kind, tbl, row_key, employee, old_value, new_value");

bool attachedHasHistory(QSqlDatabase db, bool* has, QSqlError* error)
{
    QSqlQuery query(db);
    if (!RunSql(query,
                QStringLiteral("SELECT count(*) FROM kept.sqlite_master WHERE type = 'table' AND name = ?"),
                {QStringLiteral("history")}, error) ||
        !query.next())
        return false;
    *has = query.value(0).toInt() > 0;
    return true;
}

// Replaces the restored copy's history with the current book's, then records the restore. A copy
// older than the history gets the table first: its upgrade, when the book is opened, keeps the
// rows and adds its own.
bool carryRows(QSqlDatabase db, bool older, const QString& backupName, const HistoryActor& actor,
               QSqlError* error)
{
    bool has = false;
    if (!attachedHasHistory(db, &has, error))
        return false;
    if (older && !CreateHistoryTable(db, error))
        return false;
    if (!RunSql(db, QStringLiteral("DELETE FROM history"), {}, error))
        return false;
    if (has &&
        !RunSql(
            db,
            QStringLiteral("INSERT INTO history (%1) SELECT %1 FROM kept.history ORDER BY id").arg(Columns),
            {}, error))
        return false;
    return WriteHistoryAhead(
        db, actor, {{HistoryKinds::Restore, QStringLiteral("book"), backupName, {}, {}, backupName}}, error);
}

// Whether the current book at `current` has a history to carry: a book of an older schema has
// not, nor has one set aside as damaged before the restore.
bool currentHasHistory(const QString& current, bool* has, QString* error)
{
    *has = false;
    if (!QFileInfo::exists(current))
        return true;
    ScopedDatabase scoped(current, QStringLiteral("QSQLITE_OPEN_READONLY"));
    QSqlDatabase db = scoped.db();
    if (!db.open())
        return Fail(error, DescribeSqlError(db.lastError()));
    *has = KeepsHistory(db);
    return true;
}

} // namespace

bool CarryHistory(const QString& current, const QString& restored, const QString& backupName,
                  const HistoryActor& actor, QString* error)
{
    ScopedDatabase scoped(restored);
    QSqlDatabase db = scoped.db();
    if (!db.open())
        return Fail(error, DescribeSqlError(db.lastError()));
    const bool older = !KeepsHistory(db);
    bool currentHas = true;
    if (older && !currentHasHistory(current, &currentHas, error))
        return false;
    // Two books older than the history: there is nothing to carry.
    if (!currentHas)
        return true;
    QSqlError sqlError;
    // The file name is a bound value: ATTACH takes an expression.
    if (!RunSql(db, QStringLiteral("ATTACH DATABASE ? AS kept"), {current}, &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    bool carried = false;
    if (BeginWrite(db, &sqlError)) {
        carried = carryRows(db, older, backupName, actor, &sqlError) && CommitWrite(db, &sqlError);
        if (!carried)
            RollbackWrite(db);
    }
    QSqlError detachError;
    RunSql(db, QStringLiteral("DETACH DATABASE kept"), {}, &detachError);
    return carried || Fail(error, QStringLiteral("无法保留修改记录：%1").arg(DescribeSqlError(sqlError)));
}

bool RestoreKeepingHistory(const QString& source, const QString& target, const HistoryActor& actor,
                           QString* error)
{
    const QString staged = target + QStringLiteral(".restoring");
    QFile::remove(staged);
    bool done = MakeBackupCopy(source, staged, error) &&
                CarryHistory(target, staged, QFileInfo(source).fileName(), actor, error);
    if (done) {
        std::error_code failed;
        std::filesystem::rename(QFile::encodeName(staged).toStdString(),
                                QFile::encodeName(target).toStdString(), failed);
        if (failed)
            done =
                Fail(error,
                     QStringLiteral("无法替换数据库文件：%1").arg(QString::fromStdString(failed.message())));
    }
    if (!done)
        QFile::remove(staged);
    return done;
}

} // namespace vantrel
