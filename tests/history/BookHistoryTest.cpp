// The change history on both engines: each kind of change leaves its row (what, old and new, by
// whom) in the same transaction; a batch records only the days it changes; a failed write keeps
// neither the change nor its row; purging records itself; an upgrade, a restore and a migration
// keep and extend the history.

#include "history/DayHistory.h"
#include "history/HistoryCarry.h"
#include "history/HistoryStore.h"
#include "holidays/HolidayStore.h"
#include "model/AttendanceBook.h"
#include "server/ServerMigration.h"
#include "server/ServerSession.h"
#include "store/AttendanceDb.h"
#include "store/BackupCopy.h"
#include "store/DateText.h"
#include "store/SchemaSteps.h"
#include "store/SqlSupport.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace vantrel;
using namespace vantrel::test;

// These registrations let the engine, a day state and a change callback be QTest data columns and
// be read back with QFETCH.
Q_DECLARE_METATYPE(vantrel::StoreEngine)
Q_DECLARE_METATYPE(vantrel::DayState)
Q_DECLARE_METATYPE(std::function<bool(vantrel::AttendanceBook&, QString*)>)

namespace
{

const QString Zhang = QStringLiteral("张三");
const QDate Day(2026, 11, 3);
// Every history row written through a book given this actor must carry its account and computer.
const HistoryActor Clerk{QStringLiteral("小王"), QStringLiteral("前台电脑")};
// The row count before and after a change shows how many history rows the change wrote.
const QString CountRows = QStringLiteral("SELECT count(*) FROM history");

using Change = std::function<bool(AttendanceBook&, QString*)>;

// The current list is passed as the old one and the same list plus Zhang as the new one, so only
// Zhang is added.
bool addZhang(AttendanceBook& book, QString* error)
{
    Employee zhang;
    zhang.name = Zhang;
    return book.changeEmployees(book.employees(), book.employees() + Employees{zhang}, nullptr, error);
}

bool markDay(AttendanceBook& book, int status, QString* error)
{
    // A remark of std::nullopt leaves the day's remark untouched. Status 0 clears the day, as the
    // "day cleared" case shows.
    return book.setDays({{Zhang, Day, status, std::nullopt}}, error);
}

// The newest row of the history.
HistoryEntry newest(const AttendanceBook& book)
{
    HistoryEntry found;
    // The empty filter, a start of 0 and a limit of 1 read just the newest row, since rows come
    // newest first. With no rows, a default entry is returned.
    book.readHistory(
        {}, 0, 1,
        [&found](const HistoryEntry& entry) {
            found = entry;
            return true;
        },
        nullptr);
    return found;
}

qint64 rowCount(EngineBook& store)
{
    // An empty result gives an empty string, and toLongLong makes that 0.
    return store.column(CountRows).value(0).toLongLong();
}

// Makes `who` refuse the days of `name` (a fault the days writer meets halfway through a batch).
bool refuseDaysOf(EngineBook& store, const QString& name)
{
    // SQLite can raise in the trigger body itself. PostgreSQL needs a trigger function first, then
    // the trigger that calls it.
    if (store.engine() == StoreEngine::Sqlite)
        return store.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON who WHEN NEW.myname = '%1' "
                                         "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              .arg(name));
    // The && means the trigger is created only after the function was made, and false comes back
    // if either step fails.
    return store.exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                     "IF NEW.myname = '%1' THEN RAISE EXCEPTION 'refused'; END IF; "
                                     "RETURN NEW; END $$")
                          .arg(name)) &&
           store.exec(QStringLiteral(
               "CREATE TRIGGER refuse BEFORE INSERT ON who FOR EACH ROW EXECUTE FUNCTION refuse()"));
}

} // namespace

class BookHistoryTest : public QObject
{
    Q_OBJECT
private:
    // One PostgreSQL server, started in initTestCase, serves every PostgreSQL row of every test.
    PgServer m_server;

