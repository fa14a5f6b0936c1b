// The employee table on both engines: the upgrade of a roster, changes of the list with the roster
// text an older version reads, renames that move the records, conflicts and refused lists.

#include "store/EmployeeStore.h"
#include "roster/RosterStore.h"
#include "store/AttendanceDb.h"
#include "store/DayStore.h"
#include "store/SchemaSteps.h"
#include "store/SqlSupport.h"
#include "support/EngineBook.h"
#include "support/PgServer.h"

#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

// Lets the engine be a QTest data column.
Q_DECLARE_METATYPE(vantrel::StoreEngine)

namespace
{

// Fixed, so leaving dates compare against the same day on every run.
const QDate Today(2015, 6, 15);

// Builds an employee with only the given fields; the hire and leave dates keep Employee's
// defaults.
Employee person(const QString& name, const QString& staffNumber = {}, const QString& department = {})
{
    Employee employee;
    employee.name = name;
    employee.staffNumber = staffNumber;
    employee.department = department;
    return employee;
}

QStringList namesOf(const Employees& employees)
{
    QStringList names;
    for (const Employee& employee : employees)
        names.append(employee.name);
    return names;
}

} // namespace

class EmployeeStoreTest : public QObject
{
    Q_OBJECT
private:
    PgServer m_server;
    std::unique_ptr<EngineBook> m_book;

    QSqlDatabase db() { return m_book->db(); }

    // One data row per engine, SQLite then Postgres, named by the engine and the optional tag.
    static void engineRows(const char* tag = nullptr)
    {
        QTest::addColumn<StoreEngine>("engine");
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres})
            QTest::newRow(tag ? qPrintable(QStringLiteral("%1 %2").arg(EngineName(engine), tag))
                              : EngineName(engine))
                << engine;
    }

    // Each test opens a new book on the chosen engine; the server behind the Postgres book is
    // shared and started once.
    void openBook(StoreEngine engine)
    {
        m_book = std::make_unique<EngineBook>(engine, m_server);
        QVERIFY2(m_book->isReady(), qPrintable(m_book->error()));
    }

    Employees stored()
    {
        Employees employees;
        QString error;
        // A failed read only warns and returns what it has, so the following comparison reports
        // the difference.
        if (!ReadEmployees(db(), &employees, &error))
            qWarning() << error;
        return employees;
    }

    QString rosterText()
    {
        QString text;
        // Errors are ignored; a failed read leaves the text empty.
        ReadRosterText(db(), &text, nullptr);
        return text;
    }

    // Stores `employees` over what is stored; false with the message.
    bool change(const Employees& employees, QString* error = nullptr, bool* conflict = nullptr)
    {
        QString ignored;
        // The list just read is given as the one the edit started from, so no conflict arises;
        // refusedChangesStoreNothing passes an older list to get one.
        return StoreEmployeeChange(db(), {stored(), employees}, Today, conflict, error ? error : &ignored);
    }

    QStringList recordsOf(const QString& name)
    {
        return m_book->column(
            QStringLiteral("SELECT mydate || ' ' || myinfo FROM who WHERE myname = ? ORDER BY mydate"),
            {name});
    }

