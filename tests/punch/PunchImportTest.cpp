// A punch import planned and applied on a real book of either engine: the same file twice changes
// nothing, an overlapping file adds only its new punches, a person matched once keeps the match as
// 考勤号, a day recorded by hand is kept, and a failed write stores nothing; the undo of an import
// puts back only the days still as it left them; a mark the rules no longer give is cleared; a night
// shift's end on the file's first day marks the day before. Then the forms of file told from their
// bytes.

#include "punch/PunchImport.h"
#include "model/AttendanceBook.h"
#include "punch/PunchImportEdit.h"
#include "store/AttendanceDb.h"
#include "store/EmployeeStore.h"
#include "store/ServerSchema.h"
#include "store/StoreEngine.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"
#include "support/StoreFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

Q_DECLARE_METATYPE(vantrel::StoreEngine)

namespace
{

// Monday 2 to Wednesday 4 November 2026.
const QDate Monday(2026, 11, 2);
const QDate Tuesday(2026, 11, 3);
const QDate Wednesday(2026, 11, 4);
constexpr int OnTime = 1;
constexpr int Leave = 3;
constexpr int Late = 8;

// 甲 (考勤号 1) on Monday and Tuesday, 乙 (工号 002) on Tuesday.
const QByteArray FileA = "1\t2026-11-02 08:58:00\t0\t1\n"
                         "1\t2026-11-02 18:02:00\t1\t1\n"
                         "002\t2026-11-03 08:55:00\t0\t1\n"
                         "1\t2026-11-03 08:57:00\t0\t1\n"
                         "002\t2026-11-03 18:10:00\t1\t1\n"
                         "1\t2026-11-03 18:05:00\t1\t1\n"
                         "1\t2026-11-03 18:05:00\t1\t1\n"; // twice: collapses
// 甲 on Tuesday (as in FileA) and Wednesday.
const QByteArray FileB = "1\t2026-11-03 08:57:00\t0\t1\n"
                         "1\t2026-11-03 18:05:00\t1\t1\n"
                         "1\t2026-11-04 18:01:00\t1\t1\n"
                         "1\t2026-11-04 08:59:00\t0\t1\n";
// 甲 arrives for a night shift on Monday evening.
const QByteArray FileEvening = "1\t2026-11-02 20:00:00\t0\t1\n";
// 甲 ends the night shift early on Tuesday, then works the day; 乙 works Tuesday.
const QByteArray FileNightEnd = "1\t2026-11-03 02:10:00\t1\t1\n"
                                "002\t2026-11-03 08:55:00\t0\t1\n"
                                "002\t2026-11-03 18:10:00\t1\t1\n";
// Someone the book does not know, on Monday.
const QByteArray FileUnknown = "77\t2026-11-02 08:50:00\t0\t1\n"
                               "77\t2026-11-02 18:00:00\t1\t1\n";

Employee person(const QString& name, const QString& staff, const QString& clock)
{
    Employee employee;
    employee.name = name;
    employee.staffNumber = staff;
    employee.clockNumber = clock;
    employee.hired = QDate(2020, 1, 1);
    return employee;
}

} // namespace

class PunchImportTest : public QObject
{
    Q_OBJECT
private:
    PgServer m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<EngineBook> m_store;
    std::unique_ptr<AttendanceBook> m_book;

    static void engineRows()
    {
        QTest::addColumn<StoreEngine>("engine");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(EngineName(engine)) << engine;
    }

    // The punches of `bytes` read as the file `name`.
    std::pair<PunchFile, PunchSource> read(const QByteArray& bytes, const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        file.close();
        PunchFile punches;
        PunchSource source;
        QString error;
        if (!ReadAnyPunchFile(path, &punches, &source, &error))
            qWarning("%s", qPrintable(error));
        return {punches, source};
    }

