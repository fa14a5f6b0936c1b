#include "store/AttendanceDb.h"

#include "app/GlobalState.h"
#include "store/Password.h"
#include "store/RecordSet.h"
#include "store/StoredValues.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vantrel
{
namespace
{

struct TableSpec {
    const char* name;
    const char* columns; // column definitions after `id`
    QStringList fields;
};

const QList<TableSpec>& tables()
{
    static const QList<TableSpec> specs = {
        {"who",
         "myname TEXT, mydate TEXT, myinfo TEXT, beizhu TEXT, mytime TEXT",
         {"myname", "mydate", "myinfo", "beizhu", "mytime"}},
        {"namess", "namelists TEXT", {"namelists"}},
        {"colorset", "colors INTEGER, biaoti TEXT", {"colors", "biaoti"}},
        {"passset", "mypass TEXT", {"mypass"}},
        {"otherss",
         "jieshao TEXT, set1 INTEGER, set2 INTEGER, set3 INTEGER",
         {"jieshao", "set1", "set2", "set3"}},
    };
    return specs;
}

// The captions of the categories in a new database; their colours are DefaultCategoryColours.
constexpr const char16_t* InitialCaptions[StatusCategoryCount] = {
    u"正常上班", u"休假", u"请假", u"缺勤", u"代班", u"普通加班", u"节日加班", u"迟到",
};

// A database connection of its own, removed again when it goes out of scope.
class ScopedDatabase
{
public:
    explicit ScopedDatabase(const QString& path)
        : m_name(QStringLiteral("vantrel-setup-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
    }
    ~ScopedDatabase()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    if (!query.prepare(sql)) {
        *error = query.lastError().text();
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

bool createSchema(QSqlDatabase db, QString* error)
{
    QSqlQuery q(db);
    for (const TableSpec& table : tables()) {
        const QString sql = QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, %2)")
                                .arg(QLatin1String(table.name), QLatin1String(table.columns));
        if (!exec(q, sql, {}, error))
            return false;
    }
    return exec(q, QStringLiteral("CREATE INDEX who_name_date ON who(myname, mydate)"), {}, error) &&
           exec(q, QStringLiteral("CREATE INDEX who_name_time ON who(myname, mytime)"), {}, error);
}

bool insertInitialRows(QSqlDatabase db, QString* error)
{
    QSqlQuery q(db);
    if (!exec(q, QStringLiteral("INSERT INTO namess (namelists) VALUES (?)"), {QStringLiteral("小张")},
              error))
        return false;
    for (int n = 0; n < StatusCategoryCount; ++n) {
        if (!exec(q, QStringLiteral("INSERT INTO colorset (colors, biaoti) VALUES (?, ?)"),
                  {DefaultCategoryColours[std::size_t(n)], QString::fromUtf16(InitialCaptions[n])}, error))
            return false;
    }
    const QString credential = HashPassword(InitialPassword);
    if (credential.isEmpty()) {
        *error = QStringLiteral("无法生成密码摘要");
        return false;
    }
    return exec(q, QStringLiteral("INSERT INTO passset (mypass) VALUES (?)"), {credential}, error) &&
           exec(q, QStringLiteral("INSERT INTO otherss (jieshao, set1, set2, set3) VALUES (?, 1, 1, 1)"),
                {DefaultWelcomeText()}, error) &&
           exec(q, QStringLiteral("PRAGMA user_version = %1").arg(AttendanceSchemaVersion), {}, error);
}

bool createDatabase(const QString& path, QString* error)
{
    // Built under a temporary name and renamed when complete, so a failed creation leaves no file.
    const QString partial = path + QStringLiteral(".new");
    QFile::remove(partial);
    {
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            *error = file.errorString();
            return false;
        }
    }
    bool ok = false;
    {
        ScopedDatabase scoped(partial);
        QSqlDatabase db = scoped.db();
        if (!db.open()) {
            *error = db.lastError().text();
        } else if (!db.transaction()) {
            *error = db.lastError().text();
        } else if (createSchema(db, error) && insertInitialRows(db, error)) {
            ok = db.commit();
            if (!ok)
                *error = db.lastError().text();
        } else {
            db.rollback();
        }
    }
    if (ok && !QFile::rename(partial, path)) {
        *error = QStringLiteral("无法创建文件");
        ok = false;
    }
    if (!ok)
        QFile::remove(partial);
    return ok;
}

bool checkSchema(const QString& path, QString* error)
{
    ScopedDatabase scoped(path);
    QSqlDatabase db = scoped.db();
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        *error = QStringLiteral("无法打开: %1").arg(db.lastError().text());
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        *error = QStringLiteral("不是数据库文件");
        return false;
    }
    if (q.value(0).toInt() > AttendanceSchemaVersion) {
        *error = QStringLiteral("数据库由更新版本的程序创建");
        return false;
    }
    for (const TableSpec& table : tables()) {
        const QSqlRecord record = db.record(QLatin1String(table.name));
        if (record.isEmpty()) {
            *error = QStringLiteral("缺少数据表 %1").arg(QLatin1String(table.name));
            return false;
        }
        for (const QString& field : table.fields + QStringList{QStringLiteral("id")}) {
            if (!record.contains(field)) {
                *error = QStringLiteral("数据表 %1 缺少字段 %2").arg(QLatin1String(table.name), field);
                return false;
            }
        }
    }
    return true;
}

} // namespace

QString AttendanceDbFileName()
{
    return QStringLiteral("数据库_") + ProductName + QStringLiteral(".db");
}

QString DefaultWelcomeText()
{
    return QStringLiteral("欢迎使用 Vantrel 考勤管理系统。\r\n"
                          "本软件为单机版，所有记录都保存在本机的数据库文件中。\r\n"
                          "请先点击下方的“登陆”按钮，以管理员身份登陆后即可选择员工、记录考勤。\r\n"
                          "使用方法请点击“软件使用帮助”。");
}

bool CreateDatabaseIfMissing(const QString& path, QString* error)
{
    QString reason;
    const bool ok = QFileInfo::exists(path) ? checkSchema(path, &reason) : createDatabase(path, &reason);
    if (!ok && error)
        *error = reason;
    return ok;
}

bool ConnectAttendanceDb(DbConnection& connection, RecordSet& records, const QString& path, QString* error)
{
    if (!connection.isConnected() && !connection.connect(path, error))
        return false;
    return records.bind(connection);
}

} // namespace vantrel
