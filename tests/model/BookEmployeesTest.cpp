// The book's employees: names an older version added to the roster text, changes of the list and
// of the roster with their signals, and who is listed in a month or period (joining, leaving,
// department) in the team sheet's month, the summary and the exported files.

#include "export/ExportFormat.h"
#include "export/PdfExport.h"
#include "export/PeriodExport.h"
#include "model/AttendanceBook.h"
#include "model/SheetMonth.h"
#include "platform/Service.h"
#include "store/EmployeeStore.h"
#include "support/Doubles.h"
#include "support/ExportReader.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// The fake clock's day; leaving dates counted back from it decide who is on today's roster.
const QDate Today(2015, 3, 11);

// Empty fields stand for no staff number, no department and no joining or leaving limit; 在 has no
// dates and is listed in every month.
Employee person(const QString& name, const QString& staffNumber = {}, const QString& department = {},
                const QDate& hired = {}, const QDate& left = {})
{
    Employee employee;
    employee.name = name;
    employee.staffNumber = staffNumber;
    employee.department = department;
    employee.hired = hired;
    employee.left = left;
    return employee;
}

QStringList namesOf(const Employees& employees)
{
    QStringList names;
    for (const Employee& employee : employees)
        names.append(employee.name);
    return names;
}

// Turns a JSON array of cells into strings for the comparison with export rows.
QStringList texts(const QJsonArray& array)
{
    QStringList list;
    for (const QJsonValue& value : array)
        list.append(value.toString());
    return list;
}

} // namespace

class BookEmployeesTest : public QObject
{
    Q_OBJECT
private:
    // A fixed clock makes "today" the same on every run.
    FakeClock m_clock{QDateTime(Today, QTime(9, 0))};
    // The replacement lasts as long as the test object, so the clock stays in place from each
    // init() until its cleanup().
    platform::ScopedReplacement<platform::Clock> m_useClock{&m_clock};
    // Both pointers are rebuilt in init() for every test function, so no state passes from one
    // test to the next.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<AttendanceBook> m_book;

