/*
 * Checks MoveEmployeeRecords, run inside RunInTransaction, when records move from one name onto
 * another that already has a record of the same day. The rows of that day merge into one record
 * under the target name, and other days and other names stay as they were. The data rows fix which
 * status wins, how remarks join and what a moved record takes from the target's; the last case
 * shows a missing target name refused with nothing changed.
 */
#include "store/EmployeeRecords.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <QTest>

using namespace vantrel;

// Moving an employee's records onto a name that already has some: what one shared day becomes.
class EmployeeRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void sharedDay_data()
    {
        // Records of the day in stored order: "from" or "to", status, remark.
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("kept"); // status:remark of the one record left
        // The moved status 1 wins over 5, and the remarks join target first, moved second, with a
        // full-width semicolon.
        QTest::newRow("moved category wins, remarks joined")
            << QStringList{"to|5|早退", "from|1|外出"} << "1:早退；外出";
        // Status 0 counts as no category, so the target's 5 is taken.
        QTest::newRow("moved without category takes the other's")
            << QStringList{"to|5|", "from|0|外出"} << "5:外出";
        // 3.9 does not count as a category, so the target's 4 is kept.
        QTest::newRow("odd moved text takes the other's") << QStringList{"to|4|", "from|3.9|"} << "4:";
        // Neither 0 nor an empty status is a category; the moved record's empty status stays and
        // the target's remark is kept.
        QTest::newRow("neither has a category") << QStringList{"to|0|a", "from||"} << ":a";
        // An identical remark appears once; the moved status 3 wins.
        QTest::newRow("same remark once") << QStringList{"to|2|病假", "from|3|病假"} << "3:病假";
        // With two moved records, the status of the last one read, 2, is kept and both remarks
        // join in order.
        QTest::newRow("moved twice: the last one read is kept")
            << QStringList{"from|1|x", "to|6|", "from|2|y"} << "2:x；y";
    }
    void sharedDay()
    {
        QFETCH(QStringList, records);
        QFETCH(QString, kept);
        test::TestDatabase db;
        QVERIFY2(db.isReady(), qPrintable(db.error()));
        QSqlDatabase sql = db.connection().database();
        QSqlQuery q(sql);
        // Two records of one name and day exist only in files from before the unique index.
        if (records.filter(QStringLiteral("from|")).size() > 1)
            QVERIFY(q.exec("drop index who_name_day"));
        for (const QString& record : records) {
            const QStringList parts = record.split(u'|');
            // Every record goes on 2015/03/02; an empty part is passed as an empty string.
            QVERIFY(db.addRecord(parts[0], "2015/03/02", parts[1], parts[2]));
        }
        // A target-only day and another name's record of the shared day, both of which must come
        // through unchanged.
        QVERIFY(db.addRecord("to", "2015/03/03", "8"));
        QVERIFY(db.addRecord("other", "2015/03/02", "7", "untouched"));
        QString error;
        QVERIFY2(
            RunInTransaction(
                sql, [&](QString* reason) { return MoveEmployeeRecords(sql, "from", "to", reason); }, &error),
            qPrintable(error));

        // coalesce shows NULL as empty, so a missing status or remark reads the same as an empty
        // one.
        QVERIFY(q.exec("select myname || '/' || mydate || '/' || coalesce(myinfo, '') || ':' || "
                       "coalesce(beizhu, '') from who order by myname, mydate"));
        QStringList rows;
        while (q.next())
            rows.append(q.value(0).toString());
        // Three rows only: no record is left under the moved name.
        QCOMPARE(rows,
                 (QStringList{"other/2015/03/02/7:untouched", "to/2015/03/02/" + kept, "to/2015/03/03/8:"}));
    }

    // A category taken from the other name's record brings its kind and halves along.
    void takenCategoryBringsItsHalves()
    {
        test::TestDatabase db;
        QVERIFY2(db.isReady(), qPrintable(db.error()));
        QSqlDatabase sql = db.connection().database();
        QVERIFY(db.addRecord("to", "2015/03/02", "2", {}));
        QVERIFY(db.addRecord("from", "2015/03/02", "0", {}));
        QSqlQuery q(sql);
        // Only the target's record gets a kind and pm_ fields, so any values seen afterwards can
        // come only from it.
        QVERIFY(q.exec("update who set kind = 1, pm_info = '3', pm_kind = 6 where myname = 'to'"));
        QString error;
        QVERIFY2(
            RunInTransaction(
                sql, [&](QString* reason) { return MoveEmployeeRecords(sql, "from", "to", reason); }, &error),
            qPrintable(error));
        QVERIFY(q.exec("select myinfo || '|' || kind || '|' || pm_info || '|' || pm_kind from who"));
        QVERIFY(q.next());
        // The moved status 0 had no category, so the target's 2 comes with its kind 1, pm_info 3
        // and pm_kind 6, on the one remaining row.
        QCOMPARE(q.value(0).toString(), QStringLiteral("2|1|3|6"));
        QVERIFY(!q.next());
    }

    // Records are never moved onto no name: nothing changes and the caller is told why.
    void noNameIsRefused()
    {
        test::TestDatabase db;
        QVERIFY2(db.isReady(), qPrintable(db.error()));
        QVERIFY(db.addRecord("from", "2015/03/02", "1"));
        QSqlDatabase sql = db.connection().database();
        // A null and an empty string both count as no name.
        for (const QString& to : {QString(), QStringLiteral("")}) {
            QString error;
            QVERIFY(!RunInTransaction(
                sql, [&](QString* reason) { return MoveEmployeeRecords(sql, "from", to, reason); }, &error));
            QCOMPARE(error, QStringLiteral("没有指定员工姓名，考勤记录不能移动"));
        }
        QSqlQuery q(sql);
        QVERIFY(q.exec("select myname from who"));
        QVERIFY(q.next());
        // The record still carries the original name, so the refused move changed nothing.
        QCOMPARE(q.value(0).toString(), QStringLiteral("from"));
        QVERIFY(!q.next());
    }
};

QTEST_MAIN(EmployeeRecordsTest)
#include "EmployeeRecordsTest.moc"
