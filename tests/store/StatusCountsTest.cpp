// The records per employee and status as the store reads them, on both engines: whatever writes
// the records and however, the counts are those of the stored records.

#include "store/StatusCounts.h"
#include "store/AttendanceDb.h"
#include "store/SchemaSteps.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"
#include "support/StoreFixture.h"

#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// A null QVariant carrying the QString type: it binds as SQL NULL while still having a text type.
const QVariant Null = QVariant(QMetaType(QMetaType::QString));
const QString A = QStringLiteral("甲");
const QString B = QStringLiteral("乙");
const QString C = QStringLiteral("丙");
// C has no starting rows, so renaming A to C moves all of A's days to C.
const QStringList Names = {A, B, C};

// One statement and its positional values; run() executes a list of them in order.
struct Write {
    QString sql;
    QVariantList values;
};

// Days of an employee per status text (NULL counted as the empty text), the report's view of them.
using Counts = QMap<QString, int>;

// The values are bound in column order: name, date key, status, remark, time.
const QString Insert =
    QStringLiteral("INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, ?, ?, ?)");

Write insertDay(const QVariant& name, int day, const QVariant& status)
{
    // The day is padded to two digits, so day 4 gives the key "2015/03/04" and the time
    // "2015-03-04 00:00:00". The remark is always NULL.
    const QString key = QStringLiteral("2015/03/%1").arg(day, 2, 10, QLatin1Char('0'));
    return {Insert,
            {name, key, status, Null, QString(key).replace(u'/', u'-') + QStringLiteral(" 00:00:00")}};
}

// The rows every case starts from: odd statuses and a record without a name among them.
QList<Write> startingRows()
{
    // A's statuses are "1", "1", "2", NULL and "", which count as {"1": 2, "2": 1, "": 2} because
    // NULL reads as the empty text. B's "1\x1f2" and " 3" must count as texts of their own, and
    // the nameless record with status "3" belongs to nobody.
    return {insertDay(A, 1, "1"),
            insertDay(A, 2, "1"),
            insertDay(A, 3, "2"),
            insertDay(A, 4, Null),
            insertDay(A, 5, ""),
            insertDay(B, 1,
                      QStringLiteral("1\x1f"
                                     "2")),
            insertDay(B, 2, " 3"),
            insertDay(Null, 6, "3")};
}

} // namespace

// Registered so QTest data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(vantrel::StoreEngine)
Q_DECLARE_METATYPE(QList<Write>)

class StatusCountsTest : public QObject
{
    Q_OBJECT
private:
    // One server is started in initTestCase and used by every PostgreSQL row.
    PgServer m_server;

    // Stops at the first write that fails, logs its statement and returns false; returns true only
    // after every write has run.
    static bool run(EngineBook& book, const QList<Write>& writes)
    {
        for (const Write& write : writes) {
            if (!book.exec(write.sql, write.values)) {
                qWarning("%s", qPrintable(write.sql));
                return false;
            }
        }
        return true;
    }

    // The counts as the store reads them.
    static Counts keptCounts(EngineBook& book, const QString& name)
    {
        Counts counts;
        QSqlQuery query(book.db());
        // The statement is the store's own, chosen by engine, with the employee's name as its only
        // bound value.
        query.prepare(StatusCountsSql(book.engine()));
        query.addBindValue(name);
        if (!query.exec())
            qWarning("%s", qPrintable(query.lastError().text()));
        while (query.next())
            counts[query.value(0).toString()] += query.value(1).toInt();
        return counts;
    }

    // The counts tallied here from the stored records.
    static Counts storedCounts(EngineBook& book, const QString& name)
    {
        Counts counts;
        QSqlQuery query(book.db());
        query.prepare(QStringLiteral("SELECT myinfo FROM who WHERE myname = ?"));
        query.addBindValue(name);
        query.exec();
        // Each record adds one to its status text, with NULL read as the empty text, as Counts
        // requires.
        while (query.next())
            ++counts[query.value(0).toString()];
        return counts;
    }