    void addEngines(const std::function<void(const QByteArray&, StoreEngine)>& add)
    {
        // Each case is added once per engine, SQLite first. The engine's name goes first in the
        // row name.
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            add(EngineName(engine), engine);
    }

private slots:
    void initTestCase()
    {
        QString error;
        // A failed server start stops the whole run here.
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void everyKindOfChangeLeavesItsRow_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        QTest::addColumn<Change>("prepare");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        // An empty expected value means the row must have no value.
        QTest::addColumn<QString>("oldValue"); // "*": any value but none
        QTest::addColumn<QString>("newValue");
        // Cases that need nothing set up first use this, and it always succeeds.
        const Change nothing = [](AttendanceBook&, QString*) { return true; };
        const QString dayKey = QStringLiteral("张三|2026-11-03");
        const QString any = QStringLiteral("*");
        // One Case holds one row's values in the same order as the columns above.
        struct Case {
            const char* name;
            Change prepare;
            Change change;
            QString kind;
            QString table;
            QString key;
            QString oldValue;
            QString newValue;
        };
        const QVector<Case> cases = {
            {"day marked",
             addZhang,
             [](AttendanceBook& b, QString* e) { return markDay(b, 3, e); },
             HistoryKinds::Day,
             DayTable,
             dayKey,
             {},
             QStringLiteral("{\"s\":3}")},
            {"day remark added",
             [](AttendanceBook& b, QString* e) { return addZhang(b, e) && markDay(b, 3, e); },
             [](AttendanceBook& b, QString* e) {
                 // A status of std::nullopt keeps status 3 and only adds the remark, so the new
                 // value holds both.
                 return b.setDays({{Zhang, Day, std::nullopt, QStringLiteral("外出")}}, e);
             },
             HistoryKinds::Day, DayTable, dayKey, QStringLiteral("{\"s\":3}"),
             QStringLiteral("{\"s\":3,\"r\":\"外出\"}")},
            // Quotes, a backslash and control characters survive the way a batch's rows are stored.
            {"day remark awkward",
             addZhang,
             [](AttendanceBook& b, QString* e) {
                 return b.setDays({{Zhang, Day, 2, QStringLiteral("引号\"、反斜杠\\、换行\n\t")}}, e);
             },
             HistoryKinds::Day,
             DayTable,
             dayKey,
             {},
             QStringLiteral("{\"s\":2,\"r\":\"引号\\\"、反斜杠\\\\、换行\\u000a\\u0009\"}")},
            {"day split",
             addZhang,
             [](AttendanceBook& b, QString* e) {
                 // HalfMark{3, 0} appears in the stored text as "ps":3 next to the day's own
                 // status 1.
                 return b.setDays({{Zhang, Day, 1, std::nullopt, 0, HalfMark{3, 0}}}, e);
             },
             HistoryKinds::Day,
             DayTable,
             dayKey,
             {},
             QStringLiteral("{\"s\":1,\"ps\":3}")},
            {"day cleared",
             [](AttendanceBook& b, QString* e) { return addZhang(b, e) && markDay(b, 3, e); },
             [](AttendanceBook& b, QString* e) { return markDay(b, 0, e); },
             HistoryKinds::Day,
             DayTable,
             dayKey,
             QStringLiteral("{\"s\":3}"),
             {}},
            {"employee added",
             nothing,
             addZhang,
             HistoryKinds::Employee,
             QStringLiteral("employees"),
             Zhang,
             {},
             any},
            {"employee changed", addZhang,
             [](AttendanceBook& b, QString* e) {
                 Employees changed = b.employees();
                 // The last entry is the employee just added by addZhang, so the row's key is
                 // Zhang's name.
                 changed.last().department = QStringLiteral("财务部");
                 return b.changeEmployees(b.employees(), changed, nullptr, e);
             },
             HistoryKinds::Employee, QStringLiteral("employees"), Zhang, any, any},
            {"legend caption", nothing,
             [](AttendanceBook& b, QString* e) {
                 LegendEntries legend = b.legend();
                 // The legend entry at index 1 is stored under row key "2", as the expected key
                 // shows.
                 legend[1].caption = QStringLiteral("年休");
                 return b.storeLegend(legend, nullptr, e);
             },
             HistoryKinds::Legend, QStringLiteral("colorset"), QStringLiteral("2"), any, any},
            {"leave kind added",
             nothing,
             [](AttendanceBook& b, QString* e) {
                 LeaveKinds kinds = b.leaveKinds();
                 // A kind that did not exist has no old value, and it is keyed by its name.
                 kinds.append({0, 3, QStringLiteral("探亲假")});
                 return b.storeLeaveKinds(b.leaveKinds(), kinds, nullptr, e);
             },
             HistoryKinds::LeaveKind,
             QStringLiteral("leave_kinds"),
             QStringLiteral("探亲假"),
             {},
             any},
            {"holiday",
             nothing,
             [](AttendanceBook& b, QString* e) {
                 return b.storeHolidays({{Day, HolidayKind::DayOff, QStringLiteral("厂庆")}}, e);
             },
             HistoryKinds::Holiday,
             QStringLiteral("holidays"),
             QStringLiteral("2026-11-03"),
             {},
             any},
            {"weekend", nothing, [](AttendanceBook& b, QString* e) { return b.storeWeekend({7}, e); },
             HistoryKinds::Holiday, QStringLiteral("options"), WeekendOption, QStringLiteral("6,7"),
             QStringLiteral("7")},
            {"punch rules",
             nothing,
             [](AttendanceBook& b, QString* e) {
                 PunchRules rules = b.punchRules();
                 rules.graceMinutes = 10;
                 return b.storePunchRules(rules, e);
             },
             HistoryKinds::Setting,
             QStringLiteral("options"),
             QStringLiteral("punch_rules"),
             {},
             any},
            {"leave rules",
             nothing,
             [](AttendanceBook& b, QString* e) {
                 LeaveRules rules = b.leaveRules();
                 rules.bankExpiryMonths = 6;
                 return b.storeLeaveRules(rules, e);
             },
             HistoryKinds::Setting,
             QStringLiteral("options"),
             QStringLiteral("leave_rules"),
             {},
             any},
            {"welcome", nothing,
             [](AttendanceBook& b, QString* e) {
                 WelcomeSettings settings = b.welcome();
                 settings.text = QStringLiteral("欢迎");
                 return b.storeWelcome(b.welcome(), settings, nullptr, e);
             },
             HistoryKinds::Setting, QStringLiteral("otherss"), QStringLiteral("welcome"), any, any},
            {"password",
             nothing,
             [](AttendanceBook& b, QString* e) {
                 return b.storeCredential(QStringLiteral("secret-hash"), e);
             },
             HistoryKinds::Password,
             QStringLiteral("passset"),
             QStringLiteral("password"),
             {},
             QStringLiteral("changed")},
        };
        // Each row name is the engine's name, a space and the case's name.
        addEngines([&](const QByteArray& engineName, StoreEngine engine) {
            for (const Case& c : cases)
                QTest::newRow((engineName + ' ' + c.name).constData())
                    << engine << c.prepare << c.change << c.kind << c.table << c.key << c.oldValue
                    << c.newValue;
        });
    }
    void everyKindOfChangeLeavesItsRow()
    {
        QFETCH(StoreEngine, engine);
        QFETCH(Change, prepare);
        QFETCH(Change, change);
        // Every row gets a fresh book, so counts start from a known state.
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QVERIFY(book.load(nullptr));
        // The actor is set before any change, so prepare's rows and the tested change are both
        // stamped with Clerk.
        book.setHistoryActor(Clerk);
        QString error;
        QVERIFY2(prepare(book, &error), qPrintable(error));
        // Counting after prepare means only the tested change's rows are compared.
        const qint64 before = rowCount(store);
        QVERIFY2(change(book, &error), qPrintable(error));
        // One row per changed item: the first change of the employees also stores the name a new
        // book holds unstored.
        QFETCH(QString, kind);
        // On an empty history, adding the first employee also writes a row for the name the new
        // book held without storing it. Then more than one row appears.
        if (kind == HistoryKinds::Employee && before == 0)
            QVERIFY(rowCount(store) > before);
        else
            QCOMPARE(rowCount(store), before + 1);

        const HistoryEntry entry = newest(book);
        QCOMPARE(entry.change.kind, kind);
        QTEST(entry.change.table, "table");
        QTEST(entry.change.key, "key");
        QCOMPARE(entry.account, Clerk.account);
        QCOMPARE(entry.computer, Clerk.computer);
        // The timestamp must be within two minutes of now in UTC.
        QVERIFY(qAbs(entry.at.secsTo(QDateTime::currentDateTimeUtc())) < 120);
        const auto matches = [](const QString& value, const QString& expected) {
            // "*" accepts any non-empty value. Any other expectation, the empty one included, must
            // match exactly.
            return expected == QLatin1String("*") ? !value.isEmpty() : value == expected;
        };
        QFETCH(QString, oldValue);
        QFETCH(QString, newValue);
        QVERIFY2(matches(entry.change.oldValue, oldValue), qPrintable(entry.change.oldValue));
        QVERIFY2(matches(entry.change.newValue, newValue), qPrintable(entry.change.newValue));
        QVERIFY(!entry.change.newValue.contains(QStringLiteral("secret")));
    }

