/*
 * Drives the 员工档案 window through Editor in a started TestApp, storing a list first and then
 * checking both what the window shows and what the database holds after each action. Covers
 * editing each field, the message a broken rule shows at its field, the 在职 and department filters
 * with search and moving, removing an employee with records, the import preview with its
 * remembered columns, and the export. Message box answers are queued on the app before the action
 * that asks, and file dialogs are answered by preset paths.
 */
#include "employees/EmployeeImportDialog.h"
#include "employees/EmployeesEditor.h"
#include "model/AttendanceBook.h"
#include "platform/OpenFileDialog.h"
#include "platform/Service.h"
#include "support/ExportReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTableWidget>

using namespace vantrel;
using vantrel::test::Editor;
using vantrel::test::TestApp;

namespace
{

// Fields left out stay empty or null.
Employee person(const QString& name, const QString& staff, const QString& department, const QString& clock,
                const QDate& hired = {}, const QDate& left = {})
{
    Employee e;
    e.name = name;
    e.staffNumber = staff;
    e.department = department;
    e.clockNumber = clock;
    e.hired = hired;
    e.left = left;
    return e;
}

// Stores `employees` as the book's list before 员工档案 is opened.
bool storeEmployees(TestApp& app, const Employees& employees)
{
    // Replaces the whole list held by the book in one change; a failure is printed and returned as
    // false.
    AttendanceBook& book = *app.window().book();
    QString error;
    const bool stored = book.changeEmployees(book.employees(), employees, nullptr, &error);
    if (!stored)
        qWarning() << error;
    return stored;
}

// The stored list: name|工号|部门|考勤号|入职|参加工作|离职|备注, in list order.
QStringList storedEmployees(const TestApp& app)
{
    // Null columns become empty so every row has all eight fields in the order named above; dates
    // come out as stored, yyyy/MM/dd.
    return app.query(
        "select name || '|' || coalesce(staff_no, '') || '|' || coalesce(department, '') || '|' || "
        "coalesce(clock_no, '') || '|' || coalesce(hired, '') || '|' || "
        "coalesce(started_work, '') || '|' || coalesce(left_on, '') || '|' || coalesce(note, '') "
        "from employees order by list_order");
}

// 丙 is the only leaver, so the default view shows 甲, 乙 and 丁; 甲's 2014-01-01 joining date anchors
// the date messages below.
const Employees Office = {
    person("甲", "A01", "财务", "1001", QDate(2014, 1, 1)),
    person("乙", "A02", "人事", "1002"),
    person("丙", "B07", "财务", "", QDate(2010, 5, 1), QDate(2015, 2, 28)), // left before today
    person("丁", "", "", "1004"),
};

} // namespace

