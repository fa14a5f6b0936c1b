/*
 * Creates, checks and connects the attendance database file. A missing file is built under a
 * temporary name: the first schema from the table specs, each later schema step up to
 * AttendanceSchemaVersion, the initial rows and the given holidays, all in one transaction, and
 * only then renamed into place. An existing file is opened and its first-schema tables and fields
 * are checked. Failures travel as a StoreFailure, and the QString overloads turn one into text
 * through StoreFaultText.
 */
#include "store/AttendanceDb.h"

#include "platform/SafeFiles.h"

#include "admin/AccountStore.h"
#include "holidays/HolidayStore.h"
#include "store/Password.h"
#include "store/RecordSet.h"
#include "store/SchemaSteps.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"
#include "store/StoreOpen.h"
#include "store/StoredValues.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vantrel
{
namespace
{

// The file name carries the product's name, Vantrel.
const QString DatabaseFileName = QStringLiteral("数据库_Vantrel.db");

// One first-schema table: every listed field becomes a column, typed as text when it is also in
// textFields.
struct TableSpec {
    const char* name;
    QStringList fields;
    QStringList textFields; // the others hold integers
};

// The tables of the first schema; later ones come from the schema steps.
const QList<TableSpec>& tables()
{
    // Built once on first use and shared by both schema creation and the table check.
    static const QList<TableSpec> specs = {
        {"who",
         {"myname", "mydate", "myinfo", "beizhu", "mytime"},
         {"myname", "mydate", "myinfo", "beizhu", "mytime"}},
        {"namess", {"namelists"}, {"namelists"}},
        {"colorset", {"colors", "biaoti"}, {"biaoti"}},
        {"passset", {"mypass"}, {"mypass"}},
        {"otherss", {"jieshao", "set1", "set2", "set3"}, {"jieshao"}},
    };
    return specs;
}

// "CREATE TABLE name (id ..., field TYPE, ...)" in the engine's words.
QString createTableSql(const TableSpec& table, StoreEngine engine)
{
    // The id column comes first; for colorset the result is the id column, then "colors INTEGER",
    // then biaoti with the engine's text type.
    QStringList columns{IdColumnSql(engine)};
    for (const QString& field : table.fields)
        columns.append(
            field + u' ' +
            (table.textFields.contains(field) ? TextColumnSql(engine) : QStringLiteral("INTEGER")));
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(QLatin1String(table.name), columns.join(QStringLiteral(", ")));
}

// The captions of the categories in a new database; their colours are DefaultCategoryColours.
constexpr const char16_t* InitialCaptions[StatusCategoryCount] = {
    u"正常上班", u"休假", u"请假", u"缺勤", u"代班", u"普通加班", u"节日加班", u"迟到",
};

// Stops at the first failing statement, leaving its error in `error`; both indexes on who start
// with myname.
bool createFirstSchema(QSqlDatabase db, QSqlError* error)
{
    for (const TableSpec& table : tables()) {
        if (!RunSql(db, createTableSql(table, EngineOf(db)), {}, error))
            return false;
    }
    return RunSql(db, QStringLiteral("CREATE INDEX who_name_date ON who(myname, mydate)"), {}, error) &&
           RunSql(db, QStringLiteral("CREATE INDEX who_name_time ON who(myname, mytime)"), {}, error);
}

// The holiday store reports plain text, so it is wrapped as a statement error to travel with the
// SQL errors.
bool insertHolidays(QSqlDatabase db, const QList<Holiday>& holidays, QSqlError* error)
{
    QString reason;
    if (StoreHolidayRows(db, holidays, &reason))
        return true;
    *error = QSqlError(reason, {}, QSqlError::StatementError);
    return false;
}

bool fillNewDatabase(const QString& path, const QList<Holiday>& holidays, StoreFailure* failure)
{
    ScopedDatabase scoped(path);
    QSqlDatabase db = scoped.db();
    QSqlError error;
    // Either failure returns before any table exists; every later failure, commit included, rolls
    // the whole transaction back.
    if (!db.open() || !db.transaction())
        return Failed(failure, db.lastError());
    if (CreateCurrentSchema(db, &error) && InsertInitialRows(db, &error) &&
        insertHolidays(db, holidays, &error)) {
        if (db.commit())
            return true;
        error = db.lastError();
    }
    db.rollback();
    return Failed(failure, error);
}

StoreFault fileCreationFault(const QString& path)
{
    // A folder that cannot be written is told apart from every other creation failure.
    return FolderOfFileIsWritable(path) ? StoreFault::Other : StoreFault::ReadOnlyFolder;
}

bool createDatabase(const QString& path, const QList<Holiday>& holidays, StoreFailure* failure)
{
    // Built under a temporary name and renamed when complete, so a failed creation leaves no file.
    const QString partial = path + QStringLiteral(".new");
    // Clears any leftover from an earlier failed attempt before the private file is created.
    QFile::remove(partial);
    QString reason;
    if (!platform::CreatePrivateFile(partial, &reason))
        return Failed(failure, fileCreationFault(path), reason);
    bool ok = fillNewDatabase(partial, holidays, failure);
    // QFile::rename does not overwrite, so it fails if a file has appeared at `path` meanwhile,
    // and the partial file is removed then.
    if (ok && !QFile::rename(partial, path))
        ok = Failed(failure, fileCreationFault(path), QStringLiteral("无法创建文件 %1").arg(path));
    if (!ok)
        QFile::remove(partial);
    return ok;
}

// OpenStoreFile may report the access and version it found; only the open and the table check
// decide the result.
bool checkSchema(const QString& path, StoreFailure* failure)
{
    ScopedDatabase scoped(path);
    QSqlDatabase db = scoped.db();
    StoreAccess access = StoreAccess::ReadWrite;
    int version = 0;
    if (!OpenStoreFile(db, path, &access, &version, failure))
        return false;
    return CheckAttendanceTables(db, failure);
}

bool reportText(bool ok, const StoreFailure& failure, QString* error)
{
    // The text is written only on failure and only when `error` is not null.
    if (!ok && error)
        *error = StoreFaultText(failure);
    return ok;
}

} // namespace

bool CreateCurrentSchema(QSqlDatabase db, QSqlError* error)
{
    if (!createFirstSchema(db, error))
        return false;
    // Applies steps 2 through AttendanceSchemaVersion in order; with version 1 no step runs. The
    // version is written last, after every step succeeded.
    for (int version = 2; version <= AttendanceSchemaVersion; ++version) {
        if (!ApplySchemaStep(db, version, nullptr, error))
            return false;
    }
    return WriteSchemaVersion(db, AttendanceSchemaVersion, error);
}

bool InsertInitialRows(QSqlDatabase db, QSqlError* error)
{
    // Seeds one name, one colour row per status category with its initial caption, the hashed
    // initial password, the first administrator and the welcome row with set1 to set3 all 1.
    if (!RunSql(db, QStringLiteral("INSERT INTO namess (namelists) VALUES (?)"), {QStringLiteral("小张")},
                error))
        return false;
    for (int n = 0; n < StatusCategoryCount; ++n) {
        if (!RunSql(db, QStringLiteral("INSERT INTO colorset (colors, biaoti) VALUES (?, ?)"),
                    {DefaultCategoryColours[std::size_t(n)], QString::fromUtf16(InitialCaptions[n])}, error))
            return false;
    }
    const QString credential = HashPassword(InitialPassword);
    // An empty hash counts as a failure rather than storing an empty credential.
    if (credential.isEmpty()) {
        *error = QSqlError(QStringLiteral("无法生成密码摘要"), {}, QSqlError::UnknownError);
        return false;
    }
    return RunSql(db, QStringLiteral("INSERT INTO passset (mypass) VALUES (?)"), {credential}, error) &&
           ResetFirstAdministrator(db, error) &&
           RunSql(db, QStringLiteral("INSERT INTO otherss (jieshao, set1, set2, set3) VALUES (?, 1, 1, 1)"),
                  {DefaultWelcomeText()}, error);
}

// Checks only the first-schema tables, each for its listed fields plus id; extra tables and
// columns are allowed.
bool CheckAttendanceTables(QSqlDatabase db, StoreFailure* failure)
{
    for (const TableSpec& table : tables()) {
        const QSqlRecord record = db.record(QLatin1String(table.name));
        if (record.isEmpty()) {
            // An unreadable catalog (a damaged file) also shows as a missing table.
            QSqlError error;
            // On SQLite a failing catalog read is reported as that error instead of a missing
            // table.
            if (EngineOf(db) == StoreEngine::Sqlite &&
                !RunSql(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, &error))
                return Failed(failure, error);
            return Failed(failure, StoreFault::NotADatabase,
                          QStringLiteral("缺少数据表 %1").arg(QLatin1String(table.name)));
        }
        for (const QString& field : table.fields + QStringList{QStringLiteral("id")}) {
            if (!record.contains(field))
                return Failed(failure, StoreFault::NotADatabase,
                              QStringLiteral("数据表 %1 缺少字段 %2").arg(QLatin1String(table.name), field));
        }
    }
    return true;
}

QString AttendanceDbFileName()
{
    return DatabaseFileName;
}

QString DefaultWelcomeText()
{
    return QStringLiteral("欢迎使用 Vantrel 考勤管理系统。\r\n"
                          "本软件为单机版，所有记录都保存在本机的数据库文件中。\r\n"
                          "请先点击下方的“登陆”按钮，以管理员身份登陆后即可选择员工、记录考勤。\r\n"
                          "使用方法请点击“软件使用帮助”。");
}

// A new file created through this overload gets no holidays.
bool CreateDatabaseIfMissing(const QString& path, StoreFailure* failure)
{
    return QFileInfo::exists(path) ? checkSchema(path, failure) : createDatabase(path, {}, failure);
}

bool CreateDatabaseIfMissing(const QString& path, QString* error)
{
    StoreFailure failure;
    return reportText(CreateDatabaseIfMissing(path, &failure), failure, error);
}

bool CreateDatabaseIfMissing(const QString& path, const QList<Holiday>& holidays, QString* error)
{
    StoreFailure failure;
    const bool ok =
        QFileInfo::exists(path) ? checkSchema(path, &failure) : createDatabase(path, holidays, &failure);
    return reportText(ok, failure, error);
}

bool ConnectAttendanceDb(DbConnection& connection, RecordSet& records, const QString& path,
                         StoreFailure* failure)
{
    // Connects only when not already connected, then binds the record set in either case.
    if (!connection.isConnected() && !connection.connect(path, failure))
        return false;
    return records.bind(connection);
}

bool ConnectAttendanceDb(DbConnection& connection, RecordSet& records, const QString& path, QString* error)
{
    StoreFailure failure;
    return reportText(ConnectAttendanceDb(connection, records, path, &failure), failure, error);
}

} // namespace vantrel
