/*
 * Tests UpgradeAttendanceDb, which brings a SQLite attendance file from an older `user_version` up
 * to AttendanceSchemaVersion. It copies the file into the backup folder first, then runs each step
 * in its own transaction. One step merges duplicate name and day rows in `who` so that a unique
 * index can be made, and the counts go into SchemaUpgradeReport. Cases work on one file path and
 * backup folder inside a single temporary directory, which `init` clears. The fixed UpgradeTime
 * makes backup names exact.
 */
#include "store/SchemaSteps.h"
#include "app/GlobalState.h"
#include "store/AttendanceDb.h"
#include "support/StoreFixture.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using test::WhoRow;

// Lets QList<WhoRow> be a QTest data column.
Q_DECLARE_METATYPE(QList<WhoRow>)

namespace
{

// Appears in backup names as "20261213_034005".
const QDateTime UpgradeTime(QDate(2026, 12, 13), QTime(3, 40, 5));
// A QString-typed variant with no value: it is written as SQL NULL, and rows show it as "<NULL>".
const QVariant Null = QVariant(QMetaType(QMetaType::QString));
const QString Day = QStringLiteral("2015/03/05");

// `origin = 'c'` keeps only indexes made by CREATE INDEX. Each index is given as name:unique and
// joined with spaces, for example "who_name_day:1".
QString indexesOfWho(const QString& path)
{
    return test::QueryOn(path,
                         QStringLiteral("SELECT name || ':' || \"unique\" FROM pragma_index_list('who') "
                                        "WHERE origin = 'c' ORDER BY name"))
        .join(u' ');
}

// The schema's objects (type, name, table), for comparing a new file with an upgraded one.
QStringList schemaObjects(const QString& path)
{
    // The ordering makes the lists of two files equal whenever they hold the same objects, however
    // they were created.
    return test::QueryOn(path,
                         QStringLiteral("SELECT type || ' ' || name || ' ' || tbl_name FROM sqlite_master "
                                        "ORDER BY type, name"));
}

} // namespace

// Bringing files of older schemas to the current one.
class SchemaStepsTest : public QObject
{
    Q_OBJECT
private:
    // One directory serves every case, so `init` removes whatever the case before left in it.
    QTemporaryDir m_dir;
    QString m_path;
    QString m_backups;

