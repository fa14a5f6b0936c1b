/*
 * Qt test of how the store tells its failures apart. Database files are built in one temporary
 * folder, and each data row provokes one failure. `failureOf` provokes failures during use and
 * checks them with `ClassifySqlError` and `DescribeSqlError`. Other rows provoke failures at open
 * and check the `StoreFailure` returned by `CreateDatabaseIfMissing`, `UpgradeAttendanceDb` and
 * `DbConnection::connect`. `init` deletes the file before each row, so every scenario starts from
 * no file.
 */
#include "store/StoreError.h"
#include "store/AttendanceDb.h"
#include "store/DayStore.h"
#include "store/RecordSet.h"
#include "store/SchemaSteps.h"
#include "store/SqlSupport.h"
#include "support/DamagedFile.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace vantrel;

// Lets `StoreFault` be a QTest data column, read back by `QFETCH` and `QTEST`.
Q_DECLARE_METATYPE(StoreFault)

namespace
{

// Each value selects one failing path in `failureOf`.
enum class Scenario { DiskFull, Locked, ForeignFile, DamagedFile, ReadOnlyConnection, RefusedByTrigger };

// The four placeholders are bound in order from `dayValues`.
const QString Insert = QStringLiteral("INSERT INTO who (myname, mydate, myinfo, beizhu) VALUES (?, ?, ?, ?)");

// One row for `Insert`, for example n = 1 gives the name "员工1", a fixed date, info "1" and a
// 200-character remark.
QVariantList dayValues(int n)
{
    return {QStringLiteral("员工%1").arg(n), QStringLiteral("2015/03/05"), QStringLiteral("1"),
            QString(200, QChar(u'备'))};
}

// Fills the file with 300 copies of a 19-byte text line, 5700 bytes that lack a SQLite header.
// Returns false if the file cannot be opened or nothing is written.
bool writeGarbage(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QByteArray("Quarterly figures\r\n").repeated(300)) > 0;
}

} // namespace

// Telling the faults of the database file apart, at open and in use.
class StoreErrorTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_path;

    // Runs the scenario's failing statement and returns its error.
    QSqlError failureOf(Scenario scenario)
    {
        QString error;
        // A foreign file is written in place of a database. Every other scenario first creates the
        // real schema, and the damaged one then corrupts it. An empty `QSqlError` returned here
        // fails the caller's `isValid` check.
        if (scenario == Scenario::ForeignFile) {
            if (!writeGarbage(m_path))
                return {};
        } else if (!CreateDatabaseIfMissing(m_path, &error) ||
                   (scenario == Scenario::DamagedFile && !test::DamageDatabaseFile(m_path, &error))) {
            return {};
        }
        // A busy timeout of 0 makes a lock fail at once instead of waiting. The read-only scenario
        // alone opens without write access.
        const QString options = scenario == Scenario::ReadOnlyConnection
                                    ? QStringLiteral("QSQLITE_OPEN_READONLY")
                                    : QStringLiteral("QSQLITE_BUSY_TIMEOUT=0");
        ScopedDatabase scoped(m_path, options);
        // Second connection on the same file, which the Locked scenario uses to hold the write
        // lock. If either connection fails to open, that error is the scenario's result.
        ScopedDatabase other(m_path);
        QSqlDatabase db = scoped.db();
        QSqlError sqlError;
        if (!db.open() || !other.db().open())
            return db.lastError();
        if (scenario == Scenario::DiskFull) {
            // SQLite keeps the limit at the file's present size, so the 100000-character remark
            // needs pages it cannot get and the insert fails as full.
            QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count = 1")); // limited to its present size
            QVariantList values = dayValues(1);
            values[3] = QString(100000, QChar(u'满'));
            RunSql(db, Insert, values, &sqlError);
        } else if (scenario == Scenario::Locked) {
            // `BEGIN IMMEDIATE` takes the write lock on the other connection, so the insert below
            // fails as busy with no wait.
            RunSql(other.db(), QStringLiteral("BEGIN IMMEDIATE"), {}, &sqlError);
            RunSql(db, Insert, dayValues(1), &sqlError);
            // Releases the lock before both connections close.
            QSqlQuery(other.db()).exec(QStringLiteral("ROLLBACK"));
        } else if (scenario == Scenario::RefusedByTrigger) {
            // The trigger aborts every insert, a refusal by the schema's rules rather than by the
            // file, which is classified as `Other`.
            RunSql(db,
                   QStringLiteral(
                       "CREATE TRIGGER refuse BEFORE INSERT ON who BEGIN SELECT RAISE(ABORT, 'refused'); "
                       "END"),
                   {}, &sqlError);
            RunSql(db, Insert, dayValues(1), &sqlError);
        } else if (scenario == Scenario::ReadOnlyConnection) {
            RunSql(db, Insert, dayValues(1), &sqlError);
        } else {
            // Foreign and damaged files: every row is stepped through, because damage may only
            // surface as pages are read. The error then comes from the query after the loop.
            QSqlQuery query(db);
            if (RunSql(query, QStringLiteral("SELECT * FROM who"), {}, &sqlError)) {
                while (query.next()) {
                }
                sqlError = query.lastError();
            }
        }
        return sqlError;
    }