    // Reads the old roster text straight from the file, independently of the book, as an older
    // version would.
    QString storedText()
    {
        return QueryOn(m_db->path(), QStringLiteral("SELECT namelists FROM namess")).value(0);
    }
    // Writes the roster text behind the book's back, to stand for an older version editing it.
    bool setStoredText(const QString& text)
    {
        return ExecOn(m_db->path(), QStringLiteral("UPDATE namess SET namelists = ?"), {text});
    }
    // Passes the book's own current list as the expected old list, so the call finds no conflict.
    // conflict starts as true so the check confirms the call clears it.
    void change(const Employees& employees)
    {
        QString error;
        bool conflict = true;
        QVERIFY2(m_book->changeEmployees(m_book->employees(), employees, &conflict, &error),
                 qPrintable(error));
        QVERIFY(!conflict);
    }

private slots:
    // Each test starts from a fresh database and a book that has not loaded yet.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY2(m_db->isReady(), qPrintable(m_db->error()));
        m_book = std::make_unique<AttendanceBook>(m_db->connection().database());
    }
    void cleanup()
    {
        // The book is released before the database whose connection it uses.
        m_book.reset();
        m_db.reset();
    }

    // Names an older version added follow as employees not stored yet, stored with the next
    // change; names it dropped stay.
    void olderVersionsNamesBecomeEmployees()
    {
        // The roster text separates names with CRLF.
        QVERIFY(setStoredText(QStringLiteral("甲\r\n乙\r\n")));
        QString error;
        QVERIFY2(m_book->load(&error), qPrintable(error));
        QCOMPARE(namesOf(m_book->employees()), (QStringList{"甲", "乙"}));
        // An id of 0 marks an employee held only from the text, not yet stored.
        QCOMPARE(m_book->employees().first().id, 0);
        // Passing the unchanged list still stores the unstored employees and gives them ids.
        change(m_book->employees());
        QVERIFY(m_book->employees().first().id > 0);

        // The older version dropped 甲 and added 丙 in the text.
        QVERIFY(setStoredText(QStringLiteral("乙\r\n丙\r\n")));
        QSignalSpy roster(m_book.get(), &AttendanceBook::rosterChanged);
        QVERIFY2(m_book->reloadRoster(&error), qPrintable(error));
        // 甲 stays in the list; 丙 is added at the end with id 0.
        QCOMPARE(namesOf(m_book->employees()), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(m_book->employees().last().id, 0);
        QCOMPARE(m_book->roster(), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(roster.count(), 1);
        QCOMPARE(storedText(), QStringLiteral("乙\r\n丙\r\n")); // reading writes nothing

        Employees list = m_book->employees();
        list[0].department = QStringLiteral("财务");
        // Storing the change also writes the roster text back with all three names.
        change(list);
        Employees stored;
        QVERIFY(ReadEmployees(m_db->connection().database(), &stored, &error));
        QCOMPARE(namesOf(stored), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(stored, m_book->employees());
        QCOMPARE(storedText(), QStringLiteral("甲\r\n乙\r\n丙\r\n"));
        QCOMPARE(m_book->rosterText(), storedText());
    }

    // The list's signals: renames, then the list, then today's names when they changed.
    void changesTellTheObservers()
    {
        // Every signal here follows from a changeEmployees() call made after loading.
        QVERIFY(setStoredText(QStringLiteral("甲\r\n乙\r\n")));
        QVERIFY(m_book->load(nullptr));
        QSignalSpy renamed(m_book.get(), &AttendanceBook::employeeRenamed);
        QSignalSpy employees(m_book.get(), &AttendanceBook::employeesChanged);
        QSignalSpy roster(m_book.get(), &AttendanceBook::rosterChanged);
        Employees list = m_book->employees();
        list[0].department = QStringLiteral("财务");
        change(list);
        // A department change changes the list but not today's names.
        QCOMPARE(employees.count(), 1);
        QCOMPARE(roster.count(), 0);

        list = m_book->employees();
        // The rename and the leaving yesterday fall in one change.
        list[1].name = QStringLiteral("乙二");
        list[0].left = Today.addDays(-1);
        change(list);
        QCOMPARE(renamed.count(), 1);
        // The renamed signal carries the old name, then the new one.
        QCOMPARE(renamed.first(), (QVariantList{"乙", "乙二"}));
        QCOMPARE(roster.count(), 1);
        // 甲 left yesterday, so only 乙二 is on today's roster.
        QCOMPARE(m_book->roster(), QStringList{"乙二"});
        // Only departments that are set appear; 乙二 has none.
        QCOMPARE(m_book->departments(), QStringList{"财务"});

        // A list changed meanwhile elsewhere: nothing stored, the book reads the stored list.
        const Employees before = m_book->employees();
        // A change to the stored list made outside the book, so the list held by the test is
        // stale.
        QVERIFY(ExecOn(m_db->path(), QStringLiteral("UPDATE employees SET note = '别处'")));
        bool conflict = false;
        QString error;
        // `before` no longer matches the stored list, so nothing is stored and conflict is set.
        QVERIFY(!m_book->changeEmployees(before, before + Employees{person("丙")}, &conflict, &error));
        QVERIFY(conflict);
        QCOMPARE(m_book->employees().size(), 2);
        // After the conflict the book holds the stored list, including the note written elsewhere.
        QCOMPARE(m_book->employees().first().note, QStringLiteral("别处"));

        // A duplicate name is refused with the rules' message.
        error.clear();
        // Adding a second 乙二 is refused by the list's rules, which is not a conflict.
        QVERIFY(!m_book->changeEmployees(m_book->employees(), m_book->employees() + Employees{person("乙二")},
                                         &conflict, &error));
        QVERIFY(!conflict);
        QVERIFY(!error.isEmpty());
        QCOMPARE(m_book->employees().size(), 2);
    }

    // The old roster editor's changes become changes of the employees; leavers keep their place.
    void rosterChangesChangeTheEmployees()
    {
        // Roster changes from the older editor, applied as employee changes.
        QVERIFY(setStoredText(QStringLiteral("甲\r\n乙\r\n丙\r\n")));
        QVERIFY(m_book->load(nullptr));
        Employees list = m_book->employees();
        list[1].left = Today.addDays(-5);
        list[0].staffNumber = QStringLiteral("007");
        change(list);
        // 乙 left five days ago, so the text written back lists only those still on the roster.
        QCOMPARE(m_book->rosterText(), QStringLiteral("甲\r\n丙\r\n"));

        QSignalSpy renamed(m_book.get(), &AttendanceBook::employeeRenamed);
        bool conflict = true;
        QString error;
        // The change holds the text the editor read, the new text and one rename from 甲 to 甲二. The
        // new text reorders, renames and adds 丁.
        const RosterChange rename{m_book->rosterText(), QStringLiteral("丙\r\n甲二\r\n丁\r\n"), "甲", "甲二"};
        QVERIFY2(m_book->changeRoster(rename, &conflict, &error), qPrintable(error));
        // Those on the roster follow the new text's order while 乙, who has left, keeps its place
        // at index 1.
        QCOMPARE(namesOf(m_book->employees()), (QStringList{"丙", "乙", "甲二", "丁"}));
        // The staff number follows 甲 through the rename.
        QCOMPARE(m_book->employees()[2].staffNumber, QStringLiteral("007"));
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(storedText(), QStringLiteral("丙\r\n甲二\r\n丁\r\n"));

        // Dropping 丙 and 甲二 from the text removes them; 乙, already gone from the text, stays.
        const RosterChange remove{m_book->rosterText(), QStringLiteral("丁\r\n"), {}, {}};
        QVERIFY2(m_book->changeRoster(remove, &conflict, &error), qPrintable(error));
        QCOMPARE(namesOf(m_book->employees()), (QStringList{"丁", "乙"}));

        // Text changed by an older version since the editor read it.
        QVERIFY(setStoredText(QStringLiteral("丁\r\n戊\r\n")));
        // The editor's old text differs from the stored text, so the change is refused as a
        // conflict.
        QVERIFY(!m_book->changeRoster({QStringLiteral("丁\r\n"), QStringLiteral("丁\r\n己\r\n"), {}, {}},
                                      &conflict, &error));
        QVERIFY(conflict);
        // The book then takes the stored text, adding 戊 as an unstored employee.
        QCOMPARE(namesOf(m_book->employees()), (QStringList{"丁", "乙", "戊"}));
    }

    // An employee held only from the roster text is known by its provisional number through the
    // editor's changes: whatever else moves in the list, a rename takes its records along.
    void unstoredEmployeesKeepTheirRecordsThroughRenames()
    {
        using Edit = std::function<Employees(Employees)>;
        // Each case edits the list of three unstored employees read from the text and checks who
        // owns each record afterwards.
        const struct {
            const char* name;
            Edit edit;
            QStringList records; // name:day after the change
        } cases[] = {
            {"renamed",
             [](Employees list) {
                 list[0].name = QStringLiteral("甲二");
                 return list;
             },
             {"甲二:2015/03/02", "乙:2015/03/03"}},
            {"two swap their names",
             [](Employees list) {
                 // The names change places, so each record must follow its employee's new name,
                 // not stay with the old text.
                 std::swap(list[0].name, list[1].name);
                 return list;
             },
             {"乙:2015/03/02", "甲:2015/03/03"}},
            {"renamed, and a new employee takes the old name",
             [](Employees list) {
                 list[0].name = QStringLiteral("甲二");
                 // The new 甲 must not take the records of the employee who was renamed away from
                 // 甲.
                 return list + Employees{person("甲")};
             },
             {"甲二:2015/03/02", "乙:2015/03/03"}},
            {"renamed below one removed",
             [](Employees list) {
                 // Removing the first employee leaves its record under its name while the rename
                 // below still moves 乙's record.
                 list.removeFirst();
                 list[0].name = QStringLiteral("乙二");
                 return list;
             },
             {"甲:2015/03/02", "乙二:2015/03/03"}},
            {"moved up and renamed",
             [](Employees list) {
                 // 乙 moves to index 0 before the rename, so the position in the list does not
                 // decide whose records move.
                 list.swapItemsAt(0, 1);
                 list[0].name = QStringLiteral("乙二");
                 return list;
             },
             {"甲:2015/03/02", "乙二:2015/03/03"}},
        };
        // Each case gets its own database so the cases cannot affect one another.
        for (const auto& row : cases) {
            TestDatabase db;
            QVERIFY(ExecOn(db.path(), QStringLiteral("UPDATE namess SET namelists = ?"),
                           {QStringLiteral("甲\r\n乙\r\n丙\r\n")}));
            QVERIFY(db.addRecord("甲", "2015/03/02", "1"));
            QVERIFY(db.addRecord("乙", "2015/03/03", "2"));
            AttendanceBook book(db.connection().database());
            QVERIFY(book.load(nullptr));
            QCOMPARE(QueryOn(db.path(), QStringLiteral("SELECT count(*) FROM employees")),
                     QStringList{"0"}); // opening stores nothing
            QString error;
            // A null conflict pointer is accepted.
            QVERIFY2(book.changeEmployees(book.employees(), row.edit(book.employees()), nullptr, &error),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(row.name), error)));
            QVERIFY2(QueryOn(db.path(),
                             QStringLiteral("SELECT myname || ':' || mydate FROM who ORDER BY mydate")) ==
                         row.records,
                     row.name);
            // Every employee of the edited list is stored with an id after the change.
            for (const Employee& employee : book.employees())
                QVERIFY(employee.id > 0);
        }

        // The roster editor's rename of an unstored employee moves the records as well.
        TestDatabase db;
        QVERIFY(
            ExecOn(db.path(), QStringLiteral("UPDATE namess SET namelists = ?"), {QStringLiteral("甲\r\n")}));
        QVERIFY(db.addRecord("甲", "2015/03/02", "1"));
        AttendanceBook book(db.connection().database());
        QVERIFY(book.load(nullptr));
        QString error;
        // The older editor's rename of an unstored employee also renames its records.
        QVERIFY2(
            book.changeRoster({book.rosterText(), QStringLiteral("甲二\r\n"), "甲", "甲二"}, nullptr, &error),
            qPrintable(error));
        QCOMPARE(QueryOn(db.path(), QStringLiteral("SELECT myname FROM who")), QStringList{"甲二"});
    }

    // Joining and leaving decide the rows of a month and a period; a department narrows them.
    void listedFromJoiningToLeaving()
    {
        QVERIFY(setStoredText(QString()));
        QVERIFY(m_book->load(nullptr));
        // Counting from March: 早 left on 27 Feb, so is unlisted. 晚 joins on 31 Mar and 月中走 leaves
        // on 2 Mar, so both are listed. 四月来 joins in April, so is unlisted.
        change({person("早", "1", "财务", QDate(2014, 1, 1), QDate(2015, 2, 27)), person("在", "2", "人事"),
                person("晚", "3", "财务", QDate(2015, 3, 31)),
                person("月中走", "4", "人事", QDate(2015, 1, 10), QDate(2015, 3, 2)),
                person("四月来", "5", "财务", QDate(2015, 4, 1))});
        QVERIFY(m_db->addRecord("早", "2015/02/02", "1"));
        QVERIFY(m_db->addRecord("月中走", "2015/03/02", "2"));
        QVERIFY(m_db->addRecord("四月来", "2015/03/20", "3")); // a record before joining stays unlisted

        // For each month read from any day in it and an optional department, these are the listed
        // rows in order.
        const struct {
            QDate anyDay;
            QString department;
            QStringList rows;
        } months[] = {
            {QDate(2015, 3, 15), {}, {"在", "晚", "月中走"}},
            {QDate(2015, 2, 1), {}, {"早", "在", "月中走"}},
            {QDate(2015, 3, 15), "财务", {"晚"}},
            {QDate(2015, 4, 1), "财务", {"晚", "四月来"}},
            {QDate(2015, 3, 15), "没有的部门", {}},
        };
        for (const auto& month : months) {
            SheetMonth read;
            QString error;
            // An empty department lists everyone; an unknown one lists no one.
            QVERIFY2(m_book->readMonth(month.anyDay, &read, &error, month.department), qPrintable(error));
            QCOMPARE(read.employees(), month.rows);
            // The period query must agree with the month's rows.
            QCOMPARE(namesOf(m_book->employeesInPeriod(read.first(), read.last(), month.department)),
                     month.rows);
        }
        SheetMonth march;
        QVERIFY(m_book->readMonth(QDate(2015, 3, 1), &march, nullptr));
        QCOMPARE(march.staffNumber(2), QStringLiteral("4"));
        QCOMPARE(march.department(2), QStringLiteral("人事"));
        // Row 2 is 月中走; category 2 from the 2 March record counts 2 halves.
        QCOMPARE(march.rowHalves(2)[1], 2);

        PeriodExport period;
        QString error;
        // From 20 Feb to 31 Mar for 人事: 早 left before the period and is in another department, so
        // 在 and 月中走 remain.
        QVERIFY2(m_book->readPeriod(QDate(2015, 2, 20), QDate(2015, 3, 31), QDateTime(Today, QTime(8, 0)),
                                    &period, &error, {}, QStringLiteral("人事")),
                 qPrintable(error));
        QCOMPARE(period.employees, (QStringList{"在", "月中走"}));
        QCOMPARE(period.summary[1].staffNumber, QStringLiteral("4"));
        QCOMPARE(period.summary[1].department, QStringLiteral("人事"));
        // Only 月中走's 2 March record falls in this period and department.
        QCOMPARE(period.total.daysWithCategory, 1);
        QVERIFY(m_book->readPeriod(QDate(2015, 3, 1), QDate(2015, 3, 31), {}, &period, &error));
        QCOMPARE(period.employees, (QStringList{"在", "晚", "月中走"}));
        QCOMPARE(m_book->departments(), (QStringList{"财务", "人事"}));
        // One employee's export shows the records whatever the dates.
        ExportSource one = ExportSourceOf(*m_book, QStringLiteral("四月来"));
        QVERIFY(ReadPeriodExport(one, QDate(2015, 3, 1), QDate(2015, 3, 31), {}, &period, &error));
        QCOMPARE(period.employees, QStringList{"四月来"});
        QCOMPARE(period.total.daysWithCategory, 1);
    }

    // The files carry 工号 and 部门 after the name, read back by an independent reader.
    void exportsCarryStaffNumberAndDepartment()
    {
        // Starts from an empty roster text so only the two employees given here exist.
        QVERIFY(setStoredText(QString()));
        QVERIFY(m_book->load(nullptr));
        change({person("甲", "A01", "财务"), person("乙")});
        QVERIFY(m_db->addRecord("甲", "2015/03/02", "1", "早到"));
        PeriodExport period;
        QString error;
        QVERIFY(m_book->readPeriod(QDate(2015, 3, 1), QDate(2015, 3, 31), QDateTime(Today, QTime(8, 0)),
                                   &period, &error));
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("全员.csv"));
        QVERIFY2(WriteExport(period, ExportFormat::Csv, csv, &error), qPrintable(error));
        const QJsonArray rows = ReadCsvBack(csv, &error).object().value("rows").toArray();
        QVERIFY2(!rows.isEmpty(), qPrintable(error));
        // Row 1 of the CSV is the column heading: name, then staff number and department, then the
        // first category.
        QCOMPARE(texts(rows.at(1).toArray()).mid(0, 4), (QStringList{"员工", "工号", "部门", "正常上班"}));
        QCOMPARE(texts(rows.at(2).toArray()).mid(0, 4), (QStringList{"甲", "A01", "财务", "1"}));
        // 乙 has neither field set, so both cells are empty, and 乙 has no records, so the count is
        // 0.
        QCOMPARE(texts(rows.at(3).toArray()).mid(0, 4), (QStringList{"乙", "", "", "0"}));

        const QString xlsx = dir.filePath(QStringLiteral("全员.xlsx"));
        QVERIFY2(WriteExport(period, ExportFormat::Xlsx, xlsx, &error), qPrintable(error));
        // Reads the first four cells of rows 2 to 4 of the summary sheet with openpyxl, giving
        // None as an empty string.
        static const QString script = QStringLiteral(R"(
import json, sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1])['全员汇总']
print(json.dumps([['' if c.value is None else str(c.value) for c in s[r]][:4] for r in (2, 3, 4)]))
)");
        // The reader's JSON output is parsed, and the error is filled in if it fails.
        const QJsonArray sheet = RunPythonReader(script, {xlsx}, &error).array();
        QVERIFY2(!sheet.isEmpty(), qPrintable(error));
        QCOMPARE(texts(sheet.at(0).toArray()), (QStringList{"员工", "工号", "部门", "正常上班"}));
        QCOMPARE(texts(sheet.at(1).toArray()), (QStringList{"甲", "A01", "财务", "1"}));
        QCOMPARE(texts(sheet.at(2).toArray()), (QStringList{"乙", "", "", "0"}));

        const QString pdf = dir.filePath(QStringLiteral("全员.pdf"));
        QVERIFY2(WriteExport(period, ExportFormat::Pdf, pdf, &error), qPrintable(error));
        const QStringList pages = ReadPdfPages(pdf);
        QVERIFY(!pages.isEmpty());
        // The PDF is checked only for the heading and the staff number on its first page.
        QVERIFY2(pages.first().contains(QStringLiteral("工号")) &&
                     pages.first().contains(QStringLiteral("A01")),
                 qPrintable(pages.first()));
    }
};

// This test file creates a full application object, unlike the GUI-less main of the other test
// files.
QTEST_MAIN(BookEmployeesTest)
#include "BookEmployeesTest.moc"
