/*
 * Exercises RecordSet, a cursor that opens either SQL text or a table name on the attendance
 * database, moves between rows, and writes fields of the current row. Writes wait until `update`,
 * a move to another row, another `open` or `close` stores them. Each case gets a fresh
 * TestDatabase in `init`, which is dropped in `cleanup`, so rows added by one case never reach the
 * next. `addDay` inserts rows through the same record set that the case then reads back.
 */
#include "store/RecordSet.h"
#include "store/AttendanceDb.h"
#include "store/SqliteLibrary.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

using namespace vantrel;

// The record set over a fresh attendance database.
class RecordSetTest : public QObject
{
    Q_OBJECT
private:
    // Rebuilt before every case and reset after it, so `rs()` is valid only between `init` and
    // `cleanup`.
    std::unique_ptr<test::TestDatabase> m_db;

    RecordSet& rs() { return m_db->records(); }

    // A QVERIFY that fails here returns from this helper only; the test is marked failed, but the
    // calling case runs on.
    void addDay(const QString& name, const QString& key, const QString& code)
    {
        // "where 1=0" opens `who` with its columns but no rows, which is all `addNew` needs.
        QVERIFY(rs().open(QStringLiteral("select * from who where 1=0"), SourceKind::Sql));
        QVERIFY(rs().addNew());
        QVERIFY(rs().writeText(QStringLiteral("myname"), name));
        QVERIFY(rs().writeText(QStringLiteral("mydate"), key));
        QVERIFY(rs().writeText(QStringLiteral("myinfo"), code));
        QVERIFY(rs().update());
        // Closing ends the source, so the next `open` in the caller starts from a clean state.
        QVERIFY(rs().close());
    }

private slots:
    // The program loads SQLite ahead of the driver at start; the cases below run on it so loaded.
    void initTestCase() { PreloadSqliteLibrary(); }
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
    }
    void cleanup() { m_db.reset(); }

    void addNewThenUpdateInsertsWithDatabaseId()
    {
        // Neither call writes an `id`, so the ids 1 and 2 read below must come from the database.
        addDay(QStringLiteral("小张"), QStringLiteral("2015/03/05"), QStringLiteral("2"));
        addDay(QStringLiteral("小张"), QStringLiteral("2015/03/06"), QStringLiteral("3"));
        QVERIFY(rs().open(QStringLiteral("select * from who order by id"), SourceKind::Sql));
        QCOMPARE(rs().recordCount(), 2);
        QCOMPARE(rs().readInteger(QStringLiteral("id")), 1);
        QCOMPARE(rs().readText(QStringLiteral("mydate")), QStringLiteral("2015/03/05"));
        QVERIFY(rs().moveNext());
        QCOMPARE(rs().readInteger(QStringLiteral("id")), 2);
        QVERIFY(!rs().moveNext());
        // After `moveNext` runs past the last row it returns false, and reads give empty text
        // instead of failing.
        QCOMPARE(rs().readText(QStringLiteral("mydate")), QString()); // no current row
        QVERIFY(rs().close());
    }

    // Changes made through an SQL source go to the table named after its first "from".
    void sqlSourceWritesBackToItsTable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("upper case") << "SELECT * FROM otherss";
        QTest::newRow("line break and tab") << "select *\nfrom\n\totherss where 1=1";
        // The comment holds "fromage" and "rowfrom", so only a match on the whole word `from`
        // finds the table `otherss`.
        QTest::newRow("words starting or ending in from") << "select * /* fromage, rowfrom */ from otherss";
    }
    void sqlSourceWritesBackToItsTable()
    {
        QFETCH(QString, sql);
        QVERIFY(rs().open(sql, SourceKind::Sql));
        QVERIFY(rs().recordCount() > 0);
        // This writes to the first row; `update` must store it in `otherss` even though the source
        // was SQL text.
        QVERIFY(rs().writeText(QStringLiteral("jieshao"), QStringLiteral("改过")));
        QVERIFY(rs().update());
        QVERIFY(rs().close());
        QVERIFY(rs().open(QStringLiteral("select jieshao from otherss"), SourceKind::Sql));
        QCOMPARE(rs().readText(QStringLiteral("jieshao")), QStringLiteral("改过"));
        QVERIFY(rs().close());
    }

    void pendingChangesAreStoredByMovesAndClose()
    {
        // A fresh database holds 8 `colorset` rows. Each `moveTo` stores the pending writes of the
        // row it leaves.
        QVERIFY(rs().open(QStringLiteral("colorset"), SourceKind::Table));
        QCOMPARE(rs().recordCount(), 8);
        for (int n = 0; n < 8; ++n) {
            QVERIFY(rs().moveTo(n));
            QVERIFY(rs().writeNumber(QStringLiteral("colors"), 100 + n));
            QVERIFY(rs().writeText(QStringLiteral("biaoti"), QStringLiteral("类%1").arg(n)));
        }
        QVERIFY(rs().close()); // the eighth row is stored by close

        QVERIFY(rs().open(QStringLiteral("colorset"), SourceKind::Table));
        for (int n = 0; n < 8; ++n) {
            QVERIFY(rs().moveTo(n));
            QCOMPARE(rs().readInteger(QStringLiteral("colors")), 100 + n);
            QCOMPARE(rs().readText(QStringLiteral("biaoti")), QStringLiteral("类%1").arg(n));
        }
        // Valid indices run from 0 to 7, so index 8 is refused.
        QVERIFY(!rs().moveTo(8));
        rs().close();
    }

    void openingAgainStoresThePendingRow()
    {
        QVERIFY(rs().open(QStringLiteral("passset"), SourceKind::Table));
        QVERIFY(rs().writeText(QStringLiteral("mypass"), QStringLiteral("abc")));
        // Opening again, with no `update` or `close`, must store "abc" before the new source is
        // read.
        QVERIFY(rs().open(QStringLiteral("passset"), SourceKind::Table));
        QCOMPARE(rs().readText(QStringLiteral("mypass")), QStringLiteral("abc"));
        rs().close();
    }

    void emptyTextStoresNullAndReadsEmpty()
    {
        QVERIFY(rs().open(QStringLiteral("otherss"), SourceKind::Table));
        // An empty QString is stored as NULL, which the `is null` query below finds; it reads back
        // as an empty QString.
        QVERIFY(rs().writeText(QStringLiteral("jieshao"), QString()));
        QVERIFY(rs().close());
        QVERIFY(rs().open(QStringLiteral("select * from otherss where jieshao is null"), SourceKind::Sql));
        QCOMPARE(rs().recordCount(), 1);
        QCOMPARE(rs().readText(QStringLiteral("jieshao")), QString());
        rs().close();
    }

    void valuesWithQuotesAreBoundAsData()
    {
        // The quotes and the always-true clause are bound through `?` as plain data. Only the row
        // with this exact name matches, so the count is 1 and not 2.
        const QString name = QStringLiteral("O'Brien' or '1'='1");
        addDay(name, QStringLiteral("2015/03/05"), QStringLiteral("1"));
        addDay(QStringLiteral("小张"), QStringLiteral("2015/03/05"), QStringLiteral("2"));
        QVERIFY(rs().open(QStringLiteral("select * from who where myname=? and mydate=?"), SourceKind::Sql,
                          {name, QStringLiteral("2015/03/05")}));
        QCOMPARE(rs().recordCount(), 1);
        QCOMPARE(rs().readText(QStringLiteral("myname")), name);
        rs().close();
    }

    void dateTimesAreStoredAsSortableText()
    {
        addDay(QStringLiteral("小张"), QStringLiteral("2015/03/05"), QStringLiteral("1"));
        QVERIFY(rs().open(QStringLiteral("select * from who"), SourceKind::Sql));
        // The value is stored as "2015-03-05 00:00:00". This fixed-width text, year first, sorts
        // like time, so `between` with text bounds works. The upper bound is inclusive.
        QVERIFY(rs().writeDateTime(QStringLiteral("mytime"), QDateTime(QDate(2015, 3, 5), QTime(0, 0))));
        QVERIFY(rs().update());
        QVERIFY(rs().open(QStringLiteral("select * from who where mytime between ? and ?"), SourceKind::Sql,
                          {QStringLiteral("2015-03-01 00:00:00"), QStringLiteral("2015-03-05 00:00:00")}));
        QCOMPARE(rs().recordCount(), 1);
        QCOMPARE(rs().readText(QStringLiteral("mytime")), QStringLiteral("2015-03-05 00:00:00"));
        rs().close();
    }

    void failuresAreReportedWithAReason()
    {
        QVERIFY(!rs().open(QStringLiteral("select * from nosuchtable"), SourceKind::Sql));
        QVERIFY(!rs().lastError().isEmpty());
        // Each name is refused as a table: a statement, a leading digit, an empty name, a lone
        // newline, trailing newlines and a hyphen.
        for (const char* badName : {"who; drop table who", "1who", "", "\n", "who\n\n", "wh-o"})
            QVERIFY2(!rs().open(QString::fromLatin1(badName), SourceKind::Table), badName);
        QVERIFY(!rs().writeText(QStringLiteral("myname"), QStringLiteral("x"))); // not open

        QVERIFY(rs().open(QStringLiteral("who"), SourceKind::Table));
        QVERIFY(!rs().writeText(QStringLiteral("myname"), QStringLiteral("x"))); // no current row
        QVERIFY(!rs().writeText(QStringLiteral("nosuchfield"), QStringLiteral("x")));
        rs().close();

        // A write the database refuses is reported by update, and the stored row stays as it was.
        QSqlQuery trigger(m_db->connection().database());
        // The trigger aborts every update of `passset`, and its message "refused" must reach
        // `lastError`.
        QVERIFY(trigger.exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON passset BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        QVERIFY(rs().open(QStringLiteral("passset"), SourceKind::Table));
        const QString stored = rs().readText(QStringLiteral("mypass"));
        QVERIFY(rs().writeText(QStringLiteral("mypass"), QStringLiteral("new")));
        QVERIFY(!rs().update());
        QVERIFY(rs().lastError().contains(QStringLiteral("refused")));
        // `close` still succeeds after the refused update. Reopening shows the old value, so
        // nothing of the refused write was kept.
        QVERIFY(rs().close());
        QVERIFY(rs().open(QStringLiteral("passset"), SourceKind::Table));
        QCOMPARE(rs().readText(QStringLiteral("mypass")), stored);
        rs().close();
    }
};

QTEST_GUILESS_MAIN(RecordSetTest)
#include "RecordSetTest.moc"
