#include "server/ServerMigration.h"

#include "history/HistoryStore.h"

#include "server/ServerRefusal.h"
#include "store/AttendanceDb.h"
#include "store/ServerSchema.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlQuery>
#include <cstdio>

namespace vantrel
{
namespace
{

// The tables' names for the user.
QString tableCaption(const QString& table)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("who"), QStringLiteral("考勤记录")},
        {QStringLiteral("namess"), QStringLiteral("员工名单")},
        {QStringLiteral("employees"), QStringLiteral("员工档案")},
        {QStringLiteral("colorset"), QStringLiteral("图例")},
        {QStringLiteral("passset"), QStringLiteral("管理员密码")},
        {QStringLiteral("otherss"), QStringLiteral("欢迎设置")},
        {QStringLiteral("holidays"), QStringLiteral("节假日")},
        {QStringLiteral("options"), QStringLiteral("选项")},
        {QStringLiteral("punch_sources"), QStringLiteral("打卡文件")},
        {QStringLiteral("punches"), QStringLiteral("打卡记录")},
        {QStringLiteral("punch_marks"), QStringLiteral("打卡标记")},
        {QStringLiteral("leave_kinds"), QStringLiteral("假别")},
        {QStringLiteral("accounts"), QStringLiteral("账户")},
        {QStringLiteral("history"), QStringLiteral("修改记录")},
    };
    return captions.value(table, table);
}

qint64 totalRows(const QVector<TableCount>& counts)
{
    qint64 total = 0;
    for (const TableCount& count : counts)
        total += count.rows;
    return total;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Copies every table, reporting the rows of each.
bool copyTables(QSqlDatabase source, QSqlDatabase target, const CopyProgress& progress,
                const QVector<TableCount>& sourceCounts, CopyReport* report, QString* error)
{
    TableCopy copy(source, target, progress, totalRows(sourceCounts));
    for (const QString& table : BookTableNames()) {
        qint64 rows = 0;
        if (!copy.copy(table, &rows)) {
            report->cancelled = copy.cancelled();
            if (copy.cancelled())
                return fail(error, QStringLiteral("已取消。"));
            return fail(error, QStringLiteral("复制%1（数据表 %2）第 %3 行之后的数据时出错：%4")
                                   .arg(tableCaption(table), table, QString::number(copy.rowsBeforeFailure()),
                                        DescribeRefusal(copy.error())));
        }
        report->counts.append({table, rows});
    }
    return true;
}

// Empties the tables of a new schema (the rows a new book starts with).
bool removeInitialRows(QSqlDatabase db, QString* error)
{
    for (const QString& table : BookTableNames()) {
        QSqlError sqlError;
        if (!RunSql(db, QStringLiteral("DELETE FROM %1").arg(table), {}, &sqlError))
            return fail(error,
                        QStringLiteral("无法清空新建的数据表 %1：%2").arg(table, DescribeRefusal(sqlError)));
    }
    return true;
}

// Lets each id sequence of the server's tables continue after the highest copied id.
bool moveSequences(QSqlDatabase server, QString* error)
{
    for (const QString& table : BookTableNames()) {
        if (!TableHasId(table))
            continue;
        QSqlError sqlError;
        const QString sql = QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'id'), "
                                           "COALESCE((SELECT max(id) FROM %1), 0) + 1, false)")
                                .arg(server.driver()->escapeIdentifier(table, QSqlDriver::TableName));
        if (!RunSql(server, sql, {table}, &sqlError))
            return fail(error,
                        QStringLiteral("无法设置数据表 %1 的编号：%2").arg(table, DescribeRefusal(sqlError)));
    }
    return true;
}

bool checkBookVersion(QSqlDatabase book, QString* error)
{
    int version = 0;
    QSqlError sqlError;
    if (!ReadUserVersion(book, &version, &sqlError))
        return fail(error, QStringLiteral("无法读取考勤数据库：%1").arg(DescribeSqlError(sqlError)));
    if (version != AttendanceSchemaVersion)
        return fail(error, QStringLiteral(
                               "考勤数据库的版本（%1）不是本程序的版本（%2），请先用本程序打开它完成升级。")
                               .arg(version)
                               .arg(AttendanceSchemaVersion));
    return true;
}

