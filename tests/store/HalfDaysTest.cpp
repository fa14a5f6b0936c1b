// Kinds of leave and half days on both engines: how a day stores them (and what an older reader
// still sees in `myinfo`), the kinds kept through the book, the report's counts in halves and the
// upgrade of a book of the schema before them.

#include "calendar/DayRecords.h"
#include "legend/LeaveKindStore.h"
#include "model/AttendanceBook.h"
#include "model/SheetMonth.h"
#include "stats/ReportPage.h"
#include "stats/ReportQuery.h"
#include "store/AttendanceDb.h"
#include "store/DateText.h"
#include "store/DayStore.h"
#include "store/SchemaSteps.h"
#include "store/ServerSchema.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

Q_DECLARE_METATYPE(vantrel::StoreEngine)

namespace
{

const QString Name = QStringLiteral("小张");
const QDate Day(2015, 3, 5);
const QDate Other(2015, 3, 6);
constexpr int Rest = 2;  // 休假
constexpr int Leave = 3; // 请假

// The stored columns of a day as plain SQL reads them: myinfo|kind|pm_info|pm_kind|beizhu.
const QString DayColumns = QStringLiteral(
    "SELECT coalesce(myinfo, '<NULL>') || '|' || coalesce(CAST(kind AS TEXT), '-') || '|' || "
    "coalesce(pm_info, '-') || '|' || coalesce(CAST(pm_kind AS TEXT), '-') || '|' || coalesce(beizhu, '-') "
    "FROM who WHERE myname = ? AND mydate = ?");

QStringList kindNames(const LeaveKinds& kinds)
{
    QStringList names;
    for (const LeaveKind& kind : kinds)
        names.append(QStringLiteral("%1:%2").arg(kind.category).arg(kind.name));
    return names;
}

} // namespace

class HalfDaysTest : public QObject
{
    Q_OBJECT
private:
    PgServer m_server;
    std::unique_ptr<EngineBook> m_store;

    static void engineRows()
    {
        QTest::addColumn<StoreEngine>("engine");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(EngineName(engine)) << engine;
    }
    QSqlDatabase db() { return m_store->db(); }
    QString stored(const QDate& day) { return m_store->column(DayColumns, {Name, DateKeyOf(day)}).value(0); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }
    void init()
    {
        const QByteArray tag = QTest::currentDataTag();
        const StoreEngine engine =
            tag == EngineName(StoreEngine::Postgres) ? StoreEngine::Postgres : StoreEngine::Sqlite;
        m_store = std::make_unique<EngineBook>(engine, m_server);
        QVERIFY2(m_store->isReady(), qPrintable(m_store->error()));
    }
    void cleanup() { m_store.reset(); }