    // `failure` is optional; `ignored` gives UpgradeAttendanceDb somewhere to write when the
    // caller passes none.
    bool upgrade(SchemaUpgradeReport* report, StoreFailure* failure = nullptr)
    {
        StoreFailure ignored;
        return UpgradeAttendanceDb(m_path, m_backups, UpgradeTime, report, failure ? failure : &ignored);
    }
    QStringList backups() const { return QDir(m_backups).entryList(QDir::Files); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("数据库_Vantrel.db"));
        m_backups = m_dir.filePath(QStringLiteral("备份"));
        QFile::remove(m_path);
        QDir(m_backups).removeRecursively();
    }

    void mergesDuplicateDays_data()
    {
        QTest::addColumn<QList<WhoRow>>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("mergedDays");
        QTest::addColumn<int>("dropped");

        const QString a = QStringLiteral("甲");
        const QString b = QStringLiteral("乙");
        // In the expected rows, "|" separates id, name, date, `myinfo` and remark. Rows of one
        // name and day merge into the one with the highest id.
        QTest::newRow("no duplicates")
            << QList<WhoRow>{{a, Day, "1", Null}, {a, "2015/03/06", "2", "外出"}, {b, Day, "3", Null}}
            << QStringList{"1|甲|2015/03/05|1|<NULL>", "2|甲|2015/03/06|2|外出", "3|乙|2015/03/05|3|<NULL>"}
            << 0 << 0;
        QTest::newRow("two rows: the last kept") << QList<WhoRow>{{a, Day, "1", Null}, {a, Day, "2", Null}}
                                                 << QStringList{"2|甲|2015/03/05|2|<NULL>"} << 1 << 1;
        // The three 甲 rows at ids 1, 3 and 4 merge into id 4. Its code 3 stays, and its remark
        // comes first, followed by the others in id order and joined by "；". One day is merged and
        // two rows are dropped.
        QTest::newRow("three rows with remarks")
            << QList<WhoRow>{{a, Day, "1", "早到"},
                             {b, Day, "1", Null},
                             {a, Day, "2", "外出"},
                             {a, Day, "3", "病假"}}
            << QStringList{"2|乙|2015/03/05|1|<NULL>", "4|甲|2015/03/05|3|病假；早到；外出"} << 1 << 2;
        // NULL remarks are skipped: 甲's day keeps "留言" on id 2. 乙's remarks, NULL and empty, leave
        // id 4 with an empty remark. Three days are merged and three rows dropped.
        QTest::newRow("NULL and empty remarks")
            << QList<WhoRow>{{a, Day, "1", "留言"},        {a, Day, "2", Null},
                             {b, Day, "1", Null},          {b, Day, "2", ""},
                             {b, "2015/03/06", "4", Null}, {b, "2015/03/06", "5", "晚到"}}
            << QStringList{"2|甲|2015/03/05|2|留言", "4|乙|2015/03/05|2|", "6|乙|2015/03/06|5|晚到"} << 3
            << 3;
        // A repeated remark is kept once, not as "出差；出差".
        QTest::newRow("the same remark twice") << QList<WhoRow>{{a, Day, "1", "出差"}, {a, Day, "1", "出差"}}
                                               << QStringList{"2|甲|2015/03/05|1|出差"} << 1 << 1;
        // NULL never equals NULL, so rows missing a name or date are not duplicates and all four
        // stay.
        QTest::newRow("rows without a name or date never collide")
            << QList<WhoRow>{{Null, Day, "1", Null},
                             {Null, Day, "2", Null},
                             {a, Null, "3", Null},
                             {a, Null, "4", Null}}
            << QStringList{"1|<NULL>|2015/03/05|1|<NULL>", "2|<NULL>|2015/03/05|2|<NULL>",
                           "3|甲|<NULL>|3|<NULL>", "4|甲|<NULL>|4|<NULL>"}
            << 0 << 0;
    }

    void mergesDuplicateDays()
    {
        QFETCH(QList<WhoRow>, rows);
        QFETCH(QStringList, expected);
        QVERIFY(test::MakeFirstSchemaDatabase(m_path, rows));
        SchemaUpgradeReport report;
        StoreFailure failure;
        QVERIFY2(upgrade(&report, &failure), qPrintable(failure.detail));
        QCOMPARE(test::WhoRows(m_path), expected);
        QTEST(report.mergedDays, "mergedDays");
        QTEST(report.droppedRecords, "dropped");
        // The unique index on name and day exists only after the merge.
        QVERIFY(indexesOfWho(m_path).contains(QStringLiteral("who_name_day:1")));
    }

    void upgradesTheFirstSchemaAfterABackup()
    {
        const QList<WhoRow> rows = {{"甲", Day, "1", "早到"}, {"甲", Day, "2", Null}, {"乙", Day, "3", Null}};
        QVERIFY(test::MakeFirstSchemaDatabase(m_path, rows));
        const QStringList before = test::WhoRows(m_path);
        QString error;
        QVERIFY2(CreateDatabaseIfMissing(m_path, &error), qPrintable(error)); // an older file is accepted

        SchemaUpgradeReport report;
        QVERIFY(upgrade(&report));
        QCOMPARE(report.fromVersion, 1);
        QCOMPARE(report.toVersion, AttendanceSchemaVersion);
        QCOMPARE(test::QueryOn(m_path, QStringLiteral("PRAGMA user_version")),
                 QStringList{QString::number(AttendanceSchemaVersion)});
        QCOMPARE(indexesOfWho(m_path),
                 QStringLiteral("who_halves:0 who_name_day:1 who_name_time:0 who_report:0"));
        QCOMPARE(test::QueryOn(m_path, QStringLiteral("SELECT name || '=' || value FROM options")),
                 QStringList{"weekend=6,7"});
        QCOMPARE(test::QueryOn(m_path, QStringLiteral("SELECT count(*) FROM holidays")), QStringList{"0"});
        // Rows 1 and 2 merged into id 2, and the remark "早到" moved onto it.
        QCOMPARE(test::WhoRows(m_path), (QStringList{"2|甲|2015/03/05|2|早到", "3|乙|2015/03/05|3|<NULL>"}));
        QCOMPARE(test::QueryOn(m_path, QStringLiteral("SELECT count(*) FROM colorset")), QStringList{"8"});
        // One employee per roster name, in roster order; the roster text stays.
        QCOMPARE(test::QueryOn(m_path, QStringLiteral("SELECT name FROM employees ORDER BY list_order")),
                 (QStringList{"甲", "乙"}));
        // The roster keeps its CRLF line ends.
        QCOMPARE(test::QueryOn(m_path, QStringLiteral("SELECT namelists FROM namess")),
                 QStringList{QStringLiteral("甲\r\n乙\r\n")});

        // The copy holds the file as it was, named by the time and the version it had.
        QCOMPARE(backups(), QStringList{"数据库_Vantrel_20261213_034005_v1.db"});
        // `backupPath` is the full path of the one file in the backup folder.
        QCOMPARE(report.backupPath, QDir(m_backups).filePath(backups().first()));
        // The copy still holds the rows from before the merge, and version 1.
        QCOMPARE(test::WhoRows(report.backupPath), before);
        QCOMPARE(test::QueryOn(report.backupPath, QStringLiteral("PRAGMA user_version")), QStringList{"1"});

        // A second start finds nothing to do and copies nothing.
        QVERIFY(upgrade(&report));
        // Already current: `fromVersion` equals the current version and `backupPath` is empty.
        QCOMPARE(report.fromVersion, AttendanceSchemaVersion);
        QVERIFY(report.backupPath.isEmpty());
        QCOMPARE(backups().size(), 1);
    }

    void newDatabaseHasTheUpgradedSchema()
    {
        // An empty first-schema file is upgraded, then compared with a newly created file. The
        // upgrade and the creation paths must give the same objects, indexes and weekend option.
        QVERIFY(test::MakeFirstSchemaDatabase(m_path, {}));
        SchemaUpgradeReport report;
        QVERIFY(upgrade(&report));
        const QString fresh = m_dir.filePath(QStringLiteral("new.db"));
        QString error;
        QVERIFY2(CreateDatabaseIfMissing(fresh, &error), qPrintable(error));
        QCOMPARE(test::QueryOn(fresh, QStringLiteral("PRAGMA user_version")),
                 QStringList{QString::number(AttendanceSchemaVersion)});
        QCOMPARE(schemaObjects(fresh), schemaObjects(m_path));
        QCOMPARE(indexesOfWho(fresh), indexesOfWho(m_path));
        QCOMPARE(test::QueryOn(fresh, QStringLiteral("SELECT value FROM options WHERE name='weekend'")),
                 QStringList{"6,7"});
        // Nothing to upgrade, nothing copied.
        QVERIFY(UpgradeAttendanceDb(fresh, m_backups, UpgradeTime, &report, nullptr));
        // The only backup is the one made by the first upgrade above.
        QVERIFY(report.backupPath.isEmpty());
        QVERIFY(backups().size() == 1);
    }

    // A book of the version before the punch tables gets them, empty, its days untouched.
    void upgradesTheVersionBeforeThePunchTables()
    {
        const QString fresh = m_dir.filePath(QStringLiteral("new.db"));
        QFile::remove(fresh);
        QString error;
        QVERIFY2(CreateDatabaseIfMissing(fresh, &error), qPrintable(error));
        QVERIFY2(CreateDatabaseIfMissing(m_path, &error), qPrintable(error));
        // Turns the file back into the schema before half days. Dropping the punch tables and
        // setting version 6 then gives the version before them.
        for (const QString& sql : test::SchemaBeforeHalfDaysSql(StoreEngine::Sqlite))
            QVERIFY2(test::ExecOn(m_path, sql), qPrintable(sql));
        for (const QString& sql :
             {QStringLiteral("DROP TABLE punches"), QStringLiteral("DROP TABLE punch_marks"),
              QStringLiteral("DROP TABLE punch_sources"), QStringLiteral("PRAGMA user_version = 6"),
              QStringLiteral(
                  "INSERT INTO who (myname, mydate, myinfo, mytime) VALUES ('甲', '2015/03/05', '3', "
                  "'2015/03/05 00:00:00')")})
            QVERIFY2(test::ExecOn(m_path, sql), qPrintable(sql));
        const QStringList days = test::WhoRows(m_path);

        SchemaUpgradeReport report;
        QVERIFY(upgrade(&report));
        QCOMPARE(report.fromVersion, 6);
        QCOMPARE(report.toVersion, AttendanceSchemaVersion);
        // The backup name ends in "_v6", the version the file had.
        QCOMPARE(backups(), QStringList{"数据库_Vantrel_20261213_034005_v6.db"});
        QCOMPARE(schemaObjects(m_path), schemaObjects(fresh));
        QCOMPARE(test::WhoRows(m_path), days);
        // One punch per person and time.
        const QString punch = QStringLiteral("INSERT INTO punches (employee_id, punched_at, source_id) "
                                             "VALUES (1, '2015-03-05 08:58:00', 1)");
        QVERIFY(test::ExecOn(m_path, punch));
        // The same punch inserted a second time is refused.
        QVERIFY(!test::ExecOn(m_path, punch));
    }

    void newerDatabaseIsRefusedUntouched()
    {
        QVERIFY(test::MakeFirstSchemaDatabase(m_path, {{"甲", Day, "1", Null}}));
        // One version past what this program knows.
        QVERIFY(test::ExecOn(m_path,
                             QStringLiteral("PRAGMA user_version = %1").arg(AttendanceSchemaVersion + 1)));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();

        StoreFailure failure;
        // Creation refuses the file with TooNew. The upgrade below does too, and leaves the bytes
        // unchanged and makes no copy.
        QVERIFY(!CreateDatabaseIfMissing(m_path, &failure));
        QCOMPARE(failure.fault, StoreFault::TooNew);
        SchemaUpgradeReport report;
        QVERIFY(!upgrade(&report, &failure));
        QCOMPARE(failure.fault, StoreFault::TooNew);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QVERIFY(backups().isEmpty());
    }

    // Each step is one transaction: a failing step leaves the steps before it and nothing of itself.
    void failedStepKeepsTheStepsBefore()
    {
        QVERIFY(test::MakeFirstSchemaDatabase(m_path, {{"甲", Day, "1", Null}, {"甲", Day, "2", Null}}));
        // An existing `options` table with other columns makes a later step fail once step 2 has
        // committed.
        QVERIFY(test::ExecOn(m_path, QStringLiteral("CREATE TABLE options (other TEXT)")));
        SchemaUpgradeReport report;
        StoreFailure failure;
        QVERIFY(!upgrade(&report, &failure));
        // The message may name either table, depending on which statement failed first.
        QVERIFY(failure.detail.contains(QStringLiteral("holidays")) ||
                failure.detail.contains(QStringLiteral("options")));
        // Step 2, the merge, is kept: version 2 and one `who` row. The failing step leaves no
        // `holidays` table.
        QCOMPARE(report.toVersion, 2);
        QCOMPARE(test::QueryOn(m_path, QStringLiteral("PRAGMA user_version")), QStringList{"2"});
        QCOMPARE(
            test::QueryOn(m_path, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='holidays'")),
            QStringList{"0"});
        QCOMPARE(test::WhoRows(m_path), QStringList{"2|甲|2015/03/05|2|<NULL>"});
        QCOMPARE(backups().size(), 1);
    }

    // The program upgrades at start-up and tells the user only when records were merged.
    void startUpUpgradesAndTellsOfMergedRecords_data()
    {
        QTest::addColumn<QList<WhoRow>>("rows");
        QTest::addColumn<bool>("told");
        QTest::newRow("merged") << QList<WhoRow>{{"小张", Day, "1", Null}, {"小张", Day, "2", Null}} << true;
        QTest::newRow("nothing to merge") << QList<WhoRow>{{"小张", Day, "1", Null}} << false;
    }

    void startUpUpgradesAndTellsOfMergedRecords()
    {
        QFETCH(QList<WhoRow>, rows);
        QFETCH(bool, told);
        test::TestApp app;
        // `start` expects the run directory, so it is made before the database file is placed in
        // it.
        QVERIFY(QDir().mkpath(app.paths().runDirectory));
        const QString path = QDir(app.paths().runDirectory).filePath(AttendanceDbFileName());
        QVERIFY(test::MakeFirstSchemaDatabase(path, rows));
        QString error;
        QVERIFY2(app.start(&error), qPrintable(error));
        QCOMPARE(app.databasePath(), path);
        // Lets work that `start` queued run before the message box count is checked.
        QApplication::processEvents();
        QCOMPARE(app.query(QStringLiteral("PRAGMA user_version")),
                 QStringList{QString::number(AttendanceSchemaVersion)});
        // The duplicate day has been merged, so one row remains.
        QCOMPARE(app.query(QStringLiteral("SELECT count(*) FROM who")), QStringList{"1"});
        QCOMPARE(app.messageBox.shown.size(), told ? 1 : 0);
        if (told)
            QVERIFY(app.messageBox.shown.first().text.contains(QStringLiteral("合并")));
        // The copy made before the upgrade, beside the day's first backup.
        const QDir backupFolder(app.dataFolder() + QStringLiteral("备份"));
        // Other backups may sit in this folder, so only the copy ending "_v1.db" is counted.
        QCOMPARE(backupFolder.entryList({QStringLiteral("*_v1.db")}, QDir::Files).size(), 1);
    }
};

QTEST_MAIN(SchemaStepsTest)
#include "SchemaStepsTest.moc"