private slots:
    void initTestCase()
    {
        QString error;
        // Every test needs the server, so failing to start it stops the whole run.
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }
    void cleanup() { m_book.reset(); }

    // Step 6 on a book whose roster text is given: one employee per distinct name, in order.
    void upgradeMakesOneEmployeePerName_data()
    {
        QTest::addColumn<StoreEngine>("engine");
        QTest::addColumn<QString>("roster");
        QTest::addColumn<QStringList>("employees");
        // Three cases for each engine: roster order kept, a repeated name made once, and an empty
        // roster giving no employees.
        for (StoreEngine engine : {StoreEngine::Sqlite, StoreEngine::Postgres}) {
            const auto row = [engine](const char* name) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(EngineName(engine), name)));
            };
            *row("order") << engine << QStringLiteral("丙\r\n甲\r\n乙\r\n") << QStringList{"丙", "甲", "乙"};
            *row("name twice") << engine << QStringLiteral("甲\r\n乙\r\n甲\r\n丙")
                               << QStringList{"甲", "乙", "丙"};
            *row("empty roster") << engine << QString() << QStringList{};
        }
    }
    void upgradeMakesOneEmployeePerName()
    {
        QFETCH(StoreEngine, engine);
        QFETCH(QString, roster);
        QFETCH(QStringList, employees);
        openBook(engine);
        // The book as version 5 left it.
        QVERIFY(m_book->exec(QStringLiteral("DROP TABLE employees")));
        QVERIFY(m_book->exec(QStringLiteral("UPDATE namess SET namelists = ?"), {roster}));
        StoreFailure failure;
        QVERIFY2(RunSchemaStep(db(), 6, nullptr, &failure), qPrintable(failure.detail));
        const Employees read = stored();
        QCOMPARE(namesOf(read), employees);
        // The upgrade gives each employee a positive id and nothing besides the name.
        for (const Employee& employee : read) {
            QVERIFY(employee.id > 0);
            QVERIFY(employee.staffNumber.isEmpty() && employee.department.isEmpty() &&
                    !employee.hired.isValid());
        }
        // The roster text is left as it was.
        QCOMPARE(rosterText(), roster);
        int version = 0;
        QSqlError error;
        // The step also records 6 as the schema version.
        QVERIFY(ReadSchemaVersion(db(), &version, &error));
        QCOMPARE(version, 6);
    }

    // What an older version reads after each kind of change: today's employees, CR LF after each.
    void rosterTextFollowsTheList_data() { engineRows(); }
    void rosterTextFollowsTheList()
    {
        QFETCH(StoreEngine, engine);
        openBook(engine);
        QString error;
        QVERIFY2(change({person("甲", "001", "财务"), person("乙"), person("丙")}, &error),
                 qPrintable(error));
        QCOMPARE(rosterText(), QStringLiteral("甲\r\n乙\r\n丙\r\n"));
        QCOMPARE(namesOf(stored()), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(stored().first().staffNumber, QStringLiteral("001"));
        QCOMPARE(stored().first().department, QStringLiteral("财务"));

        Employees list = stored();
        // Renaming the second employee changes only that line of the text.
        list[1].name = QStringLiteral("乙二"); // rename
        QVERIFY2(change(list, &error), qPrintable(error));
        QCOMPARE(rosterText(), QStringLiteral("甲\r\n乙二\r\n丙\r\n"));

        list = stored();
        list[0].left = Today.addDays(-1); // a leaver drops out of the text, not out of the list
        list[2].left = Today.addDays(10); // leaving later: still employed today
        QVERIFY2(change(list, &error), qPrintable(error));
        QCOMPARE(rosterText(), QStringLiteral("乙二\r\n丙\r\n"));
        // The leaver stays in the list with the leaving date kept.
        QCOMPARE(stored().size(), 3);
        QCOMPARE(stored().first().left, Today.addDays(-1));

        list = stored();
        std::reverse(list.begin(), list.end()); // reorder
        list.append(person("丁"));              // add
        QVERIFY2(change(list, &error), qPrintable(error));
        // The text follows the new order and leaves out the leaver, now third after the reversal.
        QCOMPARE(rosterText(), QStringLiteral("丙\r\n乙二\r\n丁\r\n"));
        QCOMPARE(namesOf(stored()), (QStringList{"丙", "乙二", "甲", "丁"}));

        list = stored();
        // After the reorder, index 1 is the renamed employee, who leaves the list and the text.
        list.removeAt(1); // remove
        QVERIFY2(change(list, &error), qPrintable(error));
        QCOMPARE(rosterText(), QStringLiteral("丙\r\n丁\r\n"));
    }

    // A rename moves the records with the person; two people who swap names keep their own.
    void renamesMoveTheRecords_data() { engineRows(); }
    void renamesMoveTheRecords()
    {
        QFETCH(StoreEngine, engine);
        openBook(engine);
        QString error;
        QVERIFY2(change({person("甲", "1"), person("乙", "2"), person("丙")}, &error), qPrintable(error));
        // One day record each for the first two employees, statuses 1 and 2.
        QVERIFY2(
            StoreDayChanges(db(), {{"甲", Today, 1, std::nullopt}, {"乙", Today, 2, std::nullopt}}, &error),
            qPrintable(error));
        Employees list = stored();
        list[2].name = QStringLiteral("丙二");
        list[2].note = QStringLiteral("改名");
        QVERIFY2(change(list, &error), qPrintable(error));
        QCOMPARE(stored()[2].name, QStringLiteral("丙二"));

        list = stored();
        // Swapping names and staff numbers must not swap the records: each person's records follow
        // them, so the one now called 乙 holds status 1.
        std::swap(list[0].name, list[1].name);
        std::swap(list[0].staffNumber, list[1].staffNumber); // and their numbers
        QVERIFY2(change(list, &error), qPrintable(error));
        QCOMPARE(recordsOf("乙"), QStringList{"2015/06/15 1"});
        QCOMPARE(recordsOf("甲"), QStringList{"2015/06/15 2"});
        QCOMPARE(stored()[0].staffNumber, QStringLiteral("2"));
        // Removing a person leaves the records.
        list = stored();
        // The first person leaves the list; the records under that name are not deleted.
        list.removeFirst();
        QVERIFY2(change(list, &error), qPrintable(error));
        QCOMPARE(recordsOf("乙"), QStringList{"2015/06/15 1"});
    }

    // A list changed elsewhere meanwhile, or breaking the rules, stores nothing.
    void refusedChangesStoreNothing_data() { engineRows(); }
    void refusedChangesStoreNothing()
    {
        QFETCH(StoreEngine, engine);
        openBook(engine);
        QString error;
        QVERIFY2(change({person("甲", "001"), person("乙")}, &error), qPrintable(error));
        const Employees before = stored();
        const QString text = rosterText();

        bool conflict = false;
        // The edit is based on a list whose second entry differs from what is stored, so the store
        // reports a conflict instead of applying it.
        Employees edited = before;
        edited.append(person("丙"));
        Employees stale = before;
        stale[1].note = QStringLiteral("别处的改动");
        QVERIFY(!StoreEmployeeChange(db(), {stale, edited}, Today, &conflict, &error));
        QVERIFY(conflict);
        QVERIFY(!error.isEmpty());

        // Each list breaks a rule of the list itself, so it is refused without a conflict but with
        // a message for the user.
        const QList<Employees> broken = {
            before + Employees{person("甲")},        // a second 甲 employed now
            before + Employees{person("丙", "001")}, // 工号 twice
            before + Employees{person(QString())},   // no name
        };
        for (const Employees& list : broken) {
            error.clear();
            QVERIFY(!change(list, &error, &conflict));
            QVERIFY(!conflict);
            QVERIFY2(!error.isEmpty(), "a message for the user");
        }
        // No refused attempt changed the employee list or the roster text.
        QCOMPARE(stored(), before);
        QCOMPARE(rosterText(), text);

        // A person who has left frees the name.
        Employees list = before;
        // The first person left 30 days ago, so the name may go to a new employee; both stay in
        // the list, but only the new one appears in the text.
        list[0].left = Today.addDays(-30);
        list.append(person("甲"));
        QVERIFY2(change(list, &error), qPrintable(error));
        QCOMPARE(namesOf(stored()), (QStringList{"甲", "乙", "甲"}));
        QCOMPARE(rosterText(), QStringLiteral("乙\r\n甲\r\n"));
    }

    void olderRosterNamesAreMissing()
    {
        Employees employees{person("甲"), person("乙")};
        employees[1].left = QDate(2015, 1, 1);
        // Roster names with no employee of that name come back in roster order, once each; a name
        // whose employee has left still counts as having one.
        QCOMPARE(NamesWithoutEmployee(employees, {"丙", "乙", "甲", "丁", "丙"}), (QStringList{"丙", "丁"}));
        // The second employee left on 2015-01-01, before Today, so only the first is written,
        // followed by CR LF.
        QCOMPARE(RosterTextOf(employees, Today), QStringLiteral("甲\r\n"));
    }
};

QTEST_GUILESS_MAIN(EmployeeStoreTest)
#include "EmployeeStoreTest.moc"