class EmployeesWindowFieldsTest : public QObject
{
    Q_OBJECT
private slots:
    // Every field is edited in place and stored at once; dates as dates, cleared by the empty day.
    void editFieldsAndStore()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(storeEmployees(app, Office));
        Editor editor(app);
        // The list holds the four in list order once leavers are shown too.
        editor.box("在职筛选")->setCurrentIndex(2); // 全部
        QCOMPARE(editor.names(), (QStringList{"甲", "乙", "丙", "丁"}));
        // Columns: 0 name, 1 工号, 2 部门, 3 考勤号, 4 入职, 5 参加工作, 6 离职, 7 备注; each edit is stored as
        // soon as its editor closes.
        editor.type(1, 1, "A09");
        editor.type(1, 2, "行政");
        editor.type(1, 3, "2002");
        editor.pickDate(1, 4, QDate(2013, 6, 3));
        editor.pickDate(1, 5, QDate(2008, 7, 1));
        editor.type(1, 7, "兼职");
        // Dates are stored as yyyy/MM/dd but shown as yyyy-MM-dd.
        QCOMPARE(storedEmployees(app).at(1), QStringLiteral("乙|A09|行政|2002|2013/06/03|2008/07/01||兼职"));
        QCOMPARE(editor.shown()->index(1, 4).data().toString(), QStringLiteral("2013-06-03"));
        // Picking the null date clears 入职 in the store.
        editor.pickDate(1, 4, QDate());
        QCOMPARE(storedEmployees(app).at(1), QStringLiteral("乙|A09|行政|2002||2008/07/01||兼职"));
        // Nothing is left pending once each edit is stored.
        QVERIFY(!editor.window->hasEdits());
        // The main window's list follows the stored one and leaves out the leaver 丙.
        QCOMPARE(editor.mainList(), (QStringList{"甲", "乙", "丁"}));
    }

    // A value that breaks a rule is shown at its field (mark, tooltip, status line) and nothing is
    // stored until it is mended.
    void fieldMessages_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text"); // typed; a date as yyyy-MM-dd
        QTest::addColumn<int>("markedColumn");
        QTest::addColumn<QString>("message");
        // Row and column are zero-based in the 全部 view, while the message counts rows from 1: 乙 at
        // row 1 taking 甲's name names 第 1 行.
        QTest::newRow("name of someone employed") << 1 << 0 << "甲" << 0 << "在职员工中已有“甲”（第 1 行）";
        QTest::newRow("empty name") << 1 << 0 << "" << 0 << "姓名不能为空";
        QTest::newRow("staff number") << 1 << 1 << "A01" << 1 << "工号“A01”与第 1 行重复";
        // 丁 at row 3 taking 乙's 考勤号 1002 names 乙's row 2.
        QTest::newRow("clock number") << 3 << 3 << "1002" << 3 << "考勤号“1002”与第 2 行重复";
        // 甲 joined 2014-01-01, so leaving 2013-12-31 is a day early, and starting work 2014-02-01
        // comes after joining.
        QTest::newRow("leaving before joining") << 0 << 6 << "2013-12-31" << 6 << "离职日期早于入职日期";
        QTest::newRow("joining before starting work")
            << 0 << 5 << "2014-02-01" << 5 << "参加工作日期晚于入职日期";
    }
    void fieldMessages()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, markedColumn);
        QFETCH(QString, message);
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(storeEmployees(app, Office));
        const QStringList before = storedEmployees(app);
        Editor editor(app);
        editor.box("在职筛选")->setCurrentIndex(2); // 全部
        // Texts that parse as yyyy-MM-dd are picked as dates; names and numbers are typed.
        const QDate date = QDate::fromString(text, "yyyy-MM-dd");
        if (date.isValid())
            editor.pickDate(row, column, date);
        else
            editor.type(row, column, text);
        // The mark is checked at markedColumn, which in every case here is the edited column.
        const QModelIndex cell = editor.shown()->index(row, markedColumn);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), message);
        QVERIFY(cell.data(Qt::BackgroundRole).isValid());
        QVERIFY2(editor.status().contains(message), qPrintable(editor.status()));
        QVERIFY(editor.window->hasEdits());
        // The broken edit is held in the window only.
        QCOMPARE(storedEmployees(app), before);
        // A name another person once had is free when that person has left.
        if (markedColumn == 0 && !text.isEmpty()) {
            editor.type(row, 0, "丙");
            QVERIFY(!editor.window->hasEdits());
            QCOMPARE(storedEmployees(app).at(row).section('|', 0, 0), QStringLiteral("丙"));
        }
        // Closing with a problem left asks before the edit is dropped.
        app.messageBox.setNextAnswer(platform::Answer::No);
        // The queued No answers the question about dropping a pending edit, so after close the
        // window is open exactly when an edit is still pending.
        editor.window->close();
        QCOMPARE(editor.window->isVisible(), editor.window->hasEdits());
    }

    void filtersAndSearch()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(storeEmployees(app, Office));
        Editor editor(app);
        QComboBox* departments = editor.box("部门筛选");
        QStringList items;
        for (int i = 0; i < departments->count(); ++i)
            items << departments->itemText(i);
        // 全部部门 comes first, then each department once; 丁's empty department adds no item.
        QCOMPARE(items, (QStringList{"全部部门", "财务", "人事"}));
        QCOMPARE(editor.names(), (QStringList{"甲", "乙", "丁"})); // 在职 first

        // Index 1 shows leavers only.
        editor.box("在职筛选")->setCurrentIndex(1);
        QCOMPARE(editor.names(), QStringList{"丙"});
        editor.box("在职筛选")->setCurrentIndex(2);
        QCOMPARE(editor.names(), (QStringList{"甲", "乙", "丙", "丁"}));
        departments->setCurrentIndex(1);
        // Department index 1 is 财务: 甲 and the leaver 丙.
        QCOMPARE(editor.names(), (QStringList{"甲", "丙"}));
        departments->setCurrentIndex(0);

        auto* search = editor.window->findChild<QLineEdit*>("搜索");
        // The lower-case "a0" finds 甲 and 乙 through their 工号 A01 and A02, so the search ignores
        // case and looks at 工号 too.
        search->setText("a0");
        QCOMPARE(editor.names(), (QStringList{"甲", "乙"}));
        search->setText("丁");
        QCOMPARE(editor.names(), QStringList{"丁"});
        search->setText("无此人");
        // A search that matches nobody shows an empty table.
        QCOMPARE(editor.names(), QStringList{});
        search->clear();

        // Moving passes the neighbour shown: 丙 goes before 甲, over 乙 of another department.
        departments->setCurrentIndex(1);
        // Row 1 of the 财务 view is 丙; moving it up swaps it with the row shown above, 甲, so 甲 takes
        // 丙's place and 乙 stays where it was.
        editor.clickRow(1);
        QTest::mouseClick(editor.button("上移"), Qt::LeftButton);
        QCOMPARE(app.query("select name from employees order by list_order"),
                 (QStringList{"丙", "乙", "甲", "丁"}));
    }

    // Removing someone with records offers a leaving date instead; the records stay either way.
    void removeWithRecordsOffersLeavingDate()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(storeEmployees(app, Office));
        // A record in the who table for 乙 makes removal ask about a leaving date as well.
        app.exec("insert into who (myname, mydate, myinfo) values ('乙', '2015/03/02', '1')");
        Editor editor(app);
        editor.clickRow(1);
        app.messageBox.setNextAnswer(platform::Answer::Yes); // 是否删除
        app.messageBox.setNextAnswer(platform::Answer::Yes); // record the leaving date
        QTest::mouseClick(editor.button("删除"), Qt::LeftButton);
        // Two questions were asked: the removal, and the leaving date in its place.
        QCOMPARE(app.messageBox.shown.size(), 2);
        // 乙 stays in the list with a leaving date and the rest of the entry unchanged.
        QCOMPARE(storedEmployees(app).at(1), QStringLiteral("乙|A02|人事|1002|||2015/03/11|"));
        QCOMPARE(app.query("select myname from who"), QStringList{"乙"});

        // Someone without records is removed; so is a leaver, after the one question.
        editor.box("在职筛选")->setCurrentIndex(2);
        // In the 全部 view row 3 is 丁, who has no records.
        editor.clickRow(3);
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QTest::mouseClick(editor.button("删除"), Qt::LeftButton);
        // Only one more question was asked, and 丁 is gone.
        QCOMPARE(app.messageBox.shown.size(), 3);
        QCOMPARE(app.query("select name from employees order by list_order"),
                 (QStringList{"甲", "乙", "丙"}));
    }

    // The import shows what the file would change and the rows left out, by line and reason;
    // nothing is stored until it is confirmed, then all of it at once.
    void importPreviewThenStore()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(storeEmployees(app, Office));
        // File picks are answered by the fake dialog while pickerDouble is in scope, with nextPath
        // as the file chosen.
        test::FakeOpenFileDialog picker;
        platform::ScopedReplacement<platform::OpenFileDialog> pickerDouble(&picker);
        picker.nextPath = app.root() + "/名单.csv";
        QFile file(picker.nextPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("姓名,工号,部门,入职日期\r\n"
                                  "甲,A01,财务,2014-01-01\r\n" // as stored
                                  "戊,A05,人事,2015-03-01\r\n" // added
                                  "己,,,2015-13-45\r\n"        // no such day
                                  ",A09,人事,\r\n"             // no name
                                  "乙,A02,行政,\r\n")          // updated
                       .toUtf8());
        file.close();
        const QStringList before = storedEmployees(app);
        Editor editor(app);
        QTest::mouseClick(editor.button("导入"), Qt::LeftButton);
        auto* preview = editor.window->findChild<EmployeeImportDialog*>();
        QVERIFY(preview && preview->isVisible());
        // Box index 0 is no column and index n+1 is file column n, so 3 is 部门 in column 2.
        QCOMPARE(preview->columnBox(EmployeeField::Department)->currentIndex(), 3); // guessed from the header
        QVERIFY2(preview->summary()->text().contains("将新增 1 人，更新 1 人，1 人没有变化"),
                 qPrintable(preview->summary()->text()));
        QTableWidget* problems = preview->problemList();
        QCOMPARE(problems->rowCount(), 2);
        QCOMPARE(problems->item(0, 0)->text(), QStringLiteral("4"));
        QCOMPARE(problems->item(0, 1)->text(), QStringLiteral("入职日期"));
        QCOMPARE(problems->item(1, 0)->text(), QStringLiteral("5"));
        QCOMPARE(problems->item(1, 1)->text(), QStringLiteral("姓名"));
        QVERIFY(!problems->item(1, 2)->text().isEmpty());
        // The preview stores nothing.
        QCOMPARE(storedEmployees(app), before);

        // Leaving the department out changes the plan: 乙 is then as stored.
        preview->columnBox(EmployeeField::Department)->setCurrentIndex(0);
        QVERIFY(preview->summary()->text().contains("将新增 1 人，更新 0 人"));
        preview->columnBox(EmployeeField::Department)->setCurrentIndex(3);
        // With the mapping restored, the import stores the update to 乙 and appends 戊 last; 丙 and
        // 丁, absent from the file, are kept.
        QTest::mouseClick(preview->importButton(), Qt::LeftButton);
        QCOMPARE(
            app.query("select name || '|' || coalesce(department, '') from employees order by list_order"),
            (QStringList{"甲|财务", "乙|行政", "丙|财务", "丁|", "戊|人事"}));
        QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("已导入：新增 1 人，更新 1 人。"));
        editor.box("在职筛选")->setCurrentIndex(2);
        // The window's own list shows 戊 after the import.
        QCOMPARE(editor.names(), (QStringList{"甲", "乙", "丙", "丁", "戊"}));
    }

    // The columns chosen in the preview come back in the next run for a file with the same header,
    // not for a file laid out otherwise.
    void importRemembersColumnsForTheSameHeader()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(storeEmployees(app, Office));
        test::FakeOpenFileDialog picker;
        platform::ScopedReplacement<platform::OpenFileDialog> pickerDouble(&picker);
        // The QFile closes when the lambda returns, so the text is on disk before the preview
        // reads it; the result is true only if something was written.
        const auto writeList = [&](const QString& name, const QString& text) {
            picker.nextPath = app.root() + u'/' + name;
            QFile file(picker.nextPath);
            return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
        };
        // Each run opens 员工档案 anew and starts the import from its 导入 button.
        const auto openPreview = [&] {
            Editor editor(app);
            QTest::mouseClick(editor.button("导入"), Qt::LeftButton);
            return editor.window->findChild<EmployeeImportDialog*>();
        };
        const QString header = QStringLiteral("姓名,工号,部门,入职日期\r\n");
        QVERIFY(writeList(QStringLiteral("一月.csv"), header + QStringLiteral("戊,A05,人事,2015-03-01\r\n")));
        EmployeeImportDialog* preview = openPreview();
        QVERIFY(preview);
        QCOMPARE(preview->columnBox(EmployeeField::Department)->currentIndex(), 3); // guessed
        // 部门 is left out, 考勤号 taken from column 1, the 工号 column, and 工号 left out, so 戊 is stored
        // with 考勤号 A05 and no department.
        preview->columnBox(EmployeeField::Department)->setCurrentIndex(0);
        preview->columnBox(EmployeeField::ClockNumber)->setCurrentIndex(2);
        preview->columnBox(EmployeeField::StaffNumber)->setCurrentIndex(0);
        QTest::mouseClick(preview->importButton(), Qt::LeftButton);
        QCOMPARE(app.query("select coalesce(clock_no, '') || '|' || coalesce(department, '') from employees "
                           "where name = '戊'"),
                 QStringList{"A05|"});

        // The choices outlast a restart.
        QVERIFY(app.restart());
        QVERIFY(writeList(QStringLiteral("二月.csv"), header + QStringLiteral("己,A06,人事,2015-03-02\r\n")));
        preview = openPreview();
        QVERIFY(preview);
        // 二月.csv has 一月.csv's header, so the stored choices come back instead of the guess.
        QCOMPARE(preview->columnBox(EmployeeField::Department)->currentIndex(), 0);
        QCOMPARE(preview->columnBox(EmployeeField::ClockNumber)->currentIndex(), 2);
        QCOMPARE(preview->columnBox(EmployeeField::StaffNumber)->currentIndex(), 0);
        preview->reject();
        // Runs pending deferred deletions, so a dialog scheduled for deletion is gone before the
        // next findChild.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // A file laid out otherwise, with 工号 first.
        QVERIFY(writeList(QStringLiteral("三月.csv"), QStringLiteral("工号,姓名,部门\r\nA07,庚,人事\r\n")));
        preview = openPreview();
        QVERIFY(preview);
        // 工号 in column 0 is box index 1, 部门 in column 2 is index 3, and 考勤号, with no title, is
        // unmapped.
        QCOMPARE(preview->columnBox(EmployeeField::StaffNumber)->currentIndex(), 1); // guessed again
        QCOMPARE(preview->columnBox(EmployeeField::Department)->currentIndex(), 3);
        QCOMPARE(preview->columnBox(EmployeeField::ClockNumber)->currentIndex(), 0);
    }

    // The export writes the stored list; read back, it holds every employee.
    void exportList()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(storeEmployees(app, Office));
        Editor editor(app);
        // The save dialog is answered with this path.
        app.fileDialog.nextPath = app.root() + "/员工名单.csv";
        QTest::mouseClick(editor.button("导出"), Qt::LeftButton);
        QCOMPARE(app.fileDialog.requests.last().title, QStringLiteral("导出员工名单"));
        QString error;
        const QJsonArray rows =
            test::ReadCsvBack(app.fileDialog.nextPath, &error).object().value("rows").toArray();
        // Five rows: the header and the four stored employees, leaver included.
        QVERIFY2(rows.size() == 5, qPrintable(error));
        QCOMPARE(rows.at(0).toArray().at(0).toString(), QStringLiteral("姓名"));
        // Row 3 is 丙, so the export follows list order without the window's 在职 filter.
        QCOMPARE(rows.at(3).toArray().at(0).toString(), QStringLiteral("丙"));
        QVERIFY(app.messageBox.shown.last().text.startsWith(QStringLiteral("已导出 4 名员工")));
    }
};

// QTEST_MAIN, unlike the GUI-less tests, gives the widgets a QApplication.
QTEST_MAIN(EmployeesWindowFieldsTest)
#include "EmployeesWindowFieldsTest.moc"