    PunchImportPlan plan(const QByteArray& bytes, const QHash<QString, qint64>& matches = {},
                         const PunchRules& rules = {})
    {
        const auto [file, source] = read(bytes, QStringLiteral("1_attlog.dat"));
        PunchImportPlan made;
        QString error;
        if (!PlanPunchImport(*m_book, file, source, rules, matches, &made, &error))
            qWarning("%s", qPrintable(error));
        return made;
    }

    bool apply(const PunchImportPlan& plan, const QHash<QString, qint64>& matches = {})
    {
        QString error;
        const bool applied = ApplyPunchImport(*m_book, plan, matches, &error);
        if (!applied)
            qWarning("%s", qPrintable(error));
        return applied;
    }

    QString count(const QString& table)
    {
        return m_store->column(QStringLiteral("SELECT count(*) FROM %1").arg(table)).value(0);
    }

    DayValue day(const QString& employee, const QDate& date)
    {
        DayValue value;
        QString error;
        if (!m_book->readDay(employee, date, &value, &error))
            qWarning("%s", qPrintable(error));
        return value;
    }

    qint64 idOf(const QString& name)
    {
        for (const Employee& employee : m_book->employees()) {
            if (employee.name == name)
                return employee.id;
        }
        return 0;
    }

    // The days of `plan` as "name MM-dd status", " kept" after a day not applied.
    static QStringList daysOf(const PunchImportPlan& plan)
    {
        QStringList days;
        for (const ProposedDay& day : plan.days)
            days.append(QStringLiteral("%1 %2 %3%4")
                            .arg(day.employee, day.day.toString(QStringLiteral("MM-dd")))
                            .arg(day.status)
                            .arg(day.apply ? QString() : QStringLiteral(" kept")));
        return days;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    // A case whose tag starts with an engine's name gets a new book on that engine, with three
    // employees.
    void init()
    {
        const QByteArray tag = QTest::currentDataTag();
        const bool sqlite = tag.startsWith(EngineName(StoreEngine::Sqlite));
        if (!sqlite && !tag.startsWith(EngineName(StoreEngine::Postgres)))
            return;
        const StoreEngine engine = sqlite ? StoreEngine::Sqlite : StoreEngine::Postgres;
        m_store = std::make_unique<EngineBook>(engine, m_server);
        QVERIFY2(m_store->isReady(), qPrintable(m_store->error()));
        QString error;
        bool conflict = false;
        Employees stored;
        QVERIFY2(ReadEmployees(m_store->db(), &stored, &error), qPrintable(error));
        const Employees employees = {person(QStringLiteral("甲"), QStringLiteral("001"), QStringLiteral("1")),
                                     person(QStringLiteral("乙"), QStringLiteral("002"), {}),
                                     person(QStringLiteral("丙"), {}, {})};
        QVERIFY2(
            StoreEmployeeChange(m_store->db(), {stored, employees}, QDate(2026, 11, 1), &conflict, &error),
            qPrintable(error));
        m_book = std::make_unique<AttendanceBook>(m_store->db());
        QVERIFY2(m_book->load(&error), qPrintable(error));
    }

    void cleanup()
    {
        m_book.reset();
        m_store.reset();
    }

    // The punch tables come with an upgrade of a server's book of the version before them (the
    // file's upgrade is SchemaStepsTest's).
    void serverBookIsUpgraded()
    {
        EngineBook server(StoreEngine::Postgres, m_server);
        QVERIFY2(server.isReady(), qPrintable(server.error()));
        for (const QString& sql : SchemaBeforeHalfDaysSql(StoreEngine::Postgres))
            QVERIFY2(server.exec(sql), qPrintable(sql));
        QVERIFY(server.exec(QStringLiteral("DROP TABLE punches")));
        QVERIFY(server.exec(QStringLiteral("DROP TABLE punch_marks")));
        QVERIFY(server.exec(QStringLiteral("DROP TABLE punch_sources")));
        QVERIFY(server.exec(QStringLiteral("UPDATE schema_version SET version = ?"), {6}));
        StoreFailure failure;
        QVERIFY2(PrepareServerSchema(server.db(), &failure), qPrintable(failure.detail));
        QCOMPARE(server.column(QStringLiteral("SELECT version FROM schema_version")),
                 QStringList{QString::number(AttendanceSchemaVersion)});
        QCOMPARE(server.column(QStringLiteral("SELECT count(*) FROM punches")), QStringList{"0"});
        QCOMPARE(server.column(QStringLiteral("SELECT count(*) FROM punch_marks")), QStringList{"0"});
    }

    void sameFileAgainChangesNothing_data() { engineRows(); }
    void sameFileAgainChangesNothing()
    {
        // A remark written by hand stays in front of the punch times, once.
        QString error;
        QVERIFY(
            m_book->setDays({{QStringLiteral("甲"), Tuesday, std::nullopt, QStringLiteral("外出")}}, &error));
        const PunchImportPlan first = plan(FileA);
        QCOMPARE(first.first, Monday);
        QCOMPARE(first.last, Tuesday);
        QCOMPARE(first.newPunches, 6);
        QCOMPARE(first.knownPunches, 0);
        QVERIFY(first.unknown.isEmpty());
        // 乙 did not punch on Monday, a working day the file covers.
        QCOMPARE(daysOf(first), (QStringList{"甲 11-02 1", "甲 11-03 1", "乙 11-02 4", "乙 11-03 1"}));
        QSignalSpy stored(m_book.get(), &AttendanceBook::daysStored);
        QVERIFY(apply(first));
        QCOMPARE(stored.count(), 1);
        QCOMPARE(count(QStringLiteral("punches")), QStringLiteral("6"));
        const DayValue tuesday = day(QStringLiteral("甲"), Tuesday);
        QCOMPARE(tuesday.statusText, QString::number(OnTime));
        QVERIFY2(tuesday.remark.startsWith(QStringLiteral("外出；")) && tuesday.remark.contains(u"08:57"),
                 qPrintable(tuesday.remark));

        const PunchImportPlan again = plan(FileA);
        QCOMPARE(again.newPunches, 0);
        QCOMPARE(again.knownPunches, 6);
        QVERIFY(again.days.isEmpty());
        QVERIFY(!again.changesAnything());
        QVERIFY(apply(again));
        QCOMPARE(count(QStringLiteral("punches")), QStringLiteral("6"));
        QCOMPARE(day(QStringLiteral("甲"), Tuesday).remark, tuesday.remark);
    }

    void overlappingFileAddsOnlyItsNewPunches_data() { engineRows(); }
    void overlappingFileAddsOnlyItsNewPunches()
    {
        QVERIFY(apply(plan(FileA)));
        const PunchImportPlan overlapping = plan(FileB);
        QCOMPARE(overlapping.knownPunches, 2);
        QCOMPARE(overlapping.newPunches, 2);
        QCOMPARE(daysOf(overlapping), QStringList{"甲 11-04 1"});
        QVERIFY(apply(overlapping));
        QCOMPARE(count(QStringLiteral("punches")), QStringLiteral("8"));
        QCOMPARE(m_store->column(QStringLiteral("SELECT DISTINCT s.source_name FROM punches p "
                                                "JOIN punch_sources s ON s.id = p.source_id")),
                 QStringList{"1_attlog.dat"});
        QCOMPARE(day(QStringLiteral("甲"), Wednesday).statusText, QString::number(OnTime));
    }

    void personMatchedOnceKeepsTheMatch_data() { engineRows(); }
    void personMatchedOnceKeepsTheMatch()
    {
        const PunchImportPlan unmatched = plan(FileUnknown);
        QCOMPARE(unmatched.unknown.size(), 1);
        QCOMPARE(unmatched.unknown.first().who, QStringLiteral("77"));
        QCOMPARE(unmatched.unknown.first().punches, 2);
        QVERIFY(unmatched.days.isEmpty());
        QCOMPARE(unmatched.newPunches, 0);

        const QHash<QString, qint64> matches{{QStringLiteral("77"), idOf(QStringLiteral("丙"))}};
        const PunchImportPlan matched = plan(FileUnknown, matches);
        QVERIFY(matched.unknown.isEmpty());
        QCOMPARE(daysOf(matched), QStringList{"丙 11-02 1"});
        QSignalSpy employees(m_book.get(), &AttendanceBook::employeesChanged);
        QVERIFY(apply(matched, matches));
        QCOMPARE(employees.count(), 1);
        QCOMPARE(m_store->column(QStringLiteral("SELECT clock_no FROM employees WHERE name = ?"), {"丙"}),
                 QStringList{"77"});

        // Known from now on, without being matched again.
        const PunchImportPlan later = plan(FileUnknown);
        QVERIFY(later.unknown.isEmpty());
        QCOMPARE(later.knownPunches, 2);
        QVERIFY(later.days.isEmpty());
    }

    void dayRecordedByHandIsKept_data() { engineRows(); }
    void dayRecordedByHandIsKept()
    {
        QString error;
        QVERIFY(m_book->setDays({{QStringLiteral("甲"), Monday, Leave, QStringLiteral("事假")}}, &error));
        const PunchImportPlan first = plan(FileA);
        QCOMPARE(daysOf(first), (QStringList{"甲 11-02 1 kept", "甲 11-03 1", "乙 11-02 4", "乙 11-03 1"}));
        QCOMPARE(first.conflicts(), 1);
        QCOMPARE(first.days.first().current.statusText, QString::number(Leave));
        QVERIFY(apply(first));
        QCOMPARE(day(QStringLiteral("甲"), Monday).statusText, QString::number(Leave));
        QCOMPARE(day(QStringLiteral("甲"), Monday).remark, QStringLiteral("事假"));

        // Other rules mark the days the import marked anew; the leave is still kept.
        PunchRules early;
        early.workStart = QTime(8, 30);
        early.graceMinutes = 0;
        const PunchImportPlan reruled = plan(FileA, {}, early);
        QCOMPARE(daysOf(reruled), (QStringList{"甲 11-02 8 kept", "甲 11-03 8", "乙 11-03 8"}));
        QVERIFY(!reruled.days.at(1).recordedByHand);
        QVERIFY(apply(reruled));
        QCOMPARE(day(QStringLiteral("甲"), Tuesday).statusText, QString::number(Late));
        QCOMPARE(day(QStringLiteral("甲"), Monday).statusText, QString::number(Leave));
    }

    // Undoing puts back the days still as the import left them (a day that had no record has none
    // again) and keeps the days changed since, by hand or by another PC; redoing marks again only
    // the days the undo put back.
    void undoKeepsDaysChangedSince_data() { engineRows(); }
    void undoKeepsDaysChangedSince()
    {
        QString error;
        QVERIFY(
            m_book->setDays({{QStringLiteral("甲"), Tuesday, std::nullopt, QStringLiteral("外出")}}, &error));
        const PunchImportPlan first = plan(FileA);
        QVERIFY(apply(first));
        PunchImportEdit edit(QStringLiteral("导入打卡记录"), *m_book, MarkedDays(first));
        edit.redo(); // pushed: already stored

        // 乙 Tuesday changed by hand, 乙 Monday's remark by another PC.
        QVERIFY(m_book->setDays({{QStringLiteral("乙"), Tuesday, Leave, QStringLiteral("病假")}}, &error));
        QVERIFY(
            m_store->exec(QStringLiteral("UPDATE who SET beizhu = ? WHERE myname = ? AND mydate = ?"),
                          {QStringLiteral("迟到补卡"), QStringLiteral("乙"), QStringLiteral("2026/11/02")}));
        QSignalSpy stored(m_book.get(), &AttendanceBook::daysStored);
        edit.undo();
        QVERIFY2(edit.stored(), qPrintable(edit.error()));
        QCOMPARE(edit.kept(), 2);
        QVERIFY(edit.notice().contains(QStringLiteral("有 2 天")));
        QCOMPARE(stored.count(), 1);
        QVERIFY(!day(QStringLiteral("甲"), Monday).stored);
        QCOMPARE(day(QStringLiteral("甲"), Tuesday).statusText, QStringLiteral("0"));
        QCOMPARE(day(QStringLiteral("甲"), Tuesday).remark, QStringLiteral("外出"));
        QCOMPARE(day(QStringLiteral("乙"), Tuesday).statusText, QString::number(Leave));
        QCOMPARE(day(QStringLiteral("乙"), Monday).remark, QStringLiteral("迟到补卡"));

        edit.redo();
        QVERIFY2(edit.stored(), qPrintable(edit.error()));
        QCOMPARE(edit.kept(), 2);
        QCOMPARE(day(QStringLiteral("甲"), Monday).statusText, QString::number(OnTime));
        QCOMPARE(day(QStringLiteral("甲"), Tuesday).remark, first.days.at(1).remark);
        QCOMPARE(day(QStringLiteral("乙"), Tuesday).statusText, QString::number(Leave));
    }

    // Undoing puts back a split day with its kinds that the import made a whole day, and keeps a day
    // split by hand after the import.
    void undoPutsBackHalvesAndKinds_data() { engineRows(); }
    void undoPutsBackHalvesAndKinds()
    {
        int kind = 0;
        for (const LeaveKind& leaveKind : m_book->leaveKinds())
            if (leaveKind.category == Leave && kind == 0)
                kind = leaveKind.id;
        QVERIFY(kind > 0);
        QString error;
        QVERIFY(m_book->setDays({{QStringLiteral("乙"), Monday, Leave, QString(), kind, HalfMark{OnTime, 0}}},
                                &error));
        PunchImportPlan first = plan(FileA);
        for (ProposedDay& proposed : first.days)
            proposed.apply = true; // the punches' mark taken over the day recorded by hand
        QVERIFY(apply(first));
        QVERIFY(!day(QStringLiteral("乙"), Monday).afternoon);
        PunchImportEdit edit(QStringLiteral("导入打卡记录"), *m_book, MarkedDays(first));
        edit.redo(); // pushed: already stored
        QVERIFY(m_book->setDays(
            {{QStringLiteral("甲"), Tuesday, OnTime, std::nullopt, 0, HalfMark{Leave, kind}}}, &error));

        edit.undo();
        QVERIFY2(edit.stored(), qPrintable(edit.error()));
        QCOMPARE(edit.kept(), 1);
        const DayValue restored = day(QStringLiteral("乙"), Monday);
        QCOMPARE(restored.statusText, QString::number(Leave));
        QCOMPARE(restored.kind, kind);
        QVERIFY(restored.afternoon == (HalfMark{OnTime, 0}));
        QVERIFY(day(QStringLiteral("甲"), Tuesday).afternoon == (HalfMark{Leave, kind}));
    }

    // A day an import marked that the rules no longer give a category (it became a day off) has the
    // category cleared, unless the clerk has changed it since.
    void staleMarkIsCleared_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        QTest::addColumn<bool>("changedByHand");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres}) {
            const QByteArray name = EngineName(engine);
            QTest::newRow(name) << engine << false;
            QTest::newRow(name + " changed by hand") << engine << true;
        }
    }
    void staleMarkIsCleared()
    {
        QFETCH(bool, changedByHand);
        QVERIFY(apply(plan(FileA)));
        QCOMPARE(day(QStringLiteral("乙"), Monday).statusText, QStringLiteral("4")); // absent
        QString error;
        if (changedByHand)
            QVERIFY(m_book->setDays({{QStringLiteral("乙"), Monday, Leave, std::nullopt}}, &error));
        QVERIFY2(m_book->storeHolidays({{Monday, HolidayKind::DayOff, QStringLiteral("调休")}}, &error),
                 qPrintable(error));

        const PunchImportPlan replanned = plan(FileA);
        const QStringList cleared = changedByHand ? QStringList() : QStringList{"乙 11-02 0"};
        QCOMPARE(daysOf(replanned).filter(QStringLiteral("乙 11-02")), cleared);
        QVERIFY(apply(replanned));
        QCOMPARE(day(QStringLiteral("乙"), Monday).statusText,
                 changedByHand ? QString::number(Leave) : QStringLiteral("0"));
        QVERIFY(!day(QStringLiteral("乙"), Monday).remark.contains(QStringLiteral("缺勤")) || changedByHand);
        // Cleared once: nothing more to do.
        QCOMPARE(daysOf(plan(FileA)).filter(QStringLiteral("乙 11-02")), QStringList());
    }

    // A punch before the end of night shifts on the file's first day ends the shift of the day
    // before: that day is marked from the stored punches and the new, for that employee only.
    void nightShiftBeforeTheFileIsMarked_data() { engineRows(); }
    void nightShiftBeforeTheFileIsMarked()
    {
        QVERIFY(apply(plan(FileEvening)));
        const PunchImportPlan night = plan(FileNightEnd);
        QCOMPARE(night.first, Tuesday);
        QCOMPARE(night.knownPunches, 0);
        QCOMPARE(night.newPunches, 3);
        const QStringList monday = daysOf(night).filter(QStringLiteral("11-02"));
        QCOMPARE(monday.size(), 1);
        QVERIFY(monday.first().startsWith(QStringLiteral("甲 11-02")));
        const auto found = std::find_if(night.days.cbegin(), night.days.cend(),
                                        [](const ProposedDay& d) { return d.day == Monday; });
        QVERIFY2(found->remark.contains(QStringLiteral("20:00")) &&
                     found->remark.contains(QStringLiteral("次日02:10")),
                 qPrintable(found->remark));
        QVERIFY(apply(night));
        QVERIFY(day(QStringLiteral("甲"), Monday).remark.contains(QStringLiteral("次日02:10")));

        // Without night shifts the punch is Tuesday's and Monday is left alone.
        PunchRules dayOnly;
        dayOnly.nightShiftEndsBy = QTime();
        QCOMPARE(daysOf(plan(FileNightEnd, {}, dayOnly)).filter(QStringLiteral("11-02")), QStringList());
    }

    // No day is proposed before the employee joined or after the employee left.
    void onlyEmployedDaysArePlanned_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        QTest::newRow(EngineName(StoreEngine::Sqlite)) << StoreEngine::Sqlite;
    }
    void onlyEmployedDaysArePlanned()
    {
        Employees employees = m_book->employees();
        employees[0].left = Monday;
        employees[1].hired = Tuesday;
        bool conflict = false;
        QString error;
        QVERIFY2(m_book->changeEmployees(m_book->employees(), employees, &conflict, &error),
                 qPrintable(error));
        QCOMPARE(daysOf(plan(FileA)), (QStringList{"甲 11-02 1", "乙 11-03 1"}));
    }

    void failedWriteStoresNothing_data() { engineRows(); }
    void failedWriteStoresNothing()
    {
        const QHash<QString, qint64> matches{{QStringLiteral("77"), idOf(QStringLiteral("丙"))}};
        PunchImportPlan broken = plan(FileA + FileUnknown, matches);
        QVERIFY(broken.days.size() > 1);
        broken.days.last().status = 42; // refused by the day store, after the punches were written
        const QString daysBefore = count(QStringLiteral("who"));
        QSignalSpy changed(m_book.get(), &AttendanceBook::daysChanged);
        QString error;
        QVERIFY(!ApplyPunchImport(*m_book, broken, matches, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(count(QStringLiteral("punches")), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("punch_marks")), QStringLiteral("0"));
        QCOMPARE(count(QStringLiteral("who")), daysBefore);
        QCOMPARE(m_store->column(QStringLiteral("SELECT count(*) FROM employees WHERE clock_no = ?"), {"77"}),
                 QStringList{"0"});
        // The same plan unbroken goes in whole.
        QVERIFY(apply(plan(FileA + FileUnknown, matches), matches));
        QCOMPARE(count(QStringLiteral("punches")), QStringLiteral("8"));
    }

    // A mark's remark part comes back as it was written, whatever it holds; a category that is none
    // is refused.
    void marksKeepTheirRemarks_data() { engineRows(); }
    void marksKeepTheirRemarks()
    {
        const qint64 id = idOf(QStringLiteral("甲"));
        const QStringList remarks = {QString(), QStringLiteral("08:58 / 18:02（早退 17:40，加班 1小时）"),
                                     QStringLiteral("引号\"与反斜杠\\"), QStringLiteral("换行\n制表\t"),
                                     QStringLiteral("[1,\"x\"]")};
        PunchWrite write;
        for (int n = 0; n < remarks.size(); ++n)
            write.marks.append({id, Monday.addDays(n), n % 9, remarks.at(n)});
        StoreFailure failure;
        QVERIFY2(WritePunches(m_store->db(), write, &failure), qPrintable(failure.detail));
        QHash<qint64, QHash<QDate, PunchMark>> marks;
        QString error;
        QVERIFY2(ReadPunchMarks(m_store->db(), {id}, Monday, Monday.addDays(remarks.size()), &marks, &error),
                 qPrintable(error));
        QCOMPARE(marks.value(id).size(), remarks.size());
        for (int n = 0; n < remarks.size(); ++n) {
            QCOMPARE(marks.value(id).value(Monday.addDays(n)).remark, remarks.at(n));
            QCOMPARE(marks.value(id).value(Monday.addDays(n)).status, n % 9);
        }
        write.marks = {{id, Monday, 42, QString()}};
        QVERIFY(!WritePunches(m_store->db(), write, &failure));
    }

    // Punch times and days are stored as the formats write them (written here by position).
    void storedTextsAreTheFormats_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::newRow("first second of a year") << QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        QTest::newRow("last second of a year") << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59));
        QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(8, 5, 7));
        QTest::newRow("a year in three digits") << QDateTime(QDate(999, 3, 4), QTime(10, 11, 12));
        QTest::newRow("the last year in four") << QDateTime(QDate(9999, 12, 31), QTime(12, 0));
    }
    void storedTextsAreTheFormats()
    {
        QFETCH(QDateTime, when);
        QCOMPARE(PunchTimeText(when), when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(PunchDayText(when.date()), when.date().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // The form of a punch file comes from its bytes, whatever its name.
    void readsEachForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("punches");
        QTest::newRow("attendance log") << "1_attlog.dat" << FileA << 7;
        QTest::newRow("table with a header")
            << "打卡.txt" << QByteArray("考勤号,日期,时间\n1,2026-11-02,08:58\n1,2026-11-02,18:02\n") << 2;
        QTest::newRow("terminal report") << "report.xls" << QByteArray() << -1;
        QTest::newRow("nothing of the kind") << "notes.dat" << QByteArray("一些文字\n别的内容\n") << 0;
    }
    void readsEachForm()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, punches);
        QTemporaryDir dir;
        QString path = dir.filePath(name);
        if (bytes.isEmpty()) {
            path = QStringLiteral(VANTREL_PUNCH_DATA "/") + name;
            QFile report(path);
            QVERIFY(report.open(QIODevice::ReadOnly));
            bytes = report.readAll();
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        PunchFile file;
        PunchSource source;
        QString error;
        const bool read = ReadAnyPunchFile(path, &file, &source, &error);
        QCOMPARE(read, punches != 0);
        if (!read) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QVERIFY(punches < 0 ? !file.punches.isEmpty() : file.punches.size() == punches);
        QCOMPARE(source.fileName, name);
        QCOMPARE(source.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }
};

QTEST_MAIN(PunchImportTest)

#include "PunchImportTest.moc"
