/*
 * Exercises the report queries over a test attendance database. QueryReportForDates gives one row
 * per listed day. QueryReportForRange and QueryReportAllRecords give one row per stored day.
 * QueryReportAllRecordsStart must match the whole report's totals while returning only its first
 * rows. init makes a fresh TestDatabase for each test and cleanup drops it; records are added
 * through it before a query runs on records().database(). Further cases cover tallies for odd
 * status texts, a day stored twice, read-only files of older schemas and a missing table.
 */
#include "stats/ReportQuery.h"
#include "stats/ReportPeriods.h"
#include "store/AttendanceDb.h"
#include "store/RecordSet.h"
#include "store/SchemaSteps.h"
#include "store/SqlSupport.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace vantrel;

namespace
{

// A file of the schema `version` (before the kept counts), made as older programs left it.
bool makeOlderFile(const QString& path, int version)
{
    // A null value of string type, so that first-schema rows can store SQL NULL for a remark or a
    // name.
    const QVariant null = QVariant(QMetaType(QMetaType::QString));
    // Four rows in the first schema, one of them without a name. Only two belong to 小张, with codes
    // 1 and 3.
    if (!test::MakeFirstSchemaDatabase(path, {{"小张", "2015/03/02", "1", "早退"},
                                              {"小张", "2015/03/05", "3", null},
                                              {"小李", "2015/03/03", "2", null},
                                              {null, "2015/03/04", "3", null}}))
        return false;
    ScopedDatabase scoped(path);
    QSqlDatabase db = scoped.db();
    if (!db.open())
        return false;
    SchemaUpgradeReport report;
    // Upgrades the file from step 2 up to the requested version; version 1 runs no step. The
    // helper stops at the first failing step.
    for (int step = 2; step <= version; ++step) {
        StoreFailure failure;
        if (!RunSchemaStep(db, step, &report, &failure))
            return false;
    }
    return true;
}

} // namespace

// The report operations' queries and tallies over a fresh attendance database.
class ReportQueryTest : public QObject
{
    Q_OBJECT
private:
    // Recreated by init for each test, so no test sees another's records.
    std::unique_ptr<test::TestDatabase> m_db;

    // QVERIFY here returns only from this helper: the test is marked failed, but the caller goes
    // on.
    void addRecord(const QString& name, const QString& key, const QString& code, const QString& remark = {})
    {
        QVERIFY(m_db->addRecord(name, key, code, remark));
    }

    // Two March records for 小张 (the 2nd with a remark, and the 5th) and one for 小李 that must never
    // appear in 小张's reports.
    void addMarchRecords()
    {
        addRecord(QStringLiteral("小张"), QStringLiteral("2015/03/02"), QStringLiteral("1"),
                  QStringLiteral("早退"));
        addRecord(QStringLiteral("小张"), QStringLiteral("2015/03/05"), QStringLiteral("3"));
        addRecord(QStringLiteral("小李"), QStringLiteral("2015/03/03"), QStringLiteral("2"));
    }

    static QStringList keysOf(const ReportModel& model)
    {
        QStringList keys;
        for (const ReportRow& row : model.rows)
            keys.append(row.dateKey);
        return keys;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
    }
    void cleanup() { m_db.reset(); }

    // A month list built from 17 March covers all 31 days. Index 1 is 2 March (code 1) and index 4
    // is 5 March (code 3), so counts[0] and counts[2] are 1. recordCount is 2 stored records,
    // while dayCount is 31 listed days.
    void monthOfDaysListsEveryDayOldestFirst()
    {
        addMarchRecords();
        const ReportQueryResult result = QueryReportForDates(
            m_db->records().database(), QStringLiteral("小张"), MonthDateList(QDate(2015, 3, 17)));
        QVERIFY(result.ok);
        QCOMPARE(result.recordCount, 2);
        const ReportModel& model = result.model;
        QCOMPARE(model.rows.size(), 31);
        QCOMPARE(model.rows.first().dateKey, QStringLiteral("2015/03/01"));
        QCOMPARE(model.rows.last().dateKey, QStringLiteral("2015/03/31"));
        for (int i = 0; i < 31; ++i) {
            const QString expected = i == 1 ? QStringLiteral("1") : i == 4 ? QStringLiteral("3") : QString();
            QCOMPARE(model.rows[i].statusCode, expected);
        }
        QCOMPARE(model.rows[1].remark, QStringLiteral("早退"));
        QCOMPARE(model.counts, (CategoryCounts{1, 0, 1, 0, 0, 0, 0, 0}));
        QCOMPARE(model.dayCount, 31);
        // The query leaves the record set closed.
        QVERIFY(!m_db->records().isOpen());
    }

