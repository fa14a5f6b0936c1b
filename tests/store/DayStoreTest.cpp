/*
 * Checks the day-store functions against a new database for every test. StoreDayChanges writes
 * batches of per-employee, per-day status and remark changes into the who table, and ReadDayValues
 * and ReadStoredDays read them back over a date range. Results are checked through dayRows, which
 * reads the file by its path rather than through the store's connection, so a check sees what
 * reached the file. The cases cover upsert rules, record times, all-or-nothing batches, range and
 * key checks on reads, and statements the connection keeps across close, reopen and a replaced
 * file.
 */
#include "store/DayStore.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace vantrel;

// QTest data columns need a registered meta type, so these let the optional status and remark be
// columns that QFETCH reads back.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace
{

const QString EmployeeName = QStringLiteral("小张");
const QDate Day(2015, 3, 5);

} // namespace

// Writing and reading days through the day store, on a fresh database.
class DayStoreTest : public QObject
{
    Q_OBJECT
private:
    // Made anew in init and dropped in cleanup, so each test function and each data row starts
    // from an empty database.
    std::unique_ptr<test::TestDatabase> m_db;

    QSqlDatabase db() { return m_db->connection().database(); }
    // Queries the database file by its path, apart from db(), and gives one text value per row.
    QStringList rows(const QString& sql) { return test::QueryOn(m_db->path(), sql); }
    QStringList dayRows()
    {
        // Each record becomes name|date|status|remark|time, with a NULL remark shown as <NULL>;
        // ordering by name and date lets a whole list be compared at once.
        return rows(QStringLiteral("SELECT myname || '|' || mydate || '|' || myinfo || '|' || ifnull(beizhu, "
                                   "'<NULL>') || '|' || mytime FROM who ORDER BY myname, mydate"));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<test::TestDatabase>();
        QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
    }
    void cleanup() { m_db.reset(); }

    void upsertKeepsOneRecordPerDay_data()
    {
        QTest::addColumn<bool>("stored"); // the day has status 3 and remark "旧" before
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<std::optional<QString>>("remark");
        QTest::addColumn<QString>("expected"); // status|remark

        // Empty optionals mean "leave this field as stored"; on a new day that yields status 0 and
        // a NULL remark, as the first three rows show.
        const std::optional<int> keepStatus;
        const std::optional<QString> keepRemark;
        QTest::newRow("new day, status") << false << std::optional(5) << keepRemark << "5|<NULL>";
        QTest::newRow("new day, remark")
            << false << keepStatus << std::optional(QStringLiteral("备注")) << "0|备注";
        QTest::newRow("new day, nothing") << false << keepStatus << keepRemark << "0|<NULL>";
        QTest::newRow("status kept remark") << true << std::optional(5) << keepRemark << "5|旧";
        // An empty remark, unlike an empty optional, clears the stored remark to NULL instead of
        // keeping the old one.
        QTest::newRow("status, remark emptied")
            << true << std::optional(5) << std::optional(QString()) << "5|<NULL>";
        QTest::newRow("remark kept status")
            << true << keepStatus << std::optional(QStringLiteral("新")) << "3|新";
        QTest::newRow("nothing changes") << true << keepStatus << keepRemark << "3|旧";
        // Status 0 with an empty remark still leaves one record, 0|<NULL>, rather than removing
        // the day.
        QTest::newRow("cleared") << true << std::optional(0) << std::optional(QString()) << "0|<NULL>";
    }