bool checkServerEmpty(QSqlDatabase server, QString* error)
{
    bool empty = false;
    StoreFailure failure;
    if (!ServerDatabaseIsEmpty(server, &empty, &failure))
        return fail(error, QStringLiteral("无法查看服务器上的数据库：%1").arg(StoreFaultText(failure)));
    if (!empty)
        return fail(error,
                    QStringLiteral("服务器上的数据库 %1 不是空的。迁移只写入空数据库，以免覆盖已有的数据；"
                                   "请在服务器上新建一个空数据库再迁移。")
                        .arg(server.databaseName()));
    return true;
}

// Ends the read snapshot of `db`; it changed nothing.
void endSnapshot(QSqlDatabase db)
{
    db.rollback();
}

// Starts reading the book as one consistent snapshot and counts its rows.
bool beginBookSnapshot(QSqlDatabase book, QVector<TableCount>* counts, QString* error)
{
    QSqlError sqlError;
    if (!book.transaction())
        sqlError = book.lastError();
    else if (CountBookRows(book, counts, &sqlError))
        return true;
    endSnapshot(book);
    return fail(error, QStringLiteral("无法读取考勤数据库：%1").arg(DescribeSqlError(sqlError)));
}

// The server book's name in the history.
QString serverBookName(QSqlDatabase server)
{
    return server.hostName() + u'/' + server.databaseName();
}

const QString HistoryTable = QStringLiteral("history");

// Copies the history beside the book's tables and adds the row that says the copy came from `from`
// to `to`, made by `actor`; on the server the history's numbering goes on after the copied rows.
bool copyHistory(QSqlDatabase source, QSqlDatabase target, const QString& from, const QString& to,
                 const HistoryActor& actor, QString* error)
{
    TableCopy copy(source, target, {}, 0);
    qint64 rows = 0;
    if (!copy.copy(HistoryTable, &rows))
        return fail(error, QStringLiteral("复制%1（数据表 %2）时出错：%3")
                               .arg(tableCaption(HistoryTable), HistoryTable, DescribeRefusal(copy.error())));
    QSqlError sqlError;
    if (EngineOf(target) == StoreEngine::Postgres &&
        !RunSql(target,
                QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'id'), "
                               "COALESCE((SELECT max(id) FROM history), 0) + 1, false)"),
                {HistoryTable}, &sqlError))
        return fail(
            error,
            QStringLiteral("无法设置数据表 %1 的编号：%2").arg(HistoryTable, DescribeRefusal(sqlError)));
    return WriteHistoryAs(target, actor,
                          {{HistoryKinds::Migration, QStringLiteral("book"), to, {}, from, to}}, &sqlError) ||
           fail(error, QStringLiteral("无法写入修改记录：%1").arg(DescribeRefusal(sqlError)));
}

// Creates the schema in the empty server database and copies the book into it, within the
// caller's transaction. Emptiness is checked inside it, so that a book another program creates
// meanwhile is never mixed with this one.
bool fillServer(QSqlDatabase book, QSqlDatabase server, const HistoryActor& actor,
                const CopyProgress& progress, const QVector<TableCount>& counts, CopyReport* report,
                QString* error)
{
    if (!checkServerEmpty(server, error))
        return false;
    QSqlError sqlError;
    if (!CreateServerTables(server, &sqlError))
        return fail(error, QStringLiteral("无法在服务器上建立数据表：%1").arg(DescribeRefusal(sqlError)));
    return removeInitialRows(server, error) && copyTables(book, server, progress, counts, report, error) &&
           moveSequences(server, error) &&
           copyHistory(book, server, book.databaseName(), serverBookName(server), actor, error);
}

} // namespace

bool MigrateToServer(QSqlDatabase book, QSqlDatabase server, const HistoryActor& actor,
                     const CopyProgress& progress, CopyReport* report, QString* error)
{
    *report = {};
    QVector<TableCount> counts;
    if (!checkBookVersion(book, error) || !beginBookSnapshot(book, &counts, error))
        return false;
    QSqlError sqlError;
    bool ok = false;
    if (!BeginWrite(server, &sqlError))
        fail(error, QStringLiteral("无法在服务器上开始写入：%1").arg(DescribeRefusal(sqlError)));
    else if (fillServer(book, server, actor, progress, counts, report, error))
        ok = CommitWrite(server, &sqlError) ||
             fail(error, QStringLiteral("服务器没有接受这次写入：%1").arg(DescribeRefusal(sqlError)));
    if (!ok) {
        RollbackWrite(server);
        report->counts.clear();
    }
    endSnapshot(book);
    return ok;
}

