/*
 * Drives the roster editor through its buttons, named 按钮1 to 按钮6, and through clicks on its list,
 * using the Editor helper. Each test starts a TestApp and seeds the namess and who tables with
 * exec, restarting when the app has to load the new text. Answers are queued on the fake input and
 * message boxes before the click that asks for them. Each test then checks the stored text, the
 * editor's list, the main window's list and the records.
 */
#include "roster/RosterWindow.h"
#include "app/Controls.h"
#include "app/GlobalState.h"
#include "calendar/CalendarFixture.h"
#include "roster/EmployeeList.h"
#include "support/TestApp.h"
#include "support/TestDatabase.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace vantrel;
using vantrel::test::TestApp;

namespace
{

// The roster editor as the administrator opens it, with the main window unlocked.
struct Editor {
    // Opens the editor by clicking the main window's roster button, then looks up the RosterWindow
    // among the main window's children. If no editor opened, window stays null.
    explicit Editor(TestApp& app) : app(app)
    {
        // The button has to be enabled and visible, or the simulated click would do nothing.
        app.window().rosterButton()->setEnabled(true);
        app.window().rosterButton()->show();
        QTest::mouseClick(app.window().rosterButton(), Qt::LeftButton);
        window = app.window().findChild<RosterWindow*>();
    }
    QListWidget* list() const { return window->findChild<QListWidget*>("超级列表框1"); }
    QPushButton* button(const char* name) const { return window->findChild<QPushButton*>(name); }
    void clickRow(int row) const
    {
        // A negative row clicks 5 pixels in from the bottom-left corner of the viewport, which
        // holds no item in these short lists. Otherwise the click lands at the centre of the row's
        // rectangle.
        const QRect rect = row < 0 ? QRect(QPoint(5, list()->viewport()->height() - 5), QSize(1, 1))
                                   : list()->visualItemRect(list()->item(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Enabled states of 删除, 修改, 上移, 下移.
    QList<bool> states() const
    {
        return {button("按钮3")->isEnabled(), button("按钮4")->isEnabled(), button("按钮1")->isEnabled(),
                button("按钮2")->isEnabled()};
    }
    // Reads the roster text straight from the database, so the checks see what was stored and not
    // what is on screen.
    QStringList stored() const { return app.query("select namelists from namess"); }
    QStringList mainList() const { return test::ItemTexts(app.window().employeeList()); }

    TestApp& app;
    RosterWindow* window = nullptr;
};

} // namespace

class RosterWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void opensWithControls()
    {
        TestApp app;
        QVERIFY(app.start());
        Editor editor(app);
        QVERIFY(editor.window && editor.window->isVisible());
        QCOMPARE(editor.window->windowTitle(), QStringLiteral("编辑名单"));
        // The size is given as a client area and passed through ClientSizeOf. The window lines up
        // with the main window's left edge.
        QCOMPARE(editor.window->size(), ClientSizeOf(QSize(233, 384)));
        QCOMPARE(editor.window->x(), app.window().x());
        QCOMPARE(editor.list()->geometry(), QRect(8, 8, 128, 334));
        QCOMPARE(test::ItemTexts(editor.list()), QStringList{"小张"});
        QVERIFY(editor.list()->selectedItems().isEmpty());
        QCOMPARE(editor.button("按钮5")->text(), QStringLiteral("添加(&A)"));
        QCOMPARE(editor.button("按钮6")->geometry(), QRect(148, 225, 61, 32));
        QVERIFY(editor.button("按钮5")->isEnabled() && editor.button("按钮6")->isEnabled());
        // With nothing selected, delete, rename, up and down are all disabled, while add and close
        // stay enabled.
        QCOMPARE(editor.states(), (QList<bool>{false, false, false, false}));

        // A second click brings the same window forward.
        QTest::mouseClick(app.window().rosterButton(), Qt::LeftButton);
        // Only one RosterWindow child exists after the second click, so the click did not create a
        // new window.
        QCOMPARE(app.window().findChildren<RosterWindow*>().size(), 1);

        // The close button hides the window; it is not deleted, which the visibility check relies
        // on.
        QTest::mouseClick(editor.button("按钮6"), Qt::LeftButton);
        QVERIFY(!editor.window->isVisible());
    }

    void addNames()
    {
        TestApp app;
        QVERIFY(app.start());
        Editor editor(app);
        // The name is taken exactly as typed, quotes included.
        app.inputBox.setNextAnswer(QStringLiteral("O'Neil \"Jo\""));
        QTest::mouseClick(editor.button("按钮5"), Qt::LeftButton);
        QCOMPARE(app.inputBox.requests.last().title, QStringLiteral("输入姓名"));
        QCOMPARE(app.inputBox.requests.last().initialText, QString());
        // The added name is stored after the old text with its own CRLF. The old text gets a line
        // break before it too, since it had none.
        QCOMPARE(editor.stored(), QStringList{"小张\r\nO'Neil \"Jo\"\r\n"});
        QCOMPARE(test::ItemTexts(editor.list()), (QStringList{"小张", "O'Neil \"Jo\""}));
        QCOMPARE(editor.mainList(), (QStringList{"小张", "O'Neil \"Jo\""}));

        // A name employed twice is refused with the reason (records are kept by name); a cancel or
        // an empty entry changes nothing.
        app.inputBox.setNextAnswer(QStringLiteral("小张"));
        QTest::mouseClick(editor.button("按钮5"), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 1);
        QVERIFY2(app.messageBox.shown.last().text.contains(QStringLiteral("“小张”")),
                 qPrintable(app.messageBox.shown.last().text));
        app.inputBox.setNextAnswer(QString());
        QTest::mouseClick(editor.button("按钮5"), Qt::LeftButton);
        QTest::mouseClick(editor.button("按钮5"), Qt::LeftButton); // cancelled
        // The duplicate refusal was the only message, so neither the empty entry nor the cancel
        // showed anything.
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(editor.stored(), QStringList{"小张\r\nO'Neil \"Jo\"\r\n"});
        QCOMPARE(editor.mainList(), (QStringList{"小张", "O'Neil \"Jo\""}));
        // A name added from the editor gets an icon in the main list, as names loaded at startup
        // do.
        QCOMPARE(app.window().employeeList()->item(1)->icon().isNull(), false);
    }

    void renameName()
    {
        TestApp app;
        QVERIFY(app.start());
        app.exec("update namess set namelists=?", {"甲\r\n乙\r\n"});
        QVERIFY(app.restart());
        Editor editor(app);
        editor.clickRow(1);
        // Entering the current name unchanged stores nothing. The input box opens with the
        // selected name already in it.
        app.inputBox.setNextAnswer(QStringLiteral("乙"));
        QTest::mouseClick(editor.button("按钮4"), Qt::LeftButton);
        QCOMPARE(app.inputBox.requests.last().title, QStringLiteral("修改名字"));
        QCOMPARE(app.inputBox.requests.last().initialText, QStringLiteral("乙"));
        QCOMPARE(editor.stored(), QStringList{"甲\r\n乙\r\n"});

        editor.clickRow(0);
        app.inputBox.setNextAnswer(QStringLiteral("丙"));
        QTest::mouseClick(editor.button("按钮4"), Qt::LeftButton);
        QCOMPARE(editor.stored(), QStringList{"丙\r\n乙\r\n"});
        QCOMPARE(editor.mainList(), (QStringList{"丙", "乙"}));
        // The selection is cleared after a rename, leaving the buttons that need a row disabled.
        QVERIFY(editor.list()->selectedItems().isEmpty());
    }

    // A name added elsewhere (another PC, another window) while the editor was open is never lost
    // without the user's word: the editor's change is not stored over it unasked.
    void changeMadeElsewhereIsShown_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("roster_after");
        QTest::newRow("keep theirs") << false << QStringList{"甲\r\n乙\r\n丁\r\n"};
        QTest::newRow("replace") << true << QStringList{"丙\r\n乙\r\n"};
    }

