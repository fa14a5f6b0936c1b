// 文件 → 导入打卡记录… on the whole program: a clock's log previewed, an unknown person matched, a
// day recorded by hand kept unless its tick is set, the plan stored and undone; the choices of
// employees following the employees changed meanwhile; an undo keeping the days changed since the
// import; a plain table's columns mapped and remembered; a file or a store that fails leaves the
// book as it was.

#include "punch/PunchImportWindow.h"
#include "app/UndoActions.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/Service.h"
#include "punch/PunchColumnsDialog.h"
#include "punch/PunchImportMenu.h"
#include "support/TestApp.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Monday and Tuesday are the only two days the sample log covers, and the preview summary is later
// expected to report exactly this span and its month.
const QDate Monday(2026, 11, 2);
const QDate Tuesday(2026, 11, 3);
// Employees are keyed by name throughout these tests: rowOfDay, readDay and the SQL lookups all
// match on these strings.
const QString Zhang = QStringLiteral("张三");
const QString Li = QStringLiteral("李四");

// 张三 (考勤号 1) on time on Monday and late on Tuesday; someone with PIN 9 the book does not know.
const QByteArray Attlog = "        1\t2026-11-02 08:58:00\t0\t1\t0\t0\r\n"
                          "        1\t2026-11-02 18:02:00\t1\t1\t0\t0\r\n"
                          "        9\t2026-11-02 08:50:00\t0\t1\t0\t0\r\n"
                          "        9\t2026-11-02 18:10:00\t1\t1\t0\t0\r\n"
                          "        1\t2026-11-03 09:40:00\t0\t1\t0\t0\r\n"
                          "        1\t2026-11-03 18:01:00\t1\t1\t0\t0\r\n";

// Writes the bytes to a file under the app's root and returns its path, or an empty string when
// opening fails or fewer bytes were written; callers hand the result straight to the fake open
// dialog without checking it.
QString writeFile(const TestApp& app, const QString& name, const QByteArray& bytes)
{
    const QString path = app.root() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Builds an Employee with only name, staff number and clock number set; passing an empty clock
// leaves the person without a 考勤号, as for 李四.
Employee person(const QString& name, const QString& staff, const QString& clock)
{
    Employee e;
    e.name = name;
    e.staffNumber = staff;
    e.clockNumber = clock;
    return e;
}

// A started program, logged in, with 张三 (考勤号 1) and 李四 (工号 E2, no 考勤号), and a 请假 that
// the clerk entered on Tuesday for 张三.
bool startOffice(TestApp& app)
{
    if (!app.start())
        return false;
    AttendanceBook& book = *app.window().book();
    QString error;
    bool conflict = false;
    // Replaces the current list with the two people, passing the list just read as the expected
    // old one; only the return value is checked, and the conflict flag is ignored.
    if (!book.changeEmployees(book.employees(), {person(Zhang, "E1", "1"), person(Li, "E2", {})}, &conflict,
                              &error))
        return false;
    // Stores Tuesday for 张三 with status 1 and a remark, the hand-entered day that the preview must
    // later flag recordedByHand and leave out by default.
    if (!book.setDays({{Zhang, Tuesday, 1, QStringLiteral("请假")}}, &error))
        return false;
    app.window().session().logIn();
    return true;
}

DayValue storedDay(TestApp& app, const QString& employee, const QDate& day)
{
    // readDay's result and error are ignored, so the caller gets whatever value holds afterwards,
    // starting from a value-initialised DayValue.
    DayValue value{};
    QString error;
    app.window().book()->readDay(employee, day, &value, &error);
    return value;
}

// Linear search of the plan's days for one employee and day; -1 means the pair is not in the plan,
// which tests use to prove a day was left out.
int rowOfDay(const PunchImportPlan& plan, const QString& employee, const QDate& day)
{
    for (int row = 0; row < plan.days.size(); ++row) {
        if (plan.days.at(row).employee == employee && plan.days.at(row).day == day)
            return row;
    }
    return -1;
}

QString lastMessage(const TestApp& app)
{
    // Text of the most recent message box the test app recorded, or an empty string if none was
    // shown; used both for content checks and as the failure text of QVERIFY2.
    return app.messageBox.shown.isEmpty() ? QString() : app.messageBox.shown.last().text;
}

} // namespace

