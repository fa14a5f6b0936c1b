/*
 * Qt Test cases that drive the employee editor window from end to end: each starts a TestApp,
 * opens the editor through the Editor helper, acts on it with clicks or typed cells, and then
 * checks views that must agree. Those views are the editor's table (names), the main window's
 * employee list (mainList) and the stored roster text (stored), where each name the editor writes
 * is followed by CRLF. Message box answers are queued with app.messageBox.setNextAnswer before the
 * action that asks, and the questions shown are read back from messageBox.shown. Database triggers
 * that raise an abort make stores fail, so the tests can check that a failure leaves roster and
 * records as they were.
 */
#include "app/GlobalState.h"
#include "calendar/CalendarFixture.h"
#include "employees/EmployeeTable.h"
#include "employees/EmployeesEditor.h"
#include "roster/EmployeeList.h"
#include "support/TestApp.h"
#include "support/TestDatabase.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vantrel;
using vantrel::test::Editor;
using vantrel::test::TestApp;

// Each private slot is one test case, and a slot ending in _data supplies the rows for the slot of
// the same name.
class EmployeesWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // A fresh TestApp's roster holds the single name 小张, which the editor shows unselected with
    // its row buttons off.
    void opensWithControls()
    {
        TestApp app;
        QVERIFY(app.start());
        Editor editor(app);
        QVERIFY(editor.window && editor.window->isVisible());
        QCOMPARE(editor.window->windowTitle(), QStringLiteral("员工档案"));
        // The editor opens at the main window's left edge.
        QCOMPARE(editor.window->x(), app.window().x());
        QCOMPARE(editor.names(), QStringList{"小张"});
        QCOMPARE(editor.shown()->columnCount(), 8);
        QStringList titles;
        for (int column = 0; column < editor.shown()->columnCount(); ++column)
            titles << editor.shown()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"姓名", "工号", "部门", "考勤号", "入职日期", "参加工作日期",
                                      "离职日期", "备注"}));
        QVERIFY(editor.table()->selectionModel()->selectedRows().isEmpty());
        // The "&A" in the button text gives the button an Alt+A shortcut, and Qt shows it as an
        // underlined A.
        QCOMPARE(editor.button("添加")->text(), QStringLiteral("添加(&A)"));
        QVERIFY(editor.button("添加")->isEnabled() && editor.button("关闭")->isEnabled());
        // With no row selected, all three row-dependent flags that states() reports are false.
        QCOMPARE(editor.states(), (QList<bool>{false, false, false}));
        QCOMPARE(editor.box("部门筛选")->itemText(0), QStringLiteral("全部部门"));

        // A second click brings the same window forward.
        QTest::mouseClick(app.window().rosterButton(), Qt::LeftButton);
        // Only one EmployeesWindow child exists after the second click.
        QCOMPARE(app.window().findChildren<EmployeesWindow*>().size(), 1);

        QTest::mouseClick(editor.button("关闭"), Qt::LeftButton);
        QVERIFY(!editor.window->isVisible());
    }

    // A new row is stored only once it has a name, names with quote characters are stored exactly
    // as typed, and a name that clashes with an employed person's is marked at its cell and held
    // back until it is changed.
    void addNames()
    {
        TestApp app;
        QVERIFY(app.start());
        Editor editor(app);
        QTest::mouseClick(editor.button("添加"), Qt::LeftButton);
        // Adding appends an empty row at the end.
        QCOMPARE(editor.names(), (QStringList{"小张", ""}));
        // The new row waits for its name: nothing is stored without one.
        QVERIFY(editor.status().contains("姓名不能为空"));
        QCOMPARE(editor.stored(), QStringList{"小张"});
        // type(row, column, text) edits a cell; the name carries both kinds of quote to show they
        // reach the store unaltered.
        editor.type(1, 0, QStringLiteral("O'Neil \"Jo\""));
        // The first store by the editor writes every name followed by CRLF, so "小张" becomes
        // "小张\r\n" ahead of the new name.
        QCOMPARE(editor.stored(), QStringList{"小张\r\nO'Neil \"Jo\"\r\n"});
        QCOMPARE(editor.names(), (QStringList{"小张", "O'Neil \"Jo\""}));
        QCOMPARE(editor.mainList(), (QStringList{"小张", "O'Neil \"Jo\""}));
        QCOMPARE(app.window().employeeList()->item(1)->icon().isNull(), false);

        // A name an employed person already has is refused at its field and not stored.
        QTest::mouseClick(editor.button("添加"), Qt::LeftButton);
        editor.type(2, 0, QStringLiteral("小张"));
        const QModelIndex clash = editor.shown()->index(2, 0);
        // The row in the message is 1-based: the clash is with table row 0, reported as 第 1 行.
        QCOMPARE(clash.data(Qt::ToolTipRole).toString(), QStringLiteral("在职员工中已有“小张”（第 1 行）"));
        QVERIFY(clash.data(Qt::BackgroundRole).isValid());
        QVERIFY(editor.status().contains(QStringLiteral("在职员工中已有“小张”（第 1 行）")));
        // The unstored clash keeps the window counting as having edits.
        QVERIFY(editor.window->hasEdits());
        QCOMPARE(editor.stored(), QStringList{"小张\r\nO'Neil \"Jo\"\r\n"});
        QCOMPARE(editor.mainList(), (QStringList{"小张", "O'Neil \"Jo\""}));

        // Mended, the list is stored and the mark goes.
        editor.type(2, 0, QStringLiteral("小李"));
        // An invalid BackgroundRole means the clash highlight is gone.
        QVERIFY(!editor.shown()->index(2, 0).data(Qt::BackgroundRole).isValid());
        QCOMPARE(editor.stored(), QStringList{"小张\r\nO'Neil \"Jo\"\r\n小李\r\n"});
        QCOMPARE(editor.mainList(), (QStringList{"小张", "O'Neil \"Jo\"", "小李"}));
    }

    // Typing a name over itself stores nothing new, while a real rename replaces the name in place
    // and keeps the order.
    void renameName()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(test::storeNames(app, "甲\r\n乙\r\n"));
        Editor editor(app);
        editor.type(1, 0, QStringLiteral("乙"));
        // The stored text stays exactly as storeNames wrote it, so the unchanged cell caused no
        // write.
        QCOMPARE(editor.stored(), QStringList{"甲\r\n乙\r\n"});

        editor.type(0, 0, QStringLiteral("丙"));
        QCOMPARE(editor.stored(), QStringList{"丙\r\n乙\r\n"});
        QCOMPARE(editor.mainList(), (QStringList{"丙", "乙"}));
        QCOMPARE(editor.names(), (QStringList{"丙", "乙"}));
        // A committed rename leaves no row selected.
        QVERIFY(editor.table()->selectionModel()->selectedRows().isEmpty());
    }

    // A name added elsewhere (another PC, another window) while the editor was open is never lost
    // without the user's word: the editor's change is not stored over it unasked.
    void changeMadeElsewhereIsShown_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("roster_after");
        // With answer No, the roster from the database, including 丁, wins; with Yes, the editor's
        // roster is stored and 丁 is dropped.
        QTest::newRow("keep theirs") << false << QStringList{"甲\r\n乙\r\n丁\r\n"};
        QTest::newRow("replace") << true << QStringList{"丙\r\n乙\r\n"};
    }

    void changeMadeElsewhereIsShown()
    {
        QFETCH(bool, replace);
        QFETCH(QStringList, roster_after);
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(test::storeNames(app, "甲\r\n乙\r\n"));
        Editor editor(app);
        // The row goes straight into the employees table behind the open editor; list_order 3
        // places 丁 after 甲 and 乙 in the expected roster.
        app.exec("insert into employees (name, list_order) values ('丁', 3)"); // another PC adds 丁
        // The answer is queued before the edit that raises the question.
        app.messageBox.setNextAnswer(replace ? platform::Answer::Yes : platform::Answer::No);
        editor.type(0, 0, QStringLiteral("丙"));
        QCOMPARE(app.messageBox.shown.size(), 1);
        QVERIFY(app.messageBox.shown.last().text.contains(
            QStringLiteral("名单已在另一台电脑或另一个窗口中被修改")));
        // RosterNames splits the expected stored text into names, and the database, the editor and
        // the main list must all match that one list.
        const QStringList names = RosterNames(roster_after.first());
        QCOMPARE(test::employeeNames(app), names);
        QCOMPARE(editor.names(), names);
        QCOMPARE(editor.mainList(), names);
    }

    // A renamed employee takes the records along; when the new name has records of its own the
    // user is asked first, and days both have end as one record.
    void renameMovesRecords_data()
    {
        QTest::addColumn<QString>("roster");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("answer"); // "" when no question is expected
        QTest::addColumn<QString>("roster_after");
        QTest::addColumn<QStringList>("records_after"); // name:day:status:remark, by name and day
        // 丙 has no records, so 甲's three records are renamed unchanged and no question is asked.
        QTest::newRow("new name without records")
            << "甲\r\n乙\r\n"
            << 0 << ""
            << "丙\r\n乙\r\n"
            << QStringList{"丙:2015/03/02:1:a", "丙:2015/03/03:0:b", "丙:2015/03/09:2:"};
        // Worked merge: on 2 March, 甲's 1/a meets 丙's 7/c and ends as 1 with remark c；a; on 3
        // March, 甲's 0/b meets 丙's 5 without a remark and ends as 5/b; 丙's 4 March and 甲's 9 March
        // records are kept as they are.
        QTest::newRow("merge accepted") << "甲\r\n乙\r\n"
                                        << 0 << "yes"
                                        << "丙\r\n乙\r\n"
                                        << QStringList{"丙:2015/03/02:1:c；a", "丙:2015/03/03:5:b",
                                                       "丙:2015/03/04:6:", "丙:2015/03/09:2:"};
        // Refused, the roster keeps 甲 and both employees' records stay under their own names.
        QTest::newRow("merge refused")
            << "甲\r\n乙\r\n"
            << 0 << "no"
            << "甲\r\n乙\r\n"
            << QStringList{"丙:2015/03/02:7:c", "丙:2015/03/03:5:",  "丙:2015/03/04:6:",
                           "甲:2015/03/02:1:a", "甲:2015/03/03:0:b", "甲:2015/03/09:2:"};
    }
    void renameMovesRecords()
    {
        QFETCH(QString, roster);
        QFETCH(int, row);
        QFETCH(QString, answer);
        QFETCH(QString, roster_after);
        QFETCH(QStringList, records_after);
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(test::storeNames(app, roster));
        const QString insert = "insert into who (myname, mydate, myinfo, beizhu) values (?, ?, ?, ?)";
        app.exec(insert, {"甲", "2015/03/02", "1", "a"});
        app.exec(insert, {"甲", "2015/03/03", "0", "b"});
        app.exec(insert, {"甲", "2015/03/09", "2", QVariant()});
        // Only the merge rows give 丙 records of its own, so an empty answer means no question is
        // expected.
        if (!answer.isEmpty()) { // records of a former employee under the new name
            app.exec(insert, {"丙", "2015/03/02", "7", "c"});
            app.exec(insert, {"丙", "2015/03/03", "5", QVariant()});
            app.exec(insert, {"丙", "2015/03/04", "6", QVariant()});
        }
        // The records were written directly into the database, and the app is restarted before the
        // employee is chosen and the editor opens.
        QVERIFY(app.restart());
        // 甲 is made the calendar's employee so the end of the test can see whether the calendar
        // follows the rename.
        test::chooseEmployee(app, "甲");
        Editor editor(app);
        if (!answer.isEmpty())
            app.messageBox.setNextAnswer(answer == "yes" ? platform::Answer::Yes : platform::Answer::No);
        editor.type(row, 0, QStringLiteral("丙"));

        QCOMPARE(app.messageBox.shown.size(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            // This is the same flags value the removal question uses in removeNames.
            QCOMPARE(app.messageBox.shown.first().flags, 68);
            const QString question = app.messageBox.shown.first().text;
            // Both counts of 3 come from the three inserts made for each name above.
            QVERIFY2(question.contains("“丙”已有 3 条考勤记录") &&
                         question.contains("“甲”的 3 条记录将与之合并"),
                     qPrintable(question));
        }
        QCOMPARE(editor.stored(), QStringList{roster_after});
        QCOMPARE(editor.names(), RosterNames(roster_after));
        // The query joins each record's columns with colons and turns a null remark into empty
        // text, giving the name:day:status:remark form of records_after in the same order.
        QCOMPARE(app.query("select myname || ':' || mydate || ':' || myinfo || ':' || coalesce(beizhu, '') "
                           "from who order by myname, mydate"),
                 records_after);
        // The calendar follows the person when the chosen employee was renamed.
        const bool moved = roster_after.startsWith("丙");
        QCOMPARE(app.window().calendar().employee(), moved ? QStringLiteral("丙") : QStringLiteral("甲"));
        QVERIFY(app.window().windowTitle().endsWith(moved ? "丙" : "甲"));
    }

    // Roster and records are stored together or not at all.
    void failedRenameChangesNothing_data()
    {
        // namess holds the roster and who holds the records; each row makes one of the two updates
        // fail.
        QTest::addColumn<QString>("trigger");
        QTest::newRow("roster refused") << "before update on namess";
        QTest::newRow("records refused") << "before update on who";
    }
    void failedRenameChangesNothing()
    {
        QFETCH(QString, trigger);
        TestApp app;
        QVERIFY(app.start());
        // 小张 needs a record so that a rename also has to update who.
        app.exec("insert into who (myname, mydate, myinfo) values ('小张', '2015/03/02', '1')");
        // The trigger aborts any update on its table with the message 'refused'.
        app.exec("create trigger refuse " + trigger + " begin select raise(abort, 'refused'); end");
        Editor editor(app);
        editor.type(0, 0, QStringLiteral("小王"));
        QCOMPARE(app.messageBox.shown.size(), 1);
        // The message reports that nothing was saved and carries the database's own error text.
        QVERIFY(app.messageBox.shown.first().text.contains("没有保存"));
        QVERIFY(app.messageBox.shown.first().text.contains("refused"));
        // Whichever table refuses, both the roster and the record names stay as before.
        QCOMPARE(editor.stored(), QStringList{"小张"});
        QCOMPARE(app.query("select myname from who"), QStringList{"小张"});
    }

    // storeNames writes the last name without a trailing CRLF, and the first move rewrites every
    // name with one.
    void moveButtons()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(test::storeNames(app, "甲\r\n乙\r\n丙"));
        Editor editor(app);
        editor.clickRow(0);
        // The second flag is false on the first row and the third false on the last, so they
        // follow the selected row's room to move up and down.
        QCOMPARE(editor.states(), (QList<bool>{true, false, true}));
        editor.clickRow(2);
        QCOMPARE(editor.states(), (QList<bool>{true, true, false}));
        editor.clickRow(1);
        QCOMPARE(editor.states(), (QList<bool>{true, true, true}));

        // Moving stores at once and clears the selection, which turns the row buttons off.
        QTest::mouseClick(editor.button("上移"), Qt::LeftButton);
        QCOMPARE(editor.stored(), QStringList{"乙\r\n甲\r\n丙\r\n"});
        QCOMPARE(editor.mainList(), (QStringList{"乙", "甲", "丙"}));
        QCOMPARE(editor.states(), (QList<bool>{false, false, false}));
        QVERIFY(editor.table()->selectionModel()->selectedRows().isEmpty());

        editor.clickRow(1);
        QTest::mouseClick(editor.button("下移"), Qt::LeftButton);
        QCOMPARE(editor.stored(), QStringList{"乙\r\n丙\r\n甲\r\n"});

        // The last name cannot move down; a single name can move neither way.
        editor.clickRow(2);
        // moveEmployee is called directly because the down button is off on the last row; the
        // stored order must not change.
        editor.window->moveEmployee(+1);
        QCOMPARE(editor.stored(), QStringList{"乙\r\n丙\r\n甲\r\n"});
        QVERIFY(test::storeNames(app, "甲"));
        // showStoredEmployees reloads the table from the roster just written.
        editor.window->showStoredEmployees();
        editor.clickRow(0);
        QCOMPARE(editor.states(), (QList<bool>{true, false, false}));
        // A click on empty space leaves no selection.
        editor.table()->clearSelection();
        // clickRow(-1) clicks where there is no row.
        editor.clickRow(-1);
        QCOMPARE(editor.states(), (QList<bool>{false, false, false}));
    }

    void removeNames()
    {
        TestApp app;
        QVERIFY(app.start());
        QVERIFY(test::storeNames(app, "甲\r\n乙\r\n"));
        Editor editor(app);
        editor.clickRow(0);
        // Answer No declines the removal, so the roster stays as it was.
        app.messageBox.setNextAnswer(platform::Answer::No);
        QTest::mouseClick(editor.button("删除"), Qt::LeftButton);
        QVERIFY(app.messageBox.shown.last().text.startsWith(QStringLiteral("是否从名单中删除 甲？\n")));
        QVERIFY(app.messageBox.shown.last().text.contains(QStringLiteral("考勤记录不会删除")));
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("询问"));
        // The same flags value appears on the merge question in renameMovesRecords.
        QCOMPARE(app.messageBox.shown.last().flags, 68);
        QCOMPARE(editor.stored(), QStringList{"甲\r\n乙\r\n"});

        // Someone with records is offered a leaving date instead; the records stay either way.
        app.exec("insert into who (myname, mydate, myinfo) values ('甲', '2015/03/02', '1')");
        // Two answers are queued in order: Yes to the removal question, then No to the offer of a
        // leaving date that 甲's new record brings up; the removal then goes ahead.
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        app.messageBox.setNextAnswer(platform::Answer::No);
        QTest::mouseClick(editor.button("删除"), Qt::LeftButton);
        const QString offer = app.messageBox.shown.last().text;
        QVERIFY2(offer.contains("“甲”有 1 条考勤记录") && offer.contains("离职日期（2015-03-11）") &&
                     offer.contains("考勤记录都会保留"),
                 qPrintable(offer));
        QCOMPARE(editor.stored(), QStringList{"乙\r\n"});
        QCOMPARE(editor.mainList(), QStringList{"乙"});
        QCOMPARE(app.query("select myname from who"), QStringList{"甲"}); // removing keeps records

        // The only name comes back.
        editor.clickRow(0);
        // Even with Yes, the last remaining name stays in the roster, the editor and the main
        // list.
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QTest::mouseClick(editor.button("删除"), Qt::LeftButton);
        QCOMPARE(editor.stored(), QStringList{"乙\r\n"});
        QCOMPARE(editor.names(), QStringList{"乙"});
        QCOMPARE(editor.mainList(), QStringList{"乙"});
    }

    void failedStoreIsReported()
    {
        TestApp app;
        QVERIFY(app.start());
        Editor editor(app);
        // The trigger makes every roster update fail with the text 'read only'.
        app.exec("create trigger refuse before update on namess begin select raise(abort, 'read only'); end");
        editor.type(0, 0, QStringLiteral("小王"));
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("提示"));
        QVERIFY(app.messageBox.shown.last().text.contains("read only"));
        // The failure leaves the window open, and the editor keeps the typed name while the main
        // list and the store keep the old one.
        QVERIFY(editor.window->isVisible());
        QCOMPARE(editor.names(), QStringList{"小王"});
        QCOMPARE(editor.mainList(), QStringList{"小张"});
        QCOMPARE(editor.stored(), QStringList{"小张"});
    }
};

QTEST_MAIN(EmployeesWindowTest)
#include "EmployeesWindowTest.moc"