    void upsertKeepsOneRecordPerDay()
    {
        QFETCH(bool, stored);
        QFETCH(std::optional<int>, status);
        QFETCH(std::optional<QString>, remark);
        QFETCH(QString, expected);
        QString error;
        // The optional earlier record, status 3 with the old remark, which the keep and replace
        // rows depend on.
        if (stored)
            QVERIFY2(StoreDayChanges(db(), {{EmployeeName, Day, 3, QStringLiteral("旧")}}, &error),
                     qPrintable(error));
        // Another employee's record of the same day stays as it is.
        QVERIFY(StoreDayChanges(db(), {{QStringLiteral("小李"), Day, 1, QStringLiteral("别人")}}, &error));
        // Applied after the other employee's record of the same date exists, so a change matched
        // on the date alone would show up in that second row.
        QVERIFY2(StoreDayChanges(db(), {{EmployeeName, Day, status, remark}}, &error), qPrintable(error));
        // Exactly two rows remain: one record per employee and day, the date keyed as yyyy/MM/dd
        // and the time set to midnight of the day.
        QCOMPARE(dayRows(), (QStringList{"小张|2015/03/05|" + expected + "|2015-03-05 00:00:00",
                                         "小李|2015/03/05|1|别人|2015-03-05 00:00:00"}));
    }

    // A record stored with another time (as older versions wrote it) takes its day's time with a
    // new status; a remark alone leaves the time as it is.
    void statusSetsTheRecordsTime()
    {
        // Written directly, bypassing the store, to get a record whose time is 14:30 rather than
        // midnight.
        QSqlQuery insert(db());
        QVERIFY(insert.prepare(QStringLiteral(
            "INSERT INTO who (myname, mydate, myinfo, beizhu, mytime) VALUES (?, ?, '3', '旧', ?)")));
        insert.addBindValue(EmployeeName);
        insert.addBindValue(QStringLiteral("2015/03/05"));
        insert.addBindValue(QStringLiteral("2015-03-05 14:30:00"));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        QString error;
        // A remark with no status leaves the 14:30 time, as the next check shows.
        QVERIFY2(StoreDayChanges(db(), {{EmployeeName, Day, std::nullopt, QStringLiteral("新")}}, &error),
                 qPrintable(error));
        QCOMPARE(dayRows(), QStringList{"小张|2015/03/05|3|新|2015-03-05 14:30:00"});
        // A status resets the time to midnight of the day, and the remark set before is kept.
        QVERIFY2(StoreDayChanges(db(), {{EmployeeName, Day, 5, std::nullopt}}, &error), qPrintable(error));
        QCOMPARE(dayRows(), QStringList{"小张|2015/03/05|5|新|2015-03-05 00:00:00"});
        QVERIFY2(StoreDayChanges(db(), {{EmployeeName, Day, 6, std::nullopt}}, &error), qPrintable(error));
        QCOMPARE(dayRows(), QStringList{"小张|2015/03/05|6|新|2015-03-05 00:00:00"});
    }