// Every slot builds its own TestApp and routes the open-file dialog to its own fake for the slot's
// scope, so no state carries from one slot to the next.
class PunchImportWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void previewMatchesKeepsHandDaysAppliesAndUndoes_data();
    void previewMatchesKeepsHandDaysAppliesAndUndoes();
    void matchChoicesFollowTheEmployees();
    void undoKeepsDaysChangedSince();
    void plainTableColumnsAreMappedAndRemembered();
    void badFileOrFailedStoreChangesNothing_data();
    void badFileOrFailedStoreChangesNothing();
};

void PunchImportWindowTest::previewMatchesKeepsHandDaysAppliesAndUndoes_data()
{
    // Both rows run the same scenario; only whether the hand-entered Tuesday is ticked to take the
    // punches' mark differs.
    QTest::addColumn<bool>("takePunches");
    QTest::newRow("请假 kept") << false;
    QTest::newRow("punches' mark taken") << true;
}

void PunchImportWindowTest::previewMatchesKeepsHandDaysAppliesAndUndoes()
{
    QFETCH(bool, takePunches);
    TestApp app;
    FakeOpenFileDialog files;
    // For the life of useFiles the program's open-file dialog is replaced by the fake, whose
    // nextPath is set just below.
    platform::ScopedReplacement<platform::OpenFileDialog> useFiles(&files);
    QVERIFY(startOffice(app));
    files.nextPath = writeFile(app, QStringLiteral("1_attlog.dat"), Attlog);

    QAction* item = app.find<QAction>(QStringLiteral("actionImportPunches"));
    QVERIFY(item && item->isEnabled());
    // Triggering the menu action is expected to open the preview as a child of the main window; if
    // it does not, the last message box explains why.
    item->trigger();
    auto* preview = app.window().findChild<PunchImportWindow*>();
    QVERIFY2(preview && preview->isVisible(), qPrintable(lastMessage(app)));
    QVERIFY2(preview->summary()->text().contains(QStringLiteral("2026-11-02 至 2026-11-03（2026年11月）")),
             qPrintable(preview->summary()->text()));

    // Rules changed meanwhile mark the days again: with work from 10:00 Tuesday's 09:40 is no longer late.
    AttendanceBook& book = *app.window().book();
    const PunchRules rules = book.punchRules();
    // Tuesday's status under the rules as first stored, kept to compare after the rules change and
    // are put back.
    const int lateStatus = preview->plan().days.at(rowOfDay(preview->plan(), Zhang, Tuesday)).status;
    PunchRules later = rules;
    later.workStart = QTime(10, 0);
    QString error;
    QVERIFY2(book.storePunchRules(later, &error), qPrintable(error));
    const int laterRow = rowOfDay(preview->plan(), Zhang, Tuesday);
    // Storing new rules re-marks the open plan at once: Tuesday either drops out of the plan or
    // gets another status.
    QVERIFY(laterRow < 0 || preview->plan().days.at(laterRow).status != lateStatus);
    QVERIFY2(book.storePunchRules(rules, &error), qPrintable(error));
    // Putting the old rules back must restore the very same status, so the marking depends only on
    // the rules and the punches.
    QCOMPARE(preview->plan().days.at(rowOfDay(preview->plan(), Zhang, Tuesday)).status, lateStatus);

    // PIN 9 is listed as unknown, its punches left out until matched; matching plans again.
    QCOMPARE(preview->unknownTable()->rowCount(), 1);
    // Column 0 shows the unknown PIN and column 2 holds the combo box used to match it to an
    // employee.
    QCOMPARE(preview->unknownTable()->item(0, 0)->text(), QStringLiteral("9"));
    QCOMPARE(rowOfDay(preview->plan(), Li, Monday), -1);
    auto* match = qobject_cast<QComboBox*>(preview->unknownTable()->cellWidget(0, 2));
    QVERIFY(match);
    // Choices begin with the employee's name, so the match is found by name prefix.
    match->setCurrentIndex(match->findText(Li, Qt::MatchStartsWith));
    QVERIFY(rowOfDay(preview->plan(), Li, Monday) >= 0);
    QCOMPARE(preview->unknownTable()->rowCount(), 1); // still there to be changed

    // The 请假 entered by hand is highlighted, kept by default; the tick takes the punches' mark.
    const int handRow = rowOfDay(preview->plan(), Zhang, Tuesday);
    QVERIFY(handRow >= 0);
    const ProposedDay hand = preview->plan().days.at(handRow);
    QVERIFY(hand.recordedByHand);
    QVERIFY(!hand.apply);
    // The tick lives in TakeColumn; it must be user-checkable and start unchecked, mirroring apply
    // being false.
    QTableWidgetItem* tick = preview->daysTable()->item(handRow, PunchImportWindow::TakeColumn);
    QVERIFY(tick && (tick->flags() & Qt::ItemIsUserCheckable));
    QCOMPARE(tick->checkState(), Qt::Unchecked);
    if (takePunches) {
        tick->setCheckState(Qt::Checked);
        QVERIFY(preview->plan().days.at(rowOfDay(preview->plan(), Zhang, Tuesday)).apply);
    }
    // The plan is copied before importing because the window may close or be destroyed by the
    // click; the QPointer then tells whether it still exists.
    const PunchImportPlan plan = preview->plan();

    const QPointer<PunchImportWindow> open(preview);
    preview->importButton()->click();
    QVERIFY2(lastMessage(app).contains(QStringLiteral("标记了")), qPrintable(lastMessage(app)));
    QVERIFY(!open || !open->isVisible());
    // Matching PIN 9 to 李四 is stored with the import: 李四 now carries clock number 9.
    QCOMPARE(app.query(QStringLiteral("select clock_no from employees where name = ?"), {Li}),
             QStringList{QStringLiteral("9")});
    for (const ProposedDay& day : plan.days) {
        const DayValue stored = storedDay(app, day.employee, day.day);
        // A day applied with a positive status is stored as that number's text, otherwise it keeps
        // what it had; for example, an unticked hand-entered Tuesday keeps its "1".
        const QString expected =
            day.apply && day.status > 0 ? QString::number(day.status) : day.current.statusText;
        QCOMPARE(stored.statusText, expected);
        QCOMPARE(stored.remark, day.apply ? day.remark : day.current.remark);
    }
    const DayValue tuesday = storedDay(app, Zhang, Tuesday);
    // Without the tick the hand-entered "1" survives; with it, the punches' mark replaces it.
    QCOMPARE(tuesday.statusText == QStringLiteral("1"), !takePunches);

    // One undo step puts every changed day back; redo marks them again.
    QVERIFY(UndoDaysChange(app.window()));
    for (const ProposedDay& day : plan.days) {
        const DayValue stored = storedDay(app, day.employee, day.day);
        // An empty status text and "0" count as the same status when comparing after undo.
        QCOMPARE(stored.statusText.isEmpty() ? QStringLiteral("0") : stored.statusText,
                 day.current.statusText.isEmpty() ? QStringLiteral("0") : day.current.statusText);
        QCOMPARE(stored.remark, day.current.remark);
        QCOMPARE(stored.stored, day.current.stored); // no empty record left behind
    }
    // The import was the only undoable step, so after one undo nothing is left to undo.
    QVERIFY(!app.window().undoStack()->canUndo());
    QVERIFY(RedoDaysChange(app.window()));
    QCOMPARE(storedDay(app, Zhang, Tuesday).statusText, tuesday.statusText);
    QCOMPARE(storedDay(app, Zhang, Tuesday).remark, tuesday.remark);

    // An undo the store refuses says so and stays to be undone (it updates some days and removes
    // the records of others).
    for (const char* change : {"update", "delete"})
        app.exec(QStringLiteral(
                     "create trigger refuse_%1 before %1 on who begin select raise(abort, 'refused'); end")
                     .arg(QLatin1String(change)));
    // A refused undo reports failure, stays on the stack and leaves Tuesday as the import set it,
    // so nothing is half undone.
    QVERIFY(!UndoDaysChange(app.window()));
    QVERIFY2(lastMessage(app).contains(QStringLiteral("撤销没有完成")), qPrintable(lastMessage(app)));
    QVERIFY(app.window().undoStack()->canUndo());
    QCOMPARE(storedDay(app, Zhang, Tuesday).statusText, tuesday.statusText);
}