    // Each write in turn, alone (updated in place where the engine does) and in a batch with
    // another day; the morning's or whole day's category stays in `myinfo`.
    void daysKeepKindsAndHalves_data() { engineRows(); }
    void daysKeepKindsAndHalves()
    {
        const struct {
            const char* what;
            DayChange change;
            QString columns;
            DayMark mark;
        } steps[] = {
            {"whole day with a kind",
             {Name, Day, Rest, std::nullopt, 1},
             "2|1|-|-|-",
             {{Rest, 1}, std::nullopt}},
            {"split day",
             {Name, Day, Rest, std::nullopt, 1, HalfMark{Leave, 7}},
             "2|1|3|7|-",
             {{Rest, 1}, HalfMark{Leave, 7}}},
            {"remark alone keeps the halves",
             {Name, Day, std::nullopt, QStringLiteral("半天")},
             "2|1|3|7|半天",
             {{Rest, 1}, HalfMark{Leave, 7}}},
            {"afternoon alone",
             {Name, Day, 0, std::nullopt, 0, HalfMark{Leave, 6}},
             "0|-|3|6|半天",
             {{0, 0}, HalfMark{Leave, 6}}},
            {"whole day un-splits", {Name, Day, 1, std::nullopt}, "1|-|-|-|半天", {{1, 0}, std::nullopt}},
        };
        for (const bool batch : {false, true}) {
            for (const auto& step : steps) {
                QVector<DayChange> changes{step.change};
                if (batch)
                    changes.append({Name, Other, 4, std::nullopt});
                QString error;
                QVERIFY2(StoreDayChanges(db(), changes, &error), qPrintable(error));
                QCOMPARE(stored(Day), step.columns);
                QVector<DayValue> values;
                QVERIFY(ReadDayValues(db(), {Name}, Day, Day, &values, &error));
                QCOMPARE(values.value(0).mark(), step.mark);
                QVector<StoredDay> days;
                QVERIFY(ReadMonthRecords(db(), Name, {DateKeyOf(Day)}, &days, &error));
                QCOMPARE(days.value(0).mark(), step.mark);
            }
            QVERIFY(StoreDayChanges(db(), {{Name, Day, 0, QString()}}, static_cast<QString*>(nullptr)));
        }
        // A half of an unknown category is refused; nothing is stored.
        QString error;
        QVERIFY(!StoreDayChanges(db(), {{Name, Day, 2, std::nullopt, 0, HalfMark{9, 0}}}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(stored(Day), QStringLiteral("0|-|-|-|-"));
    }

    // The kinds a new book starts with, changed through the book as the legend is.
    void leaveKindsThroughTheBook_data() { engineRows(); }
    void leaveKindsThroughTheBook()
    {
        AttendanceBook book(db());
        QString error;
        QVERIFY2(book.load(&error), qPrintable(error));
        const LeaveKinds first = book.leaveKinds();
        QCOMPARE(kindNames(first),
                 (QStringList{"2:年假", "2:调休", "2:婚假", "2:产假", "2:丧假", "3:事假", "3:病假"}));
        QCOMPARE(KindMark(first.first().name), QStringLiteral("年"));

        // Renamed, reordered, one added, one removed; a name may pass to another kind.
        LeaveKinds changed = {{first[1].id, Rest, QStringLiteral("年假")},
                              {first[0].id, Rest, QStringLiteral("调休")},
                              {0, Rest, QStringLiteral(" 陪产假 ")},
                              {first[5].id, Leave, QStringLiteral("事假")},
                              {first[6].id, Leave, QStringLiteral("病假")}};
        QSignalSpy told(&book, &AttendanceBook::leaveKindsChanged);
        bool conflict = true;
        QVERIFY2(book.storeLeaveKinds(first, changed, &conflict, &error), qPrintable(error));
        QVERIFY(!conflict);
        QCOMPARE(told.size(), 1);
        QCOMPARE(kindNames(book.leaveKinds()),
                 (QStringList{"2:年假", "2:调休", "2:陪产假", "3:事假", "3:病假"}));
        QCOMPARE(book.leaveKinds().first().id, first[1].id);

        // Refused, nothing stored: an editor that started from the kinds before; a duplicate name;
        // removing a kind a half day records.
        const LeaveKinds now = book.leaveKinds();
        QVERIFY(StoreDayChanges(db(), {{Name, Day, Rest, std::nullopt, 0, HalfMark{Leave, now[4].id}}},
                                static_cast<QString*>(nullptr)));
        const struct {
            const char* what;
            LeaveKinds expected;
            LeaveKinds kinds;
            bool conflict;
        } refused[] = {
            {"changed elsewhere", first, now.mid(0, 4), true},
            {"duplicate", now, now + LeaveKinds{{0, Leave, QStringLiteral("事假")}}, false},
            {"in use", now, now.mid(0, 4), false},
        };
        for (const auto& c : refused) {
            error.clear();
            QVERIFY2(!book.storeLeaveKinds(c.expected, c.kinds, &conflict, &error), c.what);
            QCOMPARE(conflict, c.conflict);
            QVERIFY2(!error.isEmpty(), c.what);
            QCOMPARE(book.leaveKinds(), now);
        }
        QVERIFY(error.contains(QStringLiteral("病假")));
    }

    // Halves count 0.5 in the report, each kind beside its category; the first screen of every
    // record counts as the whole list does.
    void reportCountsHalves_data() { engineRows(); }
    void reportCountsHalves()
    {
        const QVector<DayChange> days = {
            {Name, QDate(2015, 3, 2), Rest, std::nullopt, 1},
            {Name, QDate(2015, 3, 3), Rest, std::nullopt, 1, HalfMark{Leave, 7}},
            {Name, QDate(2015, 3, 4), 1, std::nullopt, 0, HalfMark{Rest, 2}},
            {Name, QDate(2015, 3, 5), 1, std::nullopt},
        };
        QVERIFY(StoreDayChanges(db(), days, static_cast<QString*>(nullptr)));
        const ReportQueryResult whole = QueryReportAllRecords(db(), Name);
        const ReportQueryResult start = QueryReportAllRecordsStart(db(), Name, 1);
        const ReportQueryResult range =
            QueryReportForRange(db(), Name, QDate(2015, 3, 1), QDate(2015, 3, 31));
        for (const ReportQueryResult* result : {&whole, &start, &range}) {
            QVERIFY2(result->ok, qPrintable(result->error));
            QCOMPARE(result->model.halvesOf(1), 3);
            QCOMPARE(result->model.halvesOf(Rest), 4);
            QCOMPARE(result->model.halvesOf(Leave), 1);
            QCOMPARE(result->model.kindHalves, (QMap<int, int>{{1, 3}, {2, 1}, {7, 1}}));
        }
        QCOMPARE(start.model.dayCount, 4);
        const QString page = BuildReportPage(
            whole.model, Name, {"正常上班", "休假", "请假", "缺勤", "代班", "普通加班", "节日加班", "迟到"});
        QVERIFY(page.contains(QStringLiteral("上午休假 下午请假")));
        QVERIFY(page.contains(QStringLiteral("<font color=red>1.5</font>")));
    }

    // A book of the schema before keeps its days (and `myinfo`) and gets the columns and the
    // default kinds; the server's notifications tell of the kinds too.
    void olderBookIsUpgraded_data() { engineRows(); }
    void olderBookIsUpgraded()
    {
        QFETCH(StoreEngine, engine);
        for (const QString& sql : SchemaBeforeHalfDaysSql(engine))
            QVERIFY2(m_store->exec(sql), qPrintable(sql));
        QVERIFY(m_store->exec(engine == StoreEngine::Postgres
                                  ? QStringLiteral("UPDATE schema_version SET version = 7")
                                  : QStringLiteral("PRAGMA user_version = 7")));
        QVERIFY(m_store->exec(
            QStringLiteral("INSERT INTO who (myname, mydate, myinfo, mytime) VALUES (?, ?, ?, ?)"),
            {Name, DateKeyOf(Day), QStringLiteral("3"), QStringLiteral("2015-03-05 00:00:00")}));
        // Read as it is, the older book shows its days without halves and has no kinds.
        QVERIFY(!KeepsHalfDays(db()) || engine == StoreEngine::Postgres);
        if (engine == StoreEngine::Sqlite) {
            QVector<DayValue> values;
            QString error;
            QVERIFY2(ReadDayValues(db(), {Name}, Day, Day, &values, &error), qPrintable(error));
            QCOMPARE(values.value(0).mark(), (DayMark{{Leave, 0}, std::nullopt}));
            LeaveKinds kinds;
            QVERIFY(ReadLeaveKinds(db(), &kinds, &error) && kinds.isEmpty());
        }
        StoreFailure failure;
        QVERIFY2(engine == StoreEngine::Postgres
                     ? PrepareServerSchema(db(), &failure)
                     : RunSchemaStep(db(), HalfDaySchemaVersion, nullptr, &failure),
                 qPrintable(failure.detail));
        QCOMPARE(stored(Day), QStringLiteral("3|-|-|-|-"));
        QCOMPARE(m_store->column(QStringLiteral("SELECT count(*) FROM leave_kinds")), QStringList{"7"});
        if (engine == StoreEngine::Postgres)
            QCOMPARE(m_store->column(QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = ?"),
                                     {QStringLiteral("leave_kinds_changes")}),
                     QStringList{"1"});
    }
};

QTEST_GUILESS_MAIN(HalfDaysTest)
#include "HalfDaysTest.moc"