private slots:
    // Runs before every data row. Removing the -wal and -shm files stops a log left by an earlier
    // row from being applied to the new file.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("数据库_Vantrel.db"));
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(m_path + QLatin1String(suffix));
    }

    void classifiesFailuresInUse_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<StoreFault>("fault");
        // True where the file itself is not at fault, so its message must not call it foreign or
        // damaged.
        QTest::addColumn<bool>("fileIsGood");
        QTest::newRow("full disk") << Scenario::DiskFull << StoreFault::DiskFull << true;
        QTest::newRow("locked by another connection") << Scenario::Locked << StoreFault::Locked << true;
        QTest::newRow("read-only connection")
            << Scenario::ReadOnlyConnection << StoreFault::ReadOnlyFile << true;
        QTest::newRow("foreign file") << Scenario::ForeignFile << StoreFault::NotADatabase << false;
        QTest::newRow("damaged file") << Scenario::DamagedFile << StoreFault::Damaged << false;
        QTest::newRow("refused by the database's rules")
            << Scenario::RefusedByTrigger << StoreFault::Other << true;
    }

    void classifiesFailuresInUse()
    {
        QFETCH(Scenario, scenario);
        QFETCH(bool, fileIsGood);
        const QSqlError error = failureOf(scenario);
        QVERIFY2(error.isValid(), "the scenario did not fail");
        // `QTEST` compares the classification with the row's "fault" column.
        QTEST(ClassifySqlError(error), "fault");
        // A good file's message never calls it foreign or damaged, and always keeps SQLite's words.
        const QString text = DescribeSqlError(error);
        QVERIFY(text.contains(error.text()));
        if (fileIsGood)
            QVERIFY2(!text.contains(QStringLiteral("不是")) && !text.contains(QStringLiteral("已损坏")),
                     qPrintable(text));
    }

    void classifiesFilesAtOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<StoreFault>("fault");
        QTest::newRow("good") << "good" << StoreFault::None;
        QTest::newRow("foreign file") << "foreign" << StoreFault::NotADatabase;
        QTest::newRow("another program's database") << "other tables" << StoreFault::NotADatabase;
        QTest::newRow("a table without a field") << "missing field" << StoreFault::NotADatabase;
        QTest::newRow("damaged catalog") << "damaged" << StoreFault::Damaged;
        QTest::newRow("too new") << "too new" << StoreFault::TooNew;
    }

    void classifiesFilesAtOpen()
    {
        QFETCH(QString, kind);
        QString error;
        if (kind == QStringLiteral("foreign")) {
            QVERIFY(writeGarbage(m_path));
        } else if (kind == QStringLiteral("other tables")) {
            // A valid SQLite file holding only an unrelated table, which must still count as not
            // this program's database.
            QVERIFY(test::ExecOn(m_path, QStringLiteral("CREATE TABLE invoices (id INTEGER, total REAL)")));
        } else {
            QVERIFY(CreateDatabaseIfMissing(m_path, &error));
            if (kind == QStringLiteral("damaged"))
                QVERIFY(test::Scribble(m_path, 100, 3996)); // the catalog's page after the file header
            if (kind == QStringLiteral("too new"))
                QVERIFY(test::ExecOn(m_path, QStringLiteral("PRAGMA user_version = 99")));
            if (kind == QStringLiteral("missing field"))
                QVERIFY(test::ExecOn(m_path, QStringLiteral("ALTER TABLE otherss DROP COLUMN set3")));
        }
        StoreFailure failure;
        // On an existing file, creation succeeds only when the file passes the checks.
        QCOMPARE(CreateDatabaseIfMissing(m_path, &failure), kind == QStringLiteral("good"));
        QTEST(failure.fault, "fault");
        // The upgrade at start-up, which opens the file anyway, checks it the same way.
        SchemaUpgradeReport report;
        StoreFailure upgradeFailure;
        // The upgrade may write a backup into the 备份 folder, and it must reach the same verdict as
        // creation.
        QCOMPARE(UpgradeAttendanceDb(m_path, m_dir.filePath(QStringLiteral("备份")),
                                     QDateTime::currentDateTime(), &report, &upgradeFailure),
                 kind == QStringLiteral("good"));
        QTEST(upgradeFailure.fault, "fault");
        DbConnection connection;
        // The connection check is made only for the two kinds whose bytes are unreadable as a
        // database.
        if (kind == QStringLiteral("foreign") || kind == QStringLiteral("damaged")) {
            QVERIFY(!connection.connect(m_path, &failure));
            QTEST(failure.fault, "fault");
        }
    }

    // Where the folder cannot be written, a good file is opened read-only and writes are refused
    // with a message that says so. Root may write anywhere, so this needs an ordinary user.
    void readOnlyFolderOpensReadOnly()
    {
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString folder = m_dir.filePath(QStringLiteral("只读"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("db.db"));
        // First-schema file with one row for 甲 on 2015/03/05 whose remark is 留, read back below.
        QVERIFY(test::MakeFirstSchemaDatabase(path, {{"甲", "2015/03/05", "1", "留"}}));
        {
            DbConnection writer; // leaves the file in WAL mode, as the program does
            QVERIFY(writer.connect(path));
        }
        // Without write permission on the folder, SQLite cannot create its side files there.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        StoreFailure failure;
        // Every call runs before permissions are restored, and the checks follow after that. A
        // failing `QVERIFY` returns early, so checking first would leave the folder unwritable.
        const bool created = CreateDatabaseIfMissing(path, &failure);
        SchemaUpgradeReport report;
        const bool upgraded =
            UpgradeAttendanceDb(path, m_dir.filePath(QStringLiteral("备份")), QDateTime(), &report, &failure);
        DbConnection connection;
        const bool connected = connection.connect(path, &failure);
        QString error;
        const bool written =
            connected && StoreDayChanges(connection.database(), {{"甲", QDate(2015, 3, 6), 2, {}}}, &error);
        QVector<DayValue> values;
        const bool read = connected && ReadDayValues(connection.database(), {"甲"}, QDate(2015, 3, 5),
                                                     QDate(2015, 3, 5), &values, &error);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Open, upgrade, connect and read must all still succeed in the read-only folder.
        QVERIFY(created && upgraded && connected && read);
        // The upgrade report records why the file was left read-only.
        QCOMPARE(report.readOnly, StoreFault::ReadOnlyFolder);
        QCOMPARE(report.toVersion, 1);
        QCOMPARE(connection.access(), StoreAccess::ReadOnly);
        QCOMPARE(values.value(0).remark, QStringLiteral("留"));
        // The write is refused, and its error message must say the store is read-only.
        QVERIFY(!written);
        QVERIFY2(error.contains(QStringLiteral("只读")), qPrintable(error));
    }
};

// `QTEST_MAIN` supplies `main()`, and the moc include is needed because the `Q_OBJECT` class is
// declared in this source file.
QTEST_MAIN(StoreErrorTest)
#include "StoreErrorTest.moc"