void PunchImportWindowTest::matchChoicesFollowTheEmployees()
{
    TestApp app;
    FakeOpenFileDialog files;
    platform::ScopedReplacement<platform::OpenFileDialog> useFiles(&files);
    QVERIFY(startOffice(app));
    files.nextPath = writeFile(app, QStringLiteral("1_attlog.dat"), Attlog);
    auto* preview = qobject_cast<PunchImportWindow*>(StartPunchImport(app.window()));
    QVERIFY2(preview, qPrintable(lastMessage(app)));
    // The only unknown row is PIN 9; its combo is matched to 李四 before the employees change.
    auto* match = qobject_cast<QComboBox*>(preview->unknownTable()->cellWidget(0, 2));
    QVERIFY(match);
    match->setCurrentIndex(match->findText(Li, Qt::MatchStartsWith));

    // An employee added meanwhile is offered; the choice made stays.
    AttendanceBook& book = *app.window().book();
    const QString wang = QStringLiteral("王五");
    Employees employees = book.employees();
    employees.append(person(wang, "E3", {}));
    bool conflict = false;
    QString error;
    QVERIFY2(book.changeEmployees(book.employees(), employees, &conflict, &error), qPrintable(error));
    // The new employee shows up among the choices at an index above 0, while the earlier choice of
    // 李四 stays selected and planned.
    QVERIFY(match->findText(wang, Qt::MatchStartsWith) > 0);
    QVERIFY(match->currentText().startsWith(Li));
    QVERIFY(rowOfDay(preview->plan(), Li, Monday) >= 0);

    // The employee chosen is gone: the person is not imported until matched again.
    employees = book.employees();
    // 李四, the employee chosen for PIN 9, is removed from the book.
    employees.removeIf([](const Employee& employee) { return employee.name == Li; });
    QVERIFY2(book.changeEmployees(book.employees(), employees, &conflict, &error), qPrintable(error));
    QCOMPARE(match->findText(Li, Qt::MatchStartsWith), -1);
    // The combo falls back to index 0, the no-match entry, and the plan again counts the person as
    // unknown.
    QCOMPARE(match->currentIndex(), 0);
    QCOMPARE(preview->plan().unknown.size(), 1);
    // Closed without importing, so the book keeps the employee change only.
    preview->reject();
}