    static void compareCounts(EngineBook& book)
    {
        // C and names without records give empty maps on both sides, and empty maps compare equal.
        for (const QString& name : Names)
            QCOMPARE(keptCounts(book, name), storedCounts(book, name));
        // Only the SQLite book has a who_counts table to inspect; no row of it may hold a negative
        // count.
        if (book.engine() == StoreEngine::Sqlite)
            QCOMPARE(book.column(QStringLiteral("SELECT count(*) FROM who_counts WHERE days < 0")),
                     QStringList{"0"});
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void countsFollowEveryWrite_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        QTest::addColumn<QList<Write>>("writes");
        QTest::addColumn<Counts>("countsOfA");

        // Relies on the unique (myname, mydate) key: a stored day keeps its mytime and gets only
        // the new status.
        const QString upsert =
            QStringLiteral("INSERT INTO who (myname, mydate, myinfo, mytime) VALUES (?, ?, ?, ?) "
                           "ON CONFLICT(myname, mydate) DO UPDATE SET myinfo=excluded.myinfo");
        const QString day1 = QStringLiteral("2015/03/01");
        const QString time1 = QStringLiteral("2015-03-01 00:00:00");
        struct Case {
            const char* name;
            QList<Write> writes;
            Counts countsOfA;
        };
        // Expected counts for A after the starting rows and then the case's writes. In "status to
        // NULL and to a text", day 3 goes from "2" to NULL (empty becomes 3), then day 4 goes from
        // NULL to "7" (empty back to 2), giving {"1": 2, "": 2, "7": 1}. "name given" adds the
        // nameless record's "3".
        const QList<Case> cases = {
            {"inserted", {}, {{"1", 2}, {"2", 1}, {"", 2}}},
            {"new day by upsert",
             {{upsert, {A, "2015/03/09", "8", "2015-03-09 00:00:00"}}},
             {{"1", 2}, {"2", 1}, {"", 2}, {"8", 1}}},
            {"status changed by upsert", {{upsert, {A, day1, "2", time1}}}, {{"1", 1}, {"2", 2}, {"", 2}}},
            {"same status again", {{upsert, {A, day1, "1", time1}}}, {{"1", 2}, {"2", 1}, {"", 2}}},
            {"remark only",
             {{QStringLiteral("UPDATE who SET beizhu=? WHERE myname=?"), {"外出", A}}},
             {{"1", 2}, {"2", 1}, {"", 2}}},
            {"status to NULL and to a text",
             {{QStringLiteral("UPDATE who SET myinfo=NULL WHERE myname=? AND myinfo=?"), {A, "2"}},
              {QStringLiteral("UPDATE who SET myinfo=? WHERE myname=? AND mydate=?"),
               {"7", A, "2015/03/04"}}},
             {{"1", 2}, {"", 2}, {"7", 1}}},
            {"renamed", {{QStringLiteral("UPDATE who SET myname=? WHERE myname=?"), {C, A}}}, {}},
            {"name given to a record without one",
             {{QStringLiteral("UPDATE who SET myname=? WHERE myname IS NULL"), {A}}},
             {{"1", 2}, {"2", 1}, {"", 2}, {"3", 1}}},
            {"name taken away",
             {{QStringLiteral("UPDATE who SET myname=NULL WHERE myname=? AND mydate=?"), {A, day1}}},
             {{"1", 1}, {"2", 1}, {"", 2}}},
            {"days deleted",
             {{QStringLiteral("DELETE FROM who WHERE myname=? AND mydate<>?"), {A, day1}}},
             {{"1", 1}}},
            {"everything deleted", {{QStringLiteral("DELETE FROM who"), {}}}, {}},
        };
        // Every case runs once per engine, tagged "engine: case".
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres}) {
            for (const Case& c : cases)
                QTest::addRow("%s: %s", EngineName(engine), c.name) << engine << c.writes << c.countsOfA;
        }
    }

    void countsFollowEveryWrite()
    {
        QFETCH(StoreEngine, engine);
        QFETCH(QList<Write>, writes);
        QFETCH(Counts, countsOfA);
        // A new book per row, so no row sees another row's writes.
        EngineBook book(engine, m_server);
        QVERIFY2(book.isReady(), qPrintable(book.error()));
        QVERIFY(run(book, startingRows()));
        QVERIFY(run(book, writes));
        QCOMPARE(keptCounts(book, A), countsOfA);
        // After A's expected counts, every name, B and C included, is checked against its stored
        // records.
        compareCounts(book);
    }

    // A failed statement and a rolled-back transaction leave the counts of the records kept.
    void failedWritesLeaveTheCounts_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(EngineName(engine)) << engine;
    }

    void failedWritesLeaveTheCounts()
    {
        QFETCH(StoreEngine, engine);
        EngineBook book(engine, m_server);
        QVERIFY2(book.isReady(), qPrintable(book.error()));
        QVERIFY(run(book, startingRows()));
        // The second row repeats a stored day: the whole statement fails.
        const Write twoDays{
            QStringLiteral("INSERT INTO who (myname, mydate, myinfo) VALUES (?, ?, ?), (?, ?, ?)"),
            {A, "2015/03/20", "5", A, "2015/03/01", "5"}};
        // The second row repeats A's stored 2015/03/01, so the first row (2015/03/20) must not be
        // kept either.
        QVERIFY(!book.exec(twoDays.sql, twoDays.values));
        QVERIFY(book.db().transaction());
        // Both writes are made inside the transaction: one adds a day for A, the other deletes all
        // of B's records.
        QVERIFY(run(book, {insertDay(A, 21, "5"), {QStringLiteral("DELETE FROM who WHERE myname=?"), {B}}}));
        QVERIFY(book.db().rollback());
        // The counts are the starting ones: the rollback undid the new day, and compareCounts
        // shows B's records are back.
        QCOMPARE(keptCounts(book, A), (Counts{{"1", 2}, {"2", 1}, {"", 2}}));
        compareCounts(book);
    }

    // Upgrading a file of an older schema counts the records it keeps (days merged by the
    // upgrade counted once).
    void upgradeCountsTheKeptRecords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(AttendanceDbFileName());
        QList<WhoRow> rows;
        // The values are name, date key, status and remark; the time column of startingRows is
        // dropped.
        for (const Write& write : startingRows())
            rows.append({write.values[0], write.values[1], write.values[2], write.values[3]});
        rows.append({A, "2015/03/01", "2", Null}); // the day's last record is kept
        // The file is written in the first schema, which accepts the two records for A on
        // 2015/03/01.
        QVERIFY(MakeFirstSchemaDatabase(path, rows));
        SchemaUpgradeReport report;
        StoreFailure failure;
        QVERIFY2(UpgradeAttendanceDb(path, dir.filePath(QStringLiteral("备份")), QDateTime::currentDateTime(),
                                     &report, &failure),
                 qPrintable(failure.detail));
        // The upgrade merges A's two records of 2015/03/01 into one, so one record fewer.
        QCOMPARE(WhoRows(path).size(), rows.size() - 1);
        // For every named employee, who_counts must equal a plain GROUP BY over the kept records,
        // with NULL and empty statuses counted together.
        QCOMPARE(
            QueryOn(path, QStringLiteral("SELECT myname || '|' || myinfo || '|' || days FROM who_counts "
                                         "ORDER BY 1")),
            QueryOn(path,
                    QStringLiteral(
                        "SELECT myname || '|' || ifnull(myinfo, '') || '|' || count(*) "
                        "FROM who WHERE myname IS NOT NULL GROUP BY myname, ifnull(myinfo, '') ORDER BY 1")));
        // After the merge A has day 2 with "1", days 1 and 3 with "2", and NULL plus "" as empty,
        // so "=2", "1=1" and "2=2".
        QCOMPARE(QueryOn(path,
                         QStringLiteral("SELECT myinfo || '=' || days FROM who_counts WHERE myname=? "
                                        "ORDER BY myinfo"),
                         {A}),
                 (QStringList{"=2", "1=1", "2=2"}));
    }
};

QTEST_MAIN(StatusCountsTest)
#include "StatusCountsTest.moc"
