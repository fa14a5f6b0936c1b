// The editor 设置 → 考勤规则…: only after the login; values changed and stored with 确定; 恢复默认;
// rules refused or a failed write keep the window open with a message; stored rules that cannot be
// read are explained.

#include "punch/PunchRulesWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "support/TestApp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Reads the stored rules text directly from the options table, so the test sees what a later start
// would load.
const QString StoredRulesQuery = QStringLiteral("select value from options where name='punch_rules'");

// Logs in first, because OpenPunchRulesEditor returns null before login, as opensOnlyAfterLogin
// checks.
PunchRulesWindow* openEditor(TestApp& app)
{
    MainWindow& window = app.window();
    window.session().logIn();
    return OpenPunchRulesEditor(*window.book(), window.session(), &window);
}

} // namespace

class PunchRulesWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void opensOnlyAfterLogin()
    {
        TestApp app;
        QVERIFY(app.start());
        MainWindow& window = app.window();
        auto* action = window.findChild<QAction*>(QStringLiteral("actionPunchRules"));
        QVERIFY(action && !action->isEnabled());
        QVERIFY(!OpenPunchRulesEditor(*window.book(), window.session(), &window));
        window.session().logIn();
        QVERIFY(action->isEnabled());
        action->trigger();
        auto* editor = window.findChild<PunchRulesWindow*>();
        QVERIFY(editor && editor->isVisible());
        // A second open returns the same window instead of creating another.
        QCOMPARE(OpenPunchRulesEditor(*window.book(), window.session(), &window), editor);
    }

    void changedValuesAreStored()
    {
        TestApp app;
        QVERIFY(app.start());
        // A QPointer is used because the window may be deleted once 确定 closes it. The check after
        // the click accepts either a deleted or a hidden window.
        QPointer<PunchRulesWindow> editor = openEditor(app);
        QVERIFY(editor);
        // The mapping lists the book's captions and the choice of none.
        QComboBox* late = editor->categoryBox(PunchOutcome::Late);
        // The box holds one entry per category plus the none choice. By default the late box shows
        // the caption at legend index 7.
        QCOMPARE(late->count(), MaxPunchCategory + 1);
        QCOMPARE(late->currentText(), app.window().book()->legend()[7].caption);

        editor->workStartEdit()->setTime(QTime(8, 30));
        editor->graceBox()->setValue(10);
        editor->absentBox()->setCurrentIndex(1);
        editor->nightShiftBox()->setChecked(false);
        late->setCurrentIndex(late->findText(QStringLiteral("不单独标记（写入备注）")));
        editor->okButton()->click();

        PunchRules expected;
        expected.workStart = QTime(8, 30);
        expected.graceMinutes = 10;
        expected.onePunchIsAbsent = true;
        expected.nightShiftEndsBy = QTime();
        expected.categories[size_t(PunchOutcome::Late)] = NoPunchCategory;
        QCOMPARE(app.window().book()->punchRules(), expected);
        QVERIFY(!editor || !editor->isVisible());
        QVERIFY(app.messageBox.shown.isEmpty());
        // Stored, as the next start reads it.
        AttendanceBook reader(app.window().book()->database());
        QVERIFY(reader.load(nullptr));
        QCOMPARE(reader.punchRules(), expected);

        // 恢复默认 shows the defaults; 取消 stores nothing.
        editor = openEditor(app);
        // Reopening shows the stored values. 恢复默认 only changes what is entered, so 取消 afterwards
        // leaves the stored rules untouched.
        QCOMPARE(editor->entered(), expected);
        editor->defaultsButton()->click();
        QCOMPARE(editor->entered(), PunchRules());
        editor->cancelButton()->click();
        QCOMPARE(app.window().book()->punchRules(), expected);
    }

    void failureKeepsTheWindowOpen_data()
    {
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("rules that do not fit") << false << QStringLiteral("下班时间须晚于上班时间");
        QTest::newRow("a failed write") << true << QStringLiteral("考勤规则没有保存");
    }
    void failureKeepsTheWindowOpen()
    {
        QFETCH(bool, writeFails);
        QFETCH(QString, message);
        TestApp app;
        QVERIFY(app.start());
        PunchRulesWindow* editor = openEditor(app);
        QVERIFY(editor);
        if (writeFails) {
            // Dropping the options table makes the write fail; the grace is changed so that there
            // is something to store.
            app.exec(QStringLiteral("drop table options"));
            editor->graceBox()->setValue(3);
        } else {
            // An end of 08:00 falls before the default start, so the rules are refused before any
            // write.
            editor->workEndEdit()->setTime(QTime(8, 0));
        }
        QVERIFY(!editor->accept());
        QCOMPARE(app.messageBox.shown.size(), 1);
        QVERIFY2(app.messageBox.shown.last().text.contains(message),
                 qPrintable(app.messageBox.shown.last().text));
        QVERIFY(editor->isVisible());
        // Neither failure changed the book, which still holds the defaults it started with.
        QCOMPARE(app.window().book()->punchRules(), PunchRules());
    }

    void unreadableRulesAreExplained()
    {
        TestApp app;
        QVERIFY(app.start());
        // "[]" is valid JSON but is refused as rules, so the reload below reports failure.
        app.exec(QStringLiteral("insert into options (name, value) values (?, ?)"),
                 {QStringLiteral("punch_rules"), QStringLiteral("[]")});
        QVERIFY(!app.window().book()->reloadPunchRules(nullptr));
        PunchRulesWindow* editor = openEditor(app);
        QVERIFY(editor);
        QVERIFY(!editor->readErrorLabel()->isHidden());
        QVERIFY2(editor->readErrorLabel()->text().contains(QStringLiteral("默认规则")),
                 qPrintable(editor->readErrorLabel()->text()));
        QCOMPARE(editor->entered(), PunchRules());
        QVERIFY(editor->accept());
        // accept stores the defaults in place of the unreadable text; the single row shows the
        // text was replaced rather than added beside it.
        QCOMPARE(app.query(StoredRulesQuery), QStringList{PunchRulesText(PunchRules())});
    }
};

QTEST_MAIN(PunchRulesWindowTest)
#include "PunchRulesWindowTest.moc"