void PunchImportWindowTest::undoKeepsDaysChangedSince()
{
    TestApp app;
    FakeOpenFileDialog files;
    platform::ScopedReplacement<platform::OpenFileDialog> useFiles(&files);
    QVERIFY(startOffice(app));
    files.nextPath = writeFile(app, QStringLiteral("1_attlog.dat"), Attlog);
    auto* preview = qobject_cast<PunchImportWindow*>(StartPunchImport(app.window()));
    QVERIFY2(preview, qPrintable(lastMessage(app)));
    // Imported without matching PIN 9 or ticking the hand-entered day, so Monday is stored for 张三
    // from the punches.
    preview->importButton()->click();
    QVERIFY(storedDay(app, Zhang, Monday).stored);

    // The clerk corrects Monday after the import; undoing keeps the correction and says so.
    QString error;
    // A correction made directly on the book after the import, not through the import's undo step.
    QVERIFY(app.window().book()->setDays({{Zhang, Monday, 3, QStringLiteral("外出")}}, &error));
    QVERIFY(UndoDaysChange(app.window()));
    // The undo message reports the one day it left alone because it changed since the import.
    QVERIFY2(lastMessage(app).contains(QStringLiteral("有 1 天")), qPrintable(lastMessage(app)));
    // The corrected status and remark survive the undo.
    QCOMPARE(storedDay(app, Zhang, Monday).statusText, QStringLiteral("3"));
    QCOMPARE(storedDay(app, Zhang, Monday).remark, QStringLiteral("外出"));
}

void PunchImportWindowTest::plainTableColumnsAreMappedAndRemembered()
{
    TestApp app;
    FakeOpenFileDialog files;
    platform::ScopedReplacement<platform::OpenFileDialog> useFiles(&files);
    QVERIFY(startOffice(app));
    const QByteArray table = "说明,本月打卡\n"
                             "员工,工号,日期,时间\n"
                             "张三,E1,2026-11-02,08:58\n"
                             "张三,E1,2026-11-02,18:02\n"
                             "李四,E2,2026/11/2,09:01 18:05\n";
    files.nextPath = writeFile(app, QStringLiteral("打卡.csv"), table);

    QDialog* step = StartPunchImport(app.window());
    auto* columns = qobject_cast<PunchColumnsDialog*>(step);
    QVERIFY2(columns, qPrintable(lastMessage(app)));
    // Guessed from the header on line 2.
    QCOMPARE(columns->headerLineBox()->value(), 2);
    QCOMPARE(columns->columnBox(PunchColumnsDialog::Date)->currentIndex(), 3);
    QCOMPARE(columns->columnBox(PunchColumnsDialog::Time)->currentIndex(), 4);
    // The user reads who punched from 员工 (the names) and goes on.
    columns->columnBox(PunchColumnsDialog::Who)->setCurrentIndex(1);
    QVERIFY2(columns->summary()->text().contains(QStringLiteral("4 次打卡")),
             qPrintable(columns->summary()->text()));
    columns->nextButton()->click();
    auto* preview = app.window().findChild<PunchImportWindow*>();
    QVERIFY(preview && preview->isVisible());
    // Both names are known employees, so nothing is left unknown and 李四's Monday is planned.
    QVERIFY(preview->unknownTable()->rowCount() == 0);
    QVERIFY(rowOfDay(preview->plan(), Li, Monday) >= 0);
    preview->reject();

    // A table of the same kind starts from the columns chosen; a choice that names no time is refused.
    files.nextPath = writeFile(app, QStringLiteral("打卡2.csv"), table);
    // A second file with the same header reopens with the Who column chosen last time.
    columns = qobject_cast<PunchColumnsDialog*>(StartPunchImport(app.window()));
    QVERIFY(columns);
    QCOMPARE(columns->columnBox(PunchColumnsDialog::Who)->currentIndex(), 1);
    columns->columnBox(PunchColumnsDialog::Time)->setCurrentIndex(0);
    // Time at index 0 names no column, so the next step is disabled.
    QVERIFY(!columns->nextButton()->isEnabled());
    // A cell that is no date is named by its line.
    columns->columnBox(PunchColumnsDialog::Time)->setCurrentIndex(4);
    columns->columnBox(PunchColumnsDialog::Date)->setCurrentIndex(2);
    QVERIFY2(columns->summary()->text().contains(QStringLiteral("第 3 行")) ||
                 columns->summary()->text().contains(QStringLiteral("第3行")),
             qPrintable(columns->summary()->text()));
}