    // Both ends of the range are inclusive. 3 to 5 March yields only the 5th, because 3 March
    // belongs to 小李.
    void rangeListsOneRowPerRecord_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("March") << QDate(2015, 3, 1) << QDate(2015, 3, 31)
                               << QStringList{QStringLiteral("2015/03/02"), QStringLiteral("2015/03/05")};
        QTest::newRow("same day") << QDate(2015, 3, 5) << QDate(2015, 3, 5)
                                  << QStringList{QStringLiteral("2015/03/05")};
        QTest::newRow("end day included")
            << QDate(2015, 3, 3) << QDate(2015, 3, 5) << QStringList{QStringLiteral("2015/03/05")};
        QTest::newRow("nothing") << QDate(2015, 3, 6) << QDate(2015, 3, 31) << QStringList{};
    }
    void rangeListsOneRowPerRecord()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QStringList, keys);
        addMarchRecords();
        const ReportQueryResult result =
            QueryReportForRange(m_db->records().database(), QStringLiteral("小张"), start, end);
        QVERIFY(result.ok);
        QCOMPARE(result.recordCount, keys.size());
        QCOMPARE(keysOf(result.model), keys);
        QCOMPARE(result.model.dayCount, keys.size());
    }

    // Only a status that is an integer from 1 to 8 is counted. 0, 9, 8.5, empty and 2abc are
    // skipped, so only "8" adds to the last slot. Rows still keep the stored text.
    void onlyCategoriesOneToEightAreCounted()
    {
        const QString name = QStringLiteral("小张");
        addRecord(name, QStringLiteral("2015/03/01"), QStringLiteral("0"));
        addRecord(name, QStringLiteral("2015/03/02"), QStringLiteral("9"));
        addRecord(name, QStringLiteral("2015/03/03"), QStringLiteral("8"));
        addRecord(name, QStringLiteral("2015/03/04"), QStringLiteral("8.5"));
        addRecord(name, QStringLiteral("2015/03/05"), QString());
        addRecord(name, QStringLiteral("2015/03/06"), QStringLiteral("2abc"));
        const ReportQueryResult result = QueryReportAllRecords(m_db->records().database(), name);
        QVERIFY(result.ok);
        QCOMPARE(result.model.rows.size(), 6);
        QCOMPARE(result.model.rows.first().statusCode, QStringLiteral("0"));
        QCOMPARE(result.model.rows[1].statusCode, QStringLiteral("9"));
        QCOMPARE(result.model.counts, (CategoryCounts{0, 0, 0, 0, 0, 0, 0, 1}));
    }

    // The start of "所有记录" (counted by the database, first rows only) agrees with the whole
    // report for any status texts, control characters included.
    void allRecordsStartAgreesWithTheWholeReport_data()
    {
        // firstRows is how many rows the short query returns. The cases cover leading spaces, a
        // full-width digit, a negative number, the unit-separator control character inside or
        // alone, asking for more rows than exist, and no records at all.
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("firstRows");
        QTest::newRow("usual") << QStringList{"1", "2", "2", "0", "8", "5"} << 3;
        QTest::newRow("odd texts") << QStringList{" 3", "03", "9", "8.5", "", "2abc", "３", "-1"} << 2;
        QTest::newRow("separator inside") << QStringList{QStringLiteral("1\x1f"
                                                                        "2"),
                                                         "1", QStringLiteral("\x1f"), "4"}
                                          << 1;
        QTest::newRow("more rows asked than stored") << QStringList{"7", "6"} << 10;
        QTest::newRow("no records") << QStringList{} << 5;
    }

    void allRecordsStartAgreesWithTheWholeReport()
    {
        QFETCH(QStringList, statuses);
        QFETCH(int, firstRows);
        const QString name = QStringLiteral("小张");
        QDate day(2015, 3, 1);
        // One record a day from 1 March, each with a remark derived from its status. 小李's record
        // on the first day must be left out of both results.
        for (const QString& status : statuses) {
            addRecord(name, day.toString(QStringLiteral("yyyy/MM/dd")), status,
                      status + QStringLiteral("备注"));
            day = day.addDays(1);
        }
        addRecord(QStringLiteral("小李"), QStringLiteral("2015/03/01"), QStringLiteral("1"));

        const ReportQueryResult whole = QueryReportAllRecords(m_db->records().database(), name);
        const ReportQueryResult start =
            QueryReportAllRecordsStart(m_db->records().database(), name, firstRows);
        QVERIFY2(start.ok, qPrintable(start.error));
        QVERIFY(!m_db->records().isOpen());
        QCOMPARE(start.recordCount, whole.recordCount);
        QCOMPARE(start.model.dayCount, whole.model.dayCount);
        QCOMPARE(start.model.counts, whole.model.counts);
        // Only min(firstRows, stored rows) rows come back, and they match the whole report's first
        // rows field by field.
        QCOMPARE(start.model.rows.size(), std::min<qsizetype>(firstRows, whole.model.rows.size()));
        for (qsizetype i = 0; i < start.model.rows.size(); ++i) {
            QCOMPARE(start.model.rows[i].dateKey, whole.model.rows[i].dateKey);
            QCOMPARE(start.model.rows[i].statusCode, whole.model.rows[i].statusCode);
            QCOMPARE(start.model.rows[i].remark, whole.model.rows[i].remark);
        }
    }

    // An employee with no records: the all-records query gives zero. The month query still lists
    // 31 empty rows, with all counts zero.
    void noRecords()
    {
        addMarchRecords();
        const ReportQueryResult all =
            QueryReportAllRecords(m_db->records().database(), QStringLiteral("小王"));
        QVERIFY(all.ok);
        QCOMPARE(all.recordCount, 0);
        const ReportQueryResult days = QueryReportForDates(m_db->records().database(), QStringLiteral("小王"),
                                                           MonthDateList(QDate(2015, 3, 1)));
        QCOMPARE(days.model.rows.size(), 31);
        QCOMPARE(days.model.counts, CategoryCounts{});
        for (const ReportRow& row : days.model.rows)
            QVERIFY(row.statusCode.isEmpty() && row.remark.isEmpty());
    }

    // A day stored twice (an older file, or one whose unique index was removed by hand) is one row
    // of every report, and the totals count the rows as listed.
    void dayStoredTwice()
    {
        // Dropping the unique index lets the same day be stored twice. The apostrophe in the name
        // also exercises quoting.
        QVERIFY(QSqlQuery(m_db->connection().database()).exec(QStringLiteral("DROP INDEX who_name_day")));
        const QString name = QStringLiteral("O'Brien");
        addRecord(name, QStringLiteral("2015/03/02"), QStringLiteral("1"), QStringLiteral("first"));
        addRecord(name, QStringLiteral("2015/03/02"), QStringLiteral("2"), QStringLiteral("second"));
        addRecord(name, QStringLiteral("2015/03/03"), QStringLiteral("4"));
        const ReportQueryResult days =
            QueryReportForDates(m_db->records().database(), name, MonthDateList(QDate(2015, 3, 1)));
        // With the day listed once, 2 March takes the first stored record (code 1). The second
        // record's code 2 adds nothing, so only counts[0] and counts[3] are 1.
        QCOMPARE(days.model.rows[1].statusCode, QStringLiteral("1"));
        QCOMPARE(days.model.counts, (CategoryCounts{1, 0, 0, 1, 0, 0, 0, 0}));
        for (const ReportQueryResult& all :
             {QueryReportAllRecords(m_db->records().database(), name),
              QueryReportForRange(m_db->records().database(), name, QDate(2015, 3, 1), QDate(2015, 3, 31))}) {
            // recordCount counts both stored copies (3), yet the rows hold one per day (2). The
            // counts equal a tally of the listed rows.
            QCOMPARE(all.recordCount, 3);
            QCOMPARE(keysOf(all.model), (QStringList{"2015/03/02", "2015/03/03"}));
            QCOMPARE(all.model.dayCount, 2);
            CategoryCounts listed{};
            for (const ReportRow& row : all.model.rows)
                ++listed[std::size_t(row.statusCode.toInt() - 1)];
            QCOMPARE(all.model.counts, listed);
        }
    }

    // An older file that cannot be written is read as it is, without the kept counts: "所有记录"
    // counts its records instead. Read-only by the file's permissions where the user is bound by
    // them, and by the connection itself everywhere.
    void allRecordsOfReadOnlyOlderFile_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("byPermissions");
        // Schema versions 1 and one below the current, each made read-only two ways: by query_only
        // on the connection, or by a folder without write permission.
        for (int version : {1, AttendanceSchemaVersion - 1}) {
            QTest::addRow("version %d, read-only connection", version) << version << false;
            QTest::addRow("version %d, read-only folder", version) << version << true;
        }
    }

    void allRecordsOfReadOnlyOlderFile()
    {
        QFETCH(int, version);
        QFETCH(bool, byPermissions);
        // The superuser ignores folder permissions, so that case could not be read-only.
        if (byPermissions && geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("只读"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("数据库_Vantrel.db"));
        QVERIFY(makeOlderFile(path, version));
        // Owner read and execute but no write. Execute on a folder is still needed to open the
        // file inside it.
        const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        if (byPermissions)
            QVERIFY(QFile::setPermissions(folder, readable));

        ReportQueryResult start;
        {
            DbConnection connection;
            QString error;
            const bool connected = connection.connect(path, &error);
            RecordSet records;
            if (connected && !byPermissions)
                QSqlQuery(connection.database()).exec(QStringLiteral("PRAGMA query_only = ON"));
            if (connected && records.bind(connection))
                start = QueryReportAllRecordsStart(records.database(), QStringLiteral("小张"), 5);
            // Write permission comes back before any QVERIFY, because a failing check returns
            // early and would otherwise leave the temporary folder unwritable.
            QFile::setPermissions(folder, readable | QFileDevice::WriteOwner);
            QVERIFY2(connected, qPrintable(error));
            // Only the folder permissions make the connection report ReadOnly. With query_only the
            // connection still reports ReadWrite.
            QCOMPARE(connection.access(), byPermissions ? StoreAccess::ReadOnly : StoreAccess::ReadWrite);
        }
        QVERIFY2(start.ok, qPrintable(start.error));
        // The two 小张 records from makeOlderFile, counted directly because the older file has no
        // kept counts.
        QCOMPARE(start.recordCount, 2);
        QCOMPARE(start.model.dayCount, 2);
        QCOMPARE(start.model.counts, (CategoryCounts{1, 0, 1, 0, 0, 0, 0, 0}));
        QCOMPARE(keysOf(start.model), (QStringList{"2015/03/02", "2015/03/05"}));
        // user_version is unchanged, so reading did not upgrade the file.
        QCOMPARE(test::QueryOn(path, QStringLiteral("PRAGMA user_version")),
                 QStringList{QString::number(version)});
    }

    void failedReadIsReported()
    {
        QSqlQuery q(m_db->connection().database());
        // Without the records table, both all-records queries must fail and carry a message.
        QVERIFY(q.exec(QStringLiteral("drop table who")));
        for (const ReportQueryResult& result :
             {QueryReportAllRecords(m_db->records().database(), QStringLiteral("小张")),
              QueryReportAllRecordsStart(m_db->records().database(), QStringLiteral("小张"), 5)}) {
            QVERIFY(!result.ok);
            QVERIFY(!result.error.isEmpty());
        }
    }
};

QTEST_MAIN(ReportQueryTest)
#include "ReportQueryTest.moc"