    void changeMadeElsewhereIsShown()
    {
        QFETCH(bool, replace);
        QFETCH(QStringList, roster_after);
        TestApp app;
        QVERIFY(app.start());
        app.exec("update namess set namelists=?", {"甲\r\n乙\r\n"});
        QVERIFY(app.restart());
        Editor editor(app);
        // The database is changed after the editor opened, so the editor's copy of the roster is
        // out of date when the rename is made.
        app.exec("update namess set namelists=?", {"甲\r\n乙\r\n丁\r\n"});
        editor.clickRow(0);
        app.inputBox.setNextAnswer(QStringLiteral("丙"));
        // Yes stores the editor's version over the other change, so 丁 is lost. No keeps the stored
        // text, and the rename to 丙 is dropped.
        app.messageBox.setNextAnswer(replace ? platform::Answer::Yes : platform::Answer::No);
        QTest::mouseClick(editor.button("按钮4"), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 1);
        QVERIFY(app.messageBox.shown.last().text.contains(
            QStringLiteral("名单已在另一台电脑或另一个窗口中被修改")));
        QCOMPARE(editor.stored(), roster_after);
        const QStringList names = RosterNames(roster_after.first());
        // Whichever answer is given, both lists end up showing exactly what is stored.
        QCOMPARE(test::ItemTexts(editor.list()), names);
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
        // The new name has no records, so all three records of 甲 move to 丙 without a question
        // being asked.
        QTest::newRow("new name without records")
            << "甲\r\n乙\r\n"
            << 0 << ""
            << "丙\r\n乙\r\n"
            << QStringList{"丙:2015/03/02:1:a", "丙:2015/03/03:0:b", "丙:2015/03/09:2:"};
        // On the first day both names have, the status becomes 1 and the remarks join as c；a, the
        // new name's remark first. Days only one name has are moved as they are.
        QTest::newRow("merge accepted") << "甲\r\n乙\r\n"
                                        << 0 << "yes"
                                        << "丙\r\n乙\r\n"
                                        << QStringList{"丙:2015/03/02:1:c；a", "丙:2015/03/03:5:b",
                                                       "丙:2015/03/04:6:", "丙:2015/03/09:2:"};
        // Refusing the merge cancels the whole rename: the roster and the records of both names
        // stay as they were.
        QTest::newRow("merge refused")
            << "甲\r\n乙\r\n"
            << 0 << "no"
            << "甲\r\n乙\r\n"
            << QStringList{"丙:2015/03/02:7:c", "丙:2015/03/03:5:",  "丙:2015/03/04:6:",
                           "甲:2015/03/02:1:a", "甲:2015/03/03:0:b", "甲:2015/03/09:2:"};
        // Row 1 is renamed, but 甲 is still listed on row 0, so the records stay with 甲.
        QTest::newRow("old name still listed")
            << "甲\r\n甲\r\n"
            << 1 << ""
            << "甲\r\n丙\r\n"
            << QStringList{"甲:2015/03/02:1:a", "甲:2015/03/03:0:b", "甲:2015/03/09:2:"};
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
        app.exec("update namess set namelists=?", {roster});
        const QString insert = "insert into who (myname, mydate, myinfo, beizhu) values (?, ?, ?, ?)";
        app.exec(insert, {"甲", "2015/03/02", "1", "a"});
        app.exec(insert, {"甲", "2015/03/03", "0", "b"});
        app.exec(insert, {"甲", "2015/03/09", "2", QVariant()});
        // Records under 丙 are seeded only in the rows that expect the merge question, so an empty
        // answer means no records exist under the new name.
        if (!answer.isEmpty()) { // records of a former employee under the new name
            app.exec(insert, {"丙", "2015/03/02", "7", "c"});
            app.exec(insert, {"丙", "2015/03/03", "5", QVariant()});
            app.exec(insert, {"丙", "2015/03/04", "6", QVariant()});
        }
        QVERIFY(app.restart());
        // 甲 is chosen in the calendar first, so the checks at the end can tell whether the
        // calendar follows the rename.
        test::chooseEmployee(app, "甲");
        Editor editor(app);
        editor.clickRow(row);
        app.inputBox.setNextAnswer(QStringLiteral("丙"));
        if (!answer.isEmpty())
            app.messageBox.setNextAnswer(answer == "yes" ? platform::Answer::Yes : platform::Answer::No);
        QTest::mouseClick(editor.button("按钮4"), Qt::LeftButton);

        QCOMPARE(app.messageBox.shown.size(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            QCOMPARE(app.messageBox.shown.first().flags, 68);
            const QString question = app.messageBox.shown.first().text;
            // The question gives the record counts of both names, 3 each here, as seeded above.
            QVERIFY2(question.contains("“丙”已有 3 条考勤记录") &&
                         question.contains("“甲”的 3 条记录将与之合并"),
                     qPrintable(question));
        }
        QCOMPARE(editor.stored(), QStringList{roster_after});
        QCOMPARE(test::ItemTexts(editor.list()), RosterNames(roster_after));
        // Joins each record into name:day:status:remark, with a null remark as empty, and sorts by
        // name and day so it compares with records_after.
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
        QTest::addColumn<QString>("trigger");
        QTest::newRow("roster refused") << "before update on namess";
        QTest::newRow("records refused") << "before update on who";
    }
    void failedRenameChangesNothing()
    {
        QFETCH(QString, trigger);
        TestApp app;
        QVERIFY(app.start());
        app.exec("insert into who (myname, mydate, myinfo) values ('小张', '2015/03/02', '1')");
        // Either trigger aborts its update, and both must leave roster and records untouched, so
        // the two are stored together.
        app.exec("create trigger refuse " + trigger + " begin select raise(abort, 'refused'); end");
        Editor editor(app);
        editor.clickRow(0);
        app.inputBox.setNextAnswer(QStringLiteral("小王"));
        QTest::mouseClick(editor.button("按钮4"), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 1);
        // The message says the roster was not saved and carries the trigger's own text.
        QVERIFY(app.messageBox.shown.first().text.contains("名单没有保存"));
        QVERIFY(app.messageBox.shown.first().text.contains("refused"));
        QCOMPARE(editor.stored(), QStringList{"小张"});
        QCOMPARE(app.query("select myname from who"), QStringList{"小张"});
    }

    void moveButtons()
    {
        TestApp app;
        QVERIFY(app.start());
        app.exec("update namess set namelists=?", {"甲\r\n乙\r\n丙"});
        QVERIFY(app.restart());
        Editor editor(app);
        editor.clickRow(0);
        // The first row cannot move up, and the last row cannot move down.
        QCOMPARE(editor.states(), (QList<bool>{true, true, false, true}));
        editor.clickRow(2);
        QCOMPARE(editor.states(), (QList<bool>{true, true, true, false}));
        editor.clickRow(1);
        QCOMPARE(editor.states(), (QList<bool>{true, true, true, true}));

        QTest::mouseClick(editor.button("按钮1"), Qt::LeftButton);
        // A move writes the whole roster back with a CRLF after every name, including the last,
        // which had none before.
        QCOMPARE(editor.stored(), QStringList{"乙\r\n甲\r\n丙\r\n"});
        QCOMPARE(editor.mainList(), (QStringList{"乙", "甲", "丙"}));
        // After a move the selection is cleared, so every button needing a row is disabled again.
        QCOMPARE(editor.states(), (QList<bool>{false, false, false, false}));
        QVERIFY(editor.list()->selectedItems().isEmpty());

        editor.clickRow(1);
        QTest::mouseClick(editor.button("按钮2"), Qt::LeftButton);
        QCOMPARE(editor.stored(), QStringList{"乙\r\n丙\r\n甲\r\n"});

        // The last name cannot move down; a single name can move neither way.
        editor.clickRow(2);
        // MoveName is called directly, because the down button is disabled on the last row and a
        // click would not reach it.
        editor.window->MoveName(+1);
        QCOMPARE(editor.stored(), QStringList{"乙\r\n丙\r\n甲\r\n"});
        // (Names missing from the roster text stay employees: the others are removed as records.)
        app.exec("delete from employees where name <> '甲'");
        app.exec("update namess set namelists='甲'");
        // FillRosterEditorList reloads the editor's list from the stored text without reopening
        // the window.
        editor.window->FillRosterEditorList();
        editor.clickRow(0);
        // With a single name, delete and rename stay enabled while both move buttons are disabled.
        QCOMPARE(editor.states(), (QList<bool>{true, true, false, false}));
        // A click on empty space leaves no selection.
        editor.list()->clearSelection();
        // The selection is cleared first, so the check shows that a click on empty space selects
        // nothing.
        editor.clickRow(-1);
        QCOMPARE(editor.states(), (QList<bool>{false, false, false, false}));
    }

    void removeNames()
    {
        TestApp app;
        QVERIFY(app.start());
        app.exec("update namess set namelists=?", {"甲\r\n乙\r\n"});
        QVERIFY(app.restart());
        Editor editor(app);
        editor.clickRow(0);
        app.messageBox.setNextAnswer(platform::Answer::No);
        QTest::mouseClick(editor.button("按钮3"), Qt::LeftButton);
        // The question names the person to delete.
        QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("是否删除 甲"));
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("询问"));
        QCOMPARE(app.messageBox.shown.last().flags, 68);
        QCOMPARE(editor.stored(), QStringList{"甲\r\n乙\r\n"});