void PunchImportWindowTest::badFileOrFailedStoreChangesNothing_data()
{
    // Three ways to fail: a file that is no punch log, a log whose only date cannot exist, and a
    // valid log whose store refuses the writes.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("storeFails");
    QTest::addColumn<QString>("message");
    QTest::newRow("no punch file") << QByteArray("这不是打卡记录\r\n第二行也不是\r\n") << false
                                   << QStringLiteral("第 2 行");
    QTest::newRow("a date that cannot be")
        << QByteArray("        1\t2026-13-45 08:58:00\t0\t1\t0\t0\r\n") << false << QStringLiteral("第 1 行");
    QTest::newRow("store refuses") << Attlog << true << QStringLiteral("打卡记录没有导入");
}

void PunchImportWindowTest::badFileOrFailedStoreChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, storeFails);
    QFETCH(QString, message);
    TestApp app;
    FakeOpenFileDialog files;
    platform::ScopedReplacement<platform::OpenFileDialog> useFiles(&files);
    QVERIFY(startOffice(app));
    files.nextPath = writeFile(app, QStringLiteral("1_attlog.dat"), bytes);
    // Snapshot of every who row as name, date, info and remark joined in id order, compared at the
    // end to prove nothing changed.
    const QStringList daysBefore =
        app.query(QStringLiteral("select myname || mydate || coalesce(myinfo, '') || "
                                 "coalesce(beizhu, '') from who order by id"));
    if (storeFails) {
        // Triggers abort every insert and update on who, so storing the plan fails partway through
        // the store.
        for (const char* change : {"insert", "update"})
            app.exec(
                QStringLiteral(
                    "create trigger refuse_%1 before %1 on who begin select raise(abort, 'refused'); end")
                    .arg(QLatin1String(change)));
    }

    QDialog* step = StartPunchImport(app.window());
    // A preview appears only when the file parses; then PIN 9 is matched and the hand day ticked,
    // so the import would insert days, update Tuesday and set a clock number.
    if (auto* preview = qobject_cast<PunchImportWindow*>(step)) {
        if (auto* match = qobject_cast<QComboBox*>(preview->unknownTable()->cellWidget(0, 2)))
            match->setCurrentIndex(match->findText(Li, Qt::MatchStartsWith));
        const int hand = rowOfDay(preview->plan(), Zhang, Tuesday);
        if (hand >= 0)
            preview->takePunchMark(hand, true);
        preview->importButton()->click();
        // After a failed store the preview stays open so the import can be tried again.
        QVERIFY(preview->isVisible()); // the user may try again
    }
    QVERIFY2(lastMessage(app).contains(message), qPrintable(lastMessage(app)));
    // Days unchanged, no employee given clock number 9, and no undo step recorded.
    QCOMPARE(app.query(QStringLiteral("select myname || mydate || coalesce(myinfo, '') || "
                                      "coalesce(beizhu, '') from who order by id")),
             daysBefore);
    QCOMPARE(app.query(QStringLiteral("select count(*) from employees where clock_no = '9'")),
             QStringList{"0"});
    QVERIFY(!app.window().undoStack()->canUndo());
}

QTEST_MAIN(PunchImportWindowTest)
#include "PunchImportWindowTest.moc"