    void dayValueTextRoundTrips_data()
    {
        QTest::addColumn<DayState>("state");
        QTest::newRow("none") << DayState{};
        QTest::newRow("kind") << DayState{{{2, 7}, std::nullopt}, {}};
        QTest::newRow("split with kinds") << DayState{{{2, 7}, HalfMark{3, 9}}, {}};
        // Status 0 with a remark still round-trips, so a cleared day keeps its remark in the text.
        QTest::newRow("cleared with remark") << DayState{{{0, 0}, std::nullopt}, QStringLiteral("只有备注")};
        QTest::newRow("awkward remark")
            << DayState{{{1, 0}, std::nullopt}, QStringLiteral("引号\"、反斜杠\\、换行\n、\t")};
    }
    void dayValueTextRoundTrips()
    {
        QFETCH(DayState, state);
        DayState read;
        // The text written for a state must read back to an equal state.
        QVERIFY(DayStateOf(DayStateText(state), &read));
        QCOMPARE(read, state);
        // A status the reader does not accept, such as 9, and text that is not JSON must both make
        // DayStateOf fail.
        QVERIFY(!DayStateOf(QStringLiteral("{\"s\":9}"), &read));
        QVERIFY(!DayStateOf(QStringLiteral("not json"), &read));
    }

    void batchRecordsOnlyTheDaysItChanges_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        addEngines(
            [](const QByteArray& name, StoreEngine engine) { QTest::newRow(name.constData()) << engine; });
    }
    void batchRecordsOnlyTheDaysItChanges()
    {
        QFETCH(StoreEngine, engine);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QString error;
        // Zhang's Day already holds status 3 before the batch.
        QVERIFY2(addZhang(book, &error) && markDay(book, 3, &error), qPrintable(error));
        const qint64 before = rowCount(store);
        // The stored day again (no change), a new day written twice (one row: first old, last new).
        QVERIFY2(book.setDays({{Zhang, Day, 3, std::nullopt},
                               {Zhang, Day.addDays(1), 2, std::nullopt},
                               {Zhang, Day.addDays(1), 5, QStringLiteral("加班")}},
                              &error),
                 qPrintable(error));
        QCOMPARE(rowCount(store), before + 1);
        QVector<HistoryEntry> entries;
        QVERIFY(book.readDayHistory(Zhang, Day.addDays(1), &entries, &error));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().change.oldValue, QString());
        QCOMPARE(entries.first().change.newValue, QStringLiteral("{\"s\":5,\"r\":\"加班\"}"));
        QVERIFY(book.readDayHistory(Zhang, Day, &entries, &error));
        // Day keeps only the row from the first mark, because rewriting it unchanged wrote
        // nothing.
        QCOMPARE(entries.size(), 1); // only the first mark
    }

    void failedWriteKeepsNeitherChangeNorRow_data() { batchRecordsOnlyTheDaysItChanges_data(); }
    void failedWriteKeepsNeitherChangeNorRow()
    {
        QFETCH(StoreEngine, engine);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QString error;
        QVERIFY2(addZhang(book, &error), qPrintable(error));
        const QString refused = QStringLiteral("李四");
        // From here on, any insert of a day for 李四 fails halfway through a batch.
        QVERIFY(refuseDaysOf(store, refused));
        const qint64 before = rowCount(store);
        // Zhang's day comes first in the batch and 李四's second, so the refusal hits after one day
        // was already written.
        QVERIFY(!book.setDays({{Zhang, Day, 3, std::nullopt}, {refused, Day, 3, std::nullopt}}, &error));
        QCOMPARE(rowCount(store), before);
        // Zhang's day is gone too, so the whole batch, its history rows included, was rolled back
        // together.
        QCOMPARE(store.column(QStringLiteral("SELECT count(*) FROM who")), QStringList{QStringLiteral("0")});

        // The other way round: a history that cannot be written keeps the day from being stored.
        QVERIFY(store.exec(QStringLiteral("ALTER TABLE history RENAME TO history_gone")));
        QVERIFY(!markDay(book, 3, &error));
        // A failed history write takes the day with it, so day and row are written in one
        // transaction.
        QCOMPARE(store.column(QStringLiteral("SELECT count(*) FROM who")), QStringList{QStringLiteral("0")});
    }

    void purgeRecordsItself_data() { batchRecordsOnlyTheDaysItChanges_data(); }
    void purgeRecordsItself()
    {
        QFETCH(StoreEngine, engine);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QString error;
        QVERIFY2(addZhang(book, &error) && markDay(book, 3, &error), qPrintable(error));
        const qint64 recent = rowCount(store);
        // Two rows stamped years back are added directly, so the purge has something to remove
        // while the recent rows stay.
        for (const QString& at :
             {QStringLiteral("2019-05-01T08:00:00.000Z"), QStringLiteral("2020-01-01T08:00:00.000Z")})
            QVERIFY(
                store.exec(QStringLiteral("INSERT INTO history (at, account, kind, tbl, row_key) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                           {at, QStringLiteral("旧账户"), HistoryKinds::Day, DayTable, QStringLiteral("x")}));
        qint64 removed = 0;
        // A first argument of 0 is refused.
        QVERIFY(!book.purgeHistory(0, QDateTime::currentDateTimeUtc(), &removed, &error));
        QVERIFY2(book.purgeHistory(2, QDateTime::currentDateTimeUtc(), &removed, &error), qPrintable(error));
        // With 2, both old rows go and the recent ones stay.
        QCOMPARE(removed, 2);
        // The purge writes its own row, so the count is the recent rows plus one.
        QCOMPARE(rowCount(store), recent + 1);
        const HistoryEntry purge = newest(book);
        QCOMPARE(purge.change.kind, HistoryKinds::Purge);
        // The purge row's old value is the number of rows removed.
        QCOMPARE(purge.change.oldValue, QStringLiteral("2"));
    }

    void filteredHistoryIsPaged()
    {
        EngineBook store(StoreEngine::Sqlite, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        QString error;
        QVERIFY2(addZhang(book, &error), qPrintable(error));
        // Five days with statuses 1 to 5 give Zhang five day rows, each its own change.
        for (int n = 0; n < 5; ++n)
            QVERIFY2(book.setDays({{Zhang, Day.addDays(n), 1 + n, std::nullopt}}, &error), qPrintable(error));
        HistoryFilter days;
        days.employee = Zhang;
        days.kind = HistoryKinds::Day;
        QList<qint64> ids;
        const auto take = [&ids](const HistoryEntry& entry) {
            ids.append(entry.id);
            return true;
        };
        // A start of 0 reads from the newest; the limit of 3 takes three rows.
        QVERIFY(book.readHistory(days, 0, 3, take, &error));
        QCOMPARE(ids.size(), 3);
        // Starting after the last id read continues with older rows. Only two are left, making
        // five in all.
        QVERIFY(book.readHistory(days, ids.last(), 3, take, &error));
        QCOMPARE(ids.size(), 5);
        // The ids, read back to front, are ascending, so the pages came newest first with no
        // overlap.
        QVERIFY(std::is_sorted(ids.rbegin(), ids.rend()));
        // No row was written by this account, so adding it to the filter matches nothing.
        days.account = QStringLiteral("别人");
        ids.clear();
        QVERIFY(book.readHistory(days, 0, 0, take, &error));
        QVERIFY(ids.isEmpty());
    }

    // A renamed employee's days move to the new name: each day that leaves a name or joins one has
    // its row, in the rename's transaction; a swap of two names shows nothing of how it was made.
    void renameRecordsTheMovedDays_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        QTest::addColumn<bool>("swap");
        addEngines([](const QByteArray& name, StoreEngine engine) {
            QTest::newRow((name + " rename").constData()) << engine << false;
            QTest::newRow((name + " swap").constData()) << engine << true;
        });
    }
    void renameRecordsTheMovedDays()
    {
        QFETCH(StoreEngine, engine);
        QFETCH(bool, swap);
        EngineBook store(engine, m_server);
        QVERIFY2(store.isReady(), qPrintable(store.error()));
        AttendanceBook book(store.db());
        const QString li = QStringLiteral("李四");
        const QString renamed = QStringLiteral("张小三");
        QString error;
        Employees people;
        for (const QString& name : {Zhang, li}) {
            Employee employee;
            employee.name = name;
            people.append(employee);
        }
        // Both names are stored in one change, with no day yet.
        QVERIFY2(book.changeEmployees(book.employees(), people, nullptr, &error), qPrintable(error));
        // Zhang holds Day with status 3. 李四 holds Day with 5 and a remark, and the next day with
        // 2.
        QVERIFY2(book.setDays({{Zhang, Day, 3, std::nullopt},
                               {li, Day, 5, QStringLiteral("外出")},
                               {li, Day.addDays(1), 2, std::nullopt}},
                              &error),
                 qPrintable(error));
        // The largest id before the rename separates the rename's rows from the earlier ones.
        const QString lastId = store.column(QStringLiteral("SELECT max(id) FROM history")).value(0);

        Employees changed = book.employees();
        QCOMPARE(changed.size(), 2);
        // The swap exchanges the two names. The rename gives Zhang a new name that no other
        // employee holds.
        if (swap)
            std::swap(changed[0].name, changed[1].name);
        else
            changed[0].name = renamed;
        QVERIFY2(book.changeEmployees(book.employees(), changed, nullptr, &error), qPrintable(error));

        const QString three = QStringLiteral("{\"s\":3}");
        const QString five = QStringLiteral("{\"s\":5,\"r\":\"外出\"}");
        const QString two = QStringLiteral("{\"s\":2}");
        const QString first = Day.toString(Qt::ISODate);
        const QString second = Day.addDays(1).toString(Qt::ISODate);
        // key, employee, old value, new value
        const QStringList expected =
            swap ? QStringList{QStringLiteral("张三|%1 张三 %2 %3").arg(first, three, five),
                               QStringLiteral("张三|%1 张三  %2").arg(second, two),
                               QStringLiteral("李四|%1 李四 %2 %3").arg(first, five, three),
                               QStringLiteral("李四|%1 李四 %2 ").arg(second, two)}
                 : QStringList{QStringLiteral("张三|%1 张三 %2 ").arg(first, three),
                               QStringLiteral("张小三|%1 张小三  %2").arg(first, three)};
        // COALESCE turns a missing value into empty text, which leaves the double space seen in
        // the expected lines.
        const QString rowText = QStringLiteral(
            "row_key || ' ' || employee || ' ' || COALESCE(old_value, '') || ' ' || COALESCE(new_value, '')");
        QStringList moved = store.column(
            QStringLiteral("SELECT %1 FROM history WHERE id > ? AND tbl = 'who' ORDER BY row_key")
                .arg(rowText),
            {lastId.toLongLong()});
        // Both lists are sorted in memory, so the result does not depend on how each engine's
        // ORDER BY collates the names.
        moved.sort();
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        QCOMPARE(moved, sortedExpected);
        // Every moved-day row is filed under the employee kind, as part of the rename and not as a
        // day edit.
        QCOMPARE(
            store.column(QStringLiteral("SELECT DISTINCT kind FROM history WHERE id > ? AND tbl = 'who'"),
                         {lastId.toLongLong()}),
            QStringList{HistoryKinds::Employee});

        // The day's own history under the new name shows where its value came from.
        QVector<HistoryEntry> entries;
        // The day is now found under the name that holds it: the new name after a rename, 李四 after
        // the swap.
        QVERIFY(book.readDayHistory(swap ? li : renamed, Day, &entries, &error));
        QVERIFY(!entries.isEmpty());
        // The first entry carries the value three that the day now holds.
        QCOMPARE(entries.first().change.newValue, three);
    }

    void upgradeBeginsTheHistory()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.db"));
        QVERIFY(CreateDatabaseIfMissing(path, static_cast<QString*>(nullptr)));
        {
            ScopedDatabase scoped(path);
            QVERIFY(scoped.db().open());
            QSqlError sqlError;
            // Dropping the table and stepping the version back one makes the file look like a book
            // from before the history.
            QVERIFY(RunSql(scoped.db(), QStringLiteral("DROP TABLE history"), {}, &sqlError));
            QVERIFY(RunSql(scoped.db(),
                           QStringLiteral("PRAGMA user_version = %1").arg(HistorySchemaVersion - 1), {},
                           &sqlError));
        }
        SchemaUpgradeReport report;
        StoreFailure failure;
        QVERIFY2(UpgradeAttendanceDb(path, dir.filePath(QStringLiteral("backups")),
                                     QDateTime::currentDateTime(), &report, &failure),
                 qPrintable(failure.detail));
        ScopedDatabase scoped(path);
        QVERIFY(scoped.db().open());
        QSqlQuery rows(scoped.db());
        QVERIFY(rows.exec(QStringLiteral("SELECT kind, new_value FROM history")));
        // The upgrade leaves exactly one row: an Upgrade entry whose new value is the version
        // reached.
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toString(), HistoryKinds::Upgrade);
        QCOMPARE(rows.value(1).toString(), QString::number(HistorySchemaVersion));
        QVERIFY(!rows.next());
    }

    void restoreKeepsTheReplacedHistory()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.db"));
        const QString backup = dir.filePath(QStringLiteral("backup.db"));
        QVERIFY(CreateDatabaseIfMissing(path, static_cast<QString*>(nullptr)));
        qint64 before = 0;
        {
            ScopedDatabase scoped(path);
            QVERIFY(scoped.db().open());
            AttendanceBook book(scoped.db());
            QString error;
            QVERIFY2(addZhang(book, &error) && markDay(book, 3, &error), qPrintable(error));
            // The backup is taken after the first mark (3), and the second mark (5) comes after
            // it.
            QVERIFY2(MakeBackupCopy(path, backup, &error), qPrintable(error));
            QVERIFY2(markDay(book, 5, &error), qPrintable(error));
            QSqlQuery count(scoped.db());
            QVERIFY(count.exec(CountRows) && count.next());
            before = count.value(0).toLongLong();
        }
        QString error;
        // The restore replaces the data, while the history rows written since the backup are kept.
        QVERIFY2(RestoreKeepingHistory(backup, path, Clerk, &error), qPrintable(error));
        ScopedDatabase scoped(path);
        QVERIFY(scoped.db().open());
        AttendanceBook book(scoped.db());
        DayValue value;
        QVERIFY(book.readDay(Zhang, Day, &value, &error));
        // The day holds the backup's value, 3, not the later 5.
        QCOMPARE(value.statusText, QStringLiteral("3")); // the backup's day
        QVector<HistoryEntry> entries;
        QVERIFY(book.readDayHistory(Zhang, Day, &entries, &error));
        QCOMPARE(entries.size(), 2); // both marks, the one after the backup too
        const HistoryEntry restore = newest(book);
        QCOMPARE(restore.change.kind, HistoryKinds::Restore);
        QCOMPARE(restore.account, Clerk.account);
        QSqlQuery count(scoped.db());
        QVERIFY(count.exec(CountRows) && count.next());
        // The only new row is the restore's own.
        QCOMPARE(count.value(0).toLongLong(), before + 1);
        // No ".restoring" working file may remain once the restore has finished.
        QVERIFY(!QFile::exists(path + QStringLiteral(".restoring")));
    }

    // A backup older than the history gets the current book's history with the restore, and its
    // upgrade on opening keeps it (and says so after the restore's row).
    void restoreOfAnOlderBackupKeepsTheHistory()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.db"));
        const QString backup = dir.filePath(QStringLiteral("backup.db"));
        QVERIFY(CreateDatabaseIfMissing(path, static_cast<QString*>(nullptr)));
        QString error;
        QVERIFY2(MakeBackupCopy(path, backup, &error), qPrintable(error));
        {
            ScopedDatabase older(backup);
            QVERIFY(older.db().open());
            QSqlError sqlError;
            // The backup is turned into an older book: no history table, a day with status 2 and a
            // version one below the history's.
            QVERIFY(RunSql(older.db(), QStringLiteral("DROP TABLE history"), {}, &sqlError));
            QVERIFY(RunSql(older.db(),
                           QStringLiteral("INSERT INTO who (myname, mydate, myinfo) VALUES (?, ?, '2')"),
                           {Zhang, DateKeyOf(Day)}, &sqlError));
            QVERIFY(RunSql(older.db(),
                           QStringLiteral("PRAGMA user_version = %1").arg(HistorySchemaVersion - 1), {},
                           &sqlError));
        }
        qint64 before = 0;
        {
            ScopedDatabase scoped(path);
            QVERIFY(scoped.db().open());
            AttendanceBook book(scoped.db());
            // The current book writes marks 3 and 5, which are the history the restore must carry
            // over.
            QVERIFY2(addZhang(book, &error) && markDay(book, 3, &error) && markDay(book, 5, &error),
                     qPrintable(error));
            QSqlQuery count(scoped.db());
            QVERIFY(count.exec(CountRows) && count.next());
            before = count.value(0).toLongLong();
        }
        QVERIFY2(RestoreKeepingHistory(backup, path, Clerk, &error), qPrintable(error));
        SchemaUpgradeReport report;
        StoreFailure failure;
        QVERIFY2(UpgradeAttendanceDb(path, dir.filePath(QStringLiteral("backups")),
                                     QDateTime::currentDateTime(), &report, &failure),
                 qPrintable(failure.detail));
        // The restored file still has the older version, so the upgrade runs from it and must keep
        // the history carried in.
        QCOMPARE(report.fromVersion, HistorySchemaVersion - 1);

        ScopedDatabase scoped(path);
        QVERIFY(scoped.db().open());
        AttendanceBook book(scoped.db());
        DayValue value;
        QVERIFY(book.readDay(Zhang, Day, &value, &error));
        QCOMPARE(value.statusText, QStringLiteral("2")); // the backup's day
        QVector<HistoryEntry> entries;
        QVERIFY(book.readDayHistory(Zhang, Day, &entries, &error));
        QCOMPARE(entries.size(), 2); // both marks made before the restore
        QStringList kinds;
        QVERIFY(book.readHistory(
            {}, 0, 2,
            [&kinds](const HistoryEntry& entry) {
                kinds.append(entry.change.kind);
                return true;
            },
            &error));
        // Newest first: the Upgrade row comes before the Restore row, so the upgrade was recorded
        // after the restore.
        QCOMPARE(kinds, (QStringList{HistoryKinds::Upgrade, HistoryKinds::Restore}));
        QSqlQuery count(scoped.db());
        QVERIFY(count.exec(CountRows) && count.next());
        // Exactly two rows were added: the restore and the upgrade.
        QCOMPARE(count.value(0).toLongLong(), before + 2);
    }

    void migrationCopiesTheHistory()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.db"));
        QVERIFY(CreateDatabaseIfMissing(path, static_cast<QString*>(nullptr)));
        ScopedDatabase scoped(path);
        QVERIFY(scoped.db().open());
        AttendanceBook book(scoped.db());
        QString error;
        QVERIFY2(addZhang(book, &error) && markDay(book, 3, &error), qPrintable(error));
        QVERIFY2(m_server.createDatabase(QStringLiteral("history_migration"), &error), qPrintable(error));
        ServerSession server(m_server.address(QStringLiteral("history_migration")));
        QSqlError sqlError;
        QVERIFY2(server.open(&sqlError), qPrintable(sqlError.text()));
        CopyReport report;
        // The migration copies the history along with the data and records itself under Clerk.
        QVERIFY2(MigrateToServer(scoped.db(), server.db(), Clerk, {}, &report, &error), qPrintable(error));
        AttendanceBook onServer(server.db());
        QVector<HistoryEntry> entries;
        QVERIFY(onServer.readDayHistory(Zhang, Day, &entries, &error));
        // The copied mark is the only entry for the day on the server.
        QCOMPARE(entries.size(), 1);
        const HistoryEntry toServer = newest(onServer);
        QCOMPARE(toServer.change.kind, HistoryKinds::Migration);
        QCOMPARE(toServer.account, Clerk.account); // the account logged in, not the default one
        QCOMPARE(toServer.computer, Clerk.computer);
        // The server's numbering goes on after the copied rows.
        QVERIFY2(onServer.setDays({{Zhang, Day, 5, std::nullopt}}, &error), qPrintable(error));
        QVERIFY(onServer.readDayHistory(Zhang, Day, &entries, &error));
        // The new mark is listed with the copied one, so server ids continue after the copied rows
        // instead of clashing with them.
        QCOMPARE(entries.size(), 2);

        // And back to a file, by another account.
        const HistoryActor other{QStringLiteral("小李"), QStringLiteral("财务电脑")};
        const QString exported = dir.filePath(QStringLiteral("exported.db"));
        // Exporting the server's book to a file copies its history again and stamps the new row
        // with the other actor.
        QVERIFY2(ExportServerBook(server.db(), exported, other, {}, &report, &error), qPrintable(error));
        ScopedDatabase file(exported);
        QVERIFY(file.db().open());
        AttendanceBook fromServer(file.db());
        QVERIFY(fromServer.readDayHistory(Zhang, Day, &entries, &error));
        // Both marks, the copied one and the one made on the server, reach the file.
        QCOMPARE(entries.size(), 2);
        const HistoryEntry toFile = newest(fromServer);
        QCOMPARE(toFile.change.kind, HistoryKinds::Migration);
        QCOMPARE(toFile.account, other.account);
        QCOMPARE(toFile.computer, other.computer);
    }
};

QTEST_GUILESS_MAIN(BookHistoryTest)
#include "BookHistoryTest.moc"