        app.exec("insert into who (myname, mydate, myinfo) values ('甲', '2015/03/02', '1')");
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QTest::mouseClick(editor.button("按钮3"), Qt::LeftButton);
        // After Yes, the name is removed from the stored text and the main list.
        QCOMPARE(editor.stored(), QStringList{"乙\r\n"});
        QCOMPARE(editor.mainList(), QStringList{"乙"});
        QCOMPARE(app.query("select myname from who"), QStringList{"甲"}); // removing keeps records

        // The only name comes back.
        editor.clickRow(0);
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QTest::mouseClick(editor.button("按钮3"), Qt::LeftButton);
        // Deleting the last remaining name leaves the stored roster, the editor list and the main
        // list unchanged.
        QCOMPARE(editor.stored(), QStringList{"乙\r\n"});
        QCOMPARE(test::ItemTexts(editor.list()), QStringList{"乙"});
        QCOMPARE(editor.mainList(), QStringList{"乙"});
    }

    void failedStoreIsReported()
    {
        TestApp app;
        QVERIFY(app.start());
        Editor editor(app);
        // The trigger is created after the editor has opened, so only the rename's store fails.
        app.exec("create trigger refuse before update on namess begin select raise(abort, 'read only'); end");
        editor.clickRow(0);
        app.inputBox.setNextAnswer(QStringLiteral("小王"));
        QTest::mouseClick(editor.button("按钮4"), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("提示"));
        QVERIFY(app.messageBox.shown.last().text.contains("read only"));
        QVERIFY(editor.window->isVisible());
        // The editor keeps the new name in its list and stays open, while the main list and the
        // database keep the old name.
        QCOMPARE(test::ItemTexts(editor.list()), QStringList{"小王"});
        QCOMPARE(editor.mainList(), QStringList{"小张"});
        QCOMPARE(editor.stored(), QStringList{"小张"});
    }
};

QTEST_MAIN(RosterWindowTest)
#include "RosterWindowTest.moc"