namespace
{

// The new file's page cache while it is filled (KiB, as SQLite counts a negative size; it grows
// only as pages are used): room for a book of a million records, so that its indexes are not
// written out and read back again and again while the rows arrive.
const QString FillCacheSql = QStringLiteral("PRAGMA cache_size = -262144");

// Removes the file at `path` and the side files SQLite may have left beside it.
void removeDatabaseFiles(const QString& path)
{
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// The name the file being filled at `partial` will have.
QString finalPathOf(const QString& partial)
{
    const QString suffix = QStringLiteral(".partial");
    return partial.endsWith(suffix) ? partial.chopped(suffix.size()) : partial;
}

// Copies the server's tables into the new file at `path` in one transaction on the file.
bool fillFile(QSqlDatabase server, const QString& path, const HistoryActor& actor,
              const CopyProgress& progress, CopyReport* report, QString* error)
{
    ScopedDatabase scoped(path);
    QSqlDatabase file = scoped.db();
    QVector<TableCount> counts;
    QSqlError sqlError;
    if (!CountBookRows(server, &counts, &sqlError))
        return fail(error, QStringLiteral("无法读取服务器上的考勤簿：%1").arg(DescribeRefusal(sqlError)));
    if (!file.open() || !RunSql(file, FillCacheSql, {}, &sqlError) || !file.transaction())
        return fail(error, QStringLiteral("无法写入新文件：%1")
                               .arg(DescribeSqlError(sqlError.isValid() ? sqlError : file.lastError())));
    bool ok = removeInitialRows(file, error) && copyTables(server, file, progress, counts, report, error) &&
              copyHistory(server, file, serverBookName(server), finalPathOf(path), actor, error);
    if (ok && !file.commit())
        ok = fail(error, QStringLiteral("无法写入新文件：%1").arg(DescribeSqlError(file.lastError())));
    if (!ok)
        file.rollback();
    return ok;
}

// Reads the server's book as one consistent snapshot from here on.
bool beginServerSnapshot(QSqlDatabase server, QString* error)
{
    QSqlError sqlError;
    if (!server.transaction())
        sqlError = server.lastError();
    else if (RunSql(server, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"), {},
                    &sqlError))
        return true;
    endSnapshot(server);
    return fail(error, QStringLiteral("无法读取服务器上的考勤簿：%1").arg(DescribeRefusal(sqlError)));
}

} // namespace

bool ExportServerBook(QSqlDatabase server, const QString& path, const HistoryActor& actor,
                      const CopyProgress& progress, CopyReport* report, QString* error)
{
    *report = {};
    const QString partial = path + QStringLiteral(".partial");
    removeDatabaseFiles(partial);
    StoreFailure failure;
    if (!CreateDatabaseIfMissing(partial, &failure)) {
        removeDatabaseFiles(partial);
        return fail(error, QStringLiteral("无法建立文件 %1：%2").arg(path, StoreFaultText(failure)));
    }
    bool ok = beginServerSnapshot(server, error);
    if (ok) {
        ok = fillFile(server, partial, actor, progress, report, error);
        endSnapshot(server);
    }
    if (ok) {
        // Side files of a file replaced at `path` would otherwise be read as the new file's.
        for (const QString& suffix :
             {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
            QFile::remove(path + suffix);
        if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0)
            ok = fail(error, QStringLiteral("无法把新文件保存为 %1。").arg(path));
    }
    if (!ok) {
        removeDatabaseFiles(partial);
        report->counts.clear();
    }
    return ok;
}

QString CopyCountsText(const QVector<TableCount>& counts)
{
    QStringList lines;
    const QLocale locale(QLocale::Chinese, QLocale::China);
    for (const TableCount& count : counts)
        lines.append(QStringLiteral("%1（%2）：%3 行")
                         .arg(tableCaption(count.table), count.table, locale.toString(count.rows)));
    return lines.join(u'\n');
}

} // namespace vantrel