    void batchIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("refused"); // the employee whose record the database refuses
        QTest::addColumn<int>("badStatus");   // a status out of range in the batch, or 0
        QTest::addColumn<QString>("message");
        QTest::newRow("refused by the database") << QStringLiteral("小王") << 0 << QStringLiteral("refused");
        // Status 9 is outside the accepted range, so the batch fails without the trigger, and the
        // message must name the 9.
        QTest::newRow("status out of range") << QString() << 9 << QStringLiteral("9");
    }

    void batchIsAllOrNothing()
    {
        QFETCH(QString, refused);
        QFETCH(int, badStatus);
        QString error;
        // The one record that must come through every failed batch unchanged: status 2 with its
        // remark.
        QVERIFY(StoreDayChanges(db(), {{EmployeeName, Day, 2, QStringLiteral("留")}}, &error));
        // The trigger aborts inserts of the refused name; with no name given it matches '-', which
        // no batch entry uses, so only the bad status can fail the batch.
        QVERIFY(QSqlQuery(db()).exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON who WHEN new.myname = '%1' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(refused.isEmpty() ? QStringLiteral("-") : refused)));
        const QStringList before = dayRows();
        // The first entry updates the stored record and the second inserts a new day, both before
        // the failing third, so passing needs those writes undone.
        const QVector<DayChange> batch = {
            {EmployeeName, Day, 4, std::nullopt},
            {EmployeeName, Day.addDays(1), 1, QStringLiteral("新")},
            {QStringLiteral("小王"), Day, badStatus ? badStatus : 5, std::nullopt},
            {QStringLiteral("小李"), Day, 6, std::nullopt},
        };
        QVERIFY(!StoreDayChanges(db(), batch, &error));
        QFETCH(QString, message);
        QVERIFY2(error.contains(message), qPrintable(error));
        // Nothing of the batch remains: the earlier update and insert were rolled back with it.
        QCOMPARE(dayRows(), before);
        // The connection is usable afterwards: the transaction was ended.
        QVERIFY2(StoreDayChanges(db(), {{EmployeeName, Day, 7, std::nullopt}}, &error), qPrintable(error));
        // The only record now has status 7 and still its old remark.
        QCOMPARE(rows(QStringLiteral("SELECT myinfo || beizhu FROM who")), QStringList{"7留"});
    }

    void readsEveryEmployeesDays()
    {
        // A name holding a single quote, which must be matched and returned like any other.
        const QString quoted = QStringLiteral("O'Brien");
        QString error;
        // A day after the range and a name not asked for are stored too; neither may appear.
        QVERIFY(StoreDayChanges(db(),
                                {{EmployeeName, Day, 1, QStringLiteral("早")},
                                 {quoted, Day.addDays(1), 2, std::nullopt},
                                 {EmployeeName, Day.addDays(2), 3, std::nullopt}, // after the range
                                 {QStringLiteral("小李"), Day, 4, std::nullopt}}, // not asked for
                                &error));
        QVector<DayValue> values;
        // Asks for two employees from 2015-03-05 to 2015-03-06, both ends included, the quoted
        // name first.
        QVERIFY2(ReadDayValues(db(), {quoted, EmployeeName}, Day, Day.addDays(1), &values, &error),
                 qPrintable(error));
        QStringList seen;
        for (const DayValue& value : values)
            seen.append(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(value.employee, value.day.toString(Qt::ISODate), value.statusText,
                                 value.remark,
                                 value.stored ? QStringLiteral("stored") : QStringLiteral("-")));
        // One value per asked employee per day, grouped by employee in the asked order and by day
        // within it; a day without a record has empty status and remark and is not stored, which
        // gives the run of spaces.
        QCOMPARE(seen, (QStringList{"O'Brien 2015-03-05   -", "O'Brien 2015-03-06 2  stored",
                                    "小张 2015-03-05 1 早 stored", "小张 2015-03-06   -"}));
        // With no employees asked the read succeeds and the earlier four values are gone.
        QVERIFY(ReadDayValues(db(), {}, Day, Day, &values, &error));
        QVERIFY(values.isEmpty());
    }

    void readsDaysOnlyFromExactDateKeys_data()
    {
        QTest::addColumn<QString>("mydate");
        QTest::addColumn<int>("day"); // after 2015-02-25; -1 when the record is not a day of the period
        // day counts days after 2015-02-25: February 2015 has 28 days, so 02/28 is 3, 03/01 is 4
        // and 03/05 is 8.
        QTest::newRow("last asked") << "2015/03/05" << 8;
        QTest::newRow("across the month's end") << "2015/02/28" << 3;
        QTest::newRow("first asked") << "2015/02/25" << 0;
        // These sort inside the period as text but name no day of it.
        QTest::newRow("no such day") << "2015/02/30" << -1;
        QTest::newRow("day zero") << "2015/03/00" << -1;
        QTest::newRow("sign") << "2015/03/+3" << -1;
        QTest::newRow("space") << "2015/03/ 3" << -1;
        QTest::newRow("long day") << "2015/03/011" << -1;
    }

    void readsDaysOnlyFromExactDateKeys()
    {
        QFETCH(QString, mydate);
        QFETCH(int, day);
        QSqlQuery insert(db());
        // Inserted straight into the table so the date key can be any text, including keys the
        // store never writes.
        insert.prepare(QStringLiteral("INSERT INTO who (myname, mydate, myinfo) VALUES (?, ?, '2')"));
        insert.addBindValue(EmployeeName);
        insert.addBindValue(mydate);
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        QList<int> days;
        QString error;
        // Called once per record read; employee is the name's position in the asked list and day
        // the offset from the period's first day.
        const auto take = [&days](const PeriodRecord& record) {
            QCOMPARE(record.employee, 1);
            QCOMPARE(record.statusText, QStringLiteral("2"));
            days.append(record.day);
        };
        // The other name comes first and has no records, so the expected position 1 shows the
        // index follows the asked list.
        QVERIFY2(ReadStoredDays(db(), {QStringLiteral("小李"), EmployeeName}, QDate(2015, 2, 25), Day, take,
                                &error),
                 qPrintable(error));
        // A well-formed key gives exactly one callback with its offset; a malformed one gives
        // none, and the read still succeeds.
        QCOMPARE(days, day < 0 ? QList<int>() : QList<int>{day});
    }

    // The program's connection keeps its statements between calls. A read lets go of the file
    // (another connection can truncate the write-ahead log), and a file replaced while the
    // connection was closed, as a restore does, is read anew once it is open again, whichever way
    // it is opened.
    void keptStatementsFollowTheFile_data()
    {
        QTest::addColumn<bool>("throughConnection");
        QTest::newRow("connected again") << true;
        QTest::newRow("opened again") << false;
    }

    void keptStatementsFollowTheFile()
    {
        QFETCH(bool, throughConnection);
        QString error;
        // True only when storing the status and reading it back through the same connection both
        // succeed and the read returns that status.
        const auto writeAndRead = [&](int status) {
            QVector<DayValue> values;
            return StoreDayChanges(db(), {{EmployeeName, Day, status, std::nullopt}}, &error) &&
                   ReadDayValues(db(), {EmployeeName}, Day, Day, &values, &error) &&
                   values.value(0).statusText == QString::number(status);
        };
        // The day's status text, or the error text when the read fails, so a failure shows in the
        // comparison.
        const auto status = [&] {
            QVector<DayValue> values;
            return ReadDayValues(db(), {EmployeeName}, Day, Day, &values, &error) ? values.value(0).statusText
                                                                                  : error;
        };
        const auto reopen = [&] {
            return throughConnection ? m_db->connection().connect(m_db->path(), &error) : db().open();
        };
        QVERIFY2(writeAndRead(1), qPrintable(error));
        // SQLite's checkpoint answers with its busy flag first; 0 from another connection means
        // the store held no read open and the log went into the main file.
        QCOMPARE(rows(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")), QStringList{"0"});

        // Closed before copying, so the copy aside is a whole file whose record has status 1.
        db().close();
        const QString aside = m_db->path() + QStringLiteral(".aside");
        QVERIFY(QFile::copy(m_db->path(), aside));
        QVERIFY(reopen());
        // The second write reuses statements kept from the first, which must work on the reopened
        // file.
        QVERIFY2(writeAndRead(2), qPrintable(error));
        QVERIFY2(writeAndRead(3), qPrintable(error));

        db().close();
        // While closed, the file is replaced by the copy, as a restore would.
        QVERIFY(QFile::remove(m_db->path()));
        QVERIFY(QFile::rename(aside, m_db->path()));
        QVERIFY(reopen());
        // The read sees status 1 from the copy, not the 3 written before the replacement.
        QCOMPARE(status(), QStringLiteral("1"));
        QVERIFY2(writeAndRead(4), qPrintable(error));
        // The write went into the restored file, which holds this one record only.
        QCOMPARE(rows(QStringLiteral("SELECT myinfo FROM who")), QStringList{"4"});
    }
};

QTEST_MAIN(DayStoreTest)
#include "DayStoreTest.moc"
