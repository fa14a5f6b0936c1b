/*
 * Checks the day remark entered through the status menu's remark label. The click starts the
 * window's remark timer, which then opens the input box, and the answer is written to the who
 * table's beizhu column. enterRemark performs that sequence and waits for the new request, so one
 * test can chain several remarks. The tests cover the dialog's texts and starting text, cancelled
 * and empty answers, text stored as typed, a write the database refuses, and a remark kept when
 * the day's category changes later. DayQuery shows a NULL remark as <NULL>, so an empty remark and
 * no remark can be told apart.
 */
#include "CalendarFixture.h"

#include <QTimer>

// Lets Qt::Key be used as a column type in the data-driven test.
Q_DECLARE_METATYPE(Qt::Key)

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString EmployeeName = QStringLiteral("小张");
const QString DayQuery =
    QStringLiteral("select myinfo || '|' || ifnull(beizhu, '<NULL>') from who where myname=? and mydate=?");

// Chooses "填写备注" for the day and waits for the dialog the remark timer opens.
void enterRemark(TestApp& app, int day, std::optional<QString> answer)
{
    StatusMenu* menu = openMenu(app, day);
    QVERIFY(menu);
    // Counts the requests made so far, so the wait below looks for exactly one more.
    const int asked = app.inputBox.requests.size();
    // With std::nullopt the fake dialog is cancelled, and any string is taken as the typed answer.
    app.inputBox.setNextAnswer(std::move(answer));
    QTest::mouseClick(menu->remarkLabel(), Qt::LeftButton);
    // The timer's 100 ms delay means the dialog is not yet open when the click returns, so
    // QTRY_COMPARE polls until the request arrives.
    QCOMPARE(app.window().remarkTimer()->interval(), 100);
    QTRY_COMPARE(app.inputBox.requests.size(), asked + 1);
    // The timer is inactive once the dialog has been asked, so it will not ask a second time.
    QVERIFY(!app.window().remarkTimer()->isActive());
}

} // namespace

class RemarkTest : public QObject
{
    Q_OBJECT
private slots:
    void remarkOnDayWithRecord();
    void remarkOnDayWithoutRecordAndCancel();
    void remarkIsStoredAsTyped_data();
    void remarkIsStoredAsTyped();
    void failedRemarkIsReported();
    void remarkKeptWhenDayIsRecorded_data();
    void remarkKeptWhenDayIsRecorded();
};

void RemarkTest::remarkOnDayWithRecord()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, EmployeeName);
    chooseCategory(app, 11, 7);
    enterRemark(app, 11, QStringLiteral("出差"));
    const platform::InputRequest request = app.inputBox.requests.last();
    QCOMPARE(request.title, QStringLiteral("输入备注"));
    QCOMPARE(request.okText, QStringLiteral("确认输入(&O)"));
    QCOMPARE(request.cancelText, QStringLiteral("取消(&C)"));
    QVERIFY(request.initialText.isEmpty());
    // remarkDateKey is the date the remark was asked for, in the table's yyyy/MM/dd form.
    QCOMPARE(app.window().calendar().remarkDateKey(), QStringLiteral("2015/03/11"));
    QCOMPARE(app.query(DayQuery, {EmployeeName, app.window().calendar().remarkDateKey()}),
             QStringList{QStringLiteral("7|出差")});
    // The remark leaves category 7's colour on the cell.
    QCOMPARE(BackgroundColour(cellOfDay(app, 11)), legendColour(app, 7));

    // The dialog starts with the stored remark; an empty entry keeps it.
    enterRemark(app, 11, QString());
    QCOMPARE(app.inputBox.requests.last().initialText, QStringLiteral("出差"));
    QCOMPARE(app.query(DayQuery, {EmployeeName, app.window().calendar().remarkDateKey()}),
             QStringList{QStringLiteral("7|出差")});
}

void RemarkTest::remarkOnDayWithoutRecordAndCancel()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, EmployeeName);
    enterRemark(app, 12, std::nullopt);
    // Cancelling on a day without a row still creates one, with status 0, a NULL remark and a
    // mytime of midnight on that day.
    QCOMPARE(app.query(DayQuery, {EmployeeName, QStringLiteral("2015/03/12")}),
             QStringList{QStringLiteral("0|<NULL>")});
    QCOMPARE(app.query(QStringLiteral("select mytime from who")), QStringList{"2015-03-12 00:00:00"});

    enterRemark(app, 13, QStringLiteral("补卡"));
    QCOMPARE(app.query(DayQuery, {EmployeeName, QStringLiteral("2015/03/13")}),
             QStringList{QStringLiteral("0|补卡")});
    // A remark alone leaves the cell white.
    QCOMPARE(BackgroundColour(cellOfDay(app, 13)), White);
    QVERIFY(app.messageBox.shown.isEmpty());
}

void RemarkTest::remarkIsStoredAsTyped_data()
{
    QTest::addColumn<QString>("remark");
    QTest::newRow("or / and") << QStringLiteral("Work order AND OR");
    // Text with quotes and SQL keywords must come back unchanged from the column, and again as the
    // next dialog's starting text.
    QTest::newRow("quotes") << QStringLiteral("don't \"quote\" it'); drop table who; --");
    QTest::newRow("not equal") << QStringLiteral("a<>b");
}

void RemarkTest::remarkIsStoredAsTyped()
{
    QFETCH(QString, remark);
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, EmployeeName);
    enterRemark(app, 11, remark);
    QCOMPARE(app.query(QStringLiteral("select beizhu from who where myname=?"), {EmployeeName}),
             QStringList{remark});
    // The second dialog opens with the stored text and is cancelled.
    enterRemark(app, 11, std::nullopt);
    QCOMPARE(app.inputBox.requests.last().initialText, remark);
}

void RemarkTest::failedRemarkIsReported()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, EmployeeName);
    chooseCategory(app, 11, 2);
    // The trigger makes every update of who fail, so the remark write fails. The failure must be
    // reported, and the row stays status 2 with no remark.
    app.exec(QStringLiteral(
        "create trigger refuse before update on who begin select raise(abort, 'disk full'); end"));
    enterRemark(app, 11, QStringLiteral("新备注"));
    QCOMPARE(app.messageBox.shown.size(), 1);
    QCOMPARE(app.messageBox.shown.first().title, QStringLiteral("提示"));
    QVERIFY(app.messageBox.shown.first().text.contains(QStringLiteral("备注未保存")));
    QCOMPARE(app.query(DayQuery, {EmployeeName, QStringLiteral("2015/03/11")}),
             QStringList{QStringLiteral("2|<NULL>")});
}

// A remark is the user's: recording a category or clearing the day in the main calendar, by the
// status menu or by key, keeps it.
void RemarkTest::remarkKeptWhenDayIsRecorded_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<int>("category");     // chosen in the menu (0 clears)
    QTest::addColumn<Qt::Key>("key");      // typed on the focused day
    QTest::addColumn<QString>("expected"); // status|remark
    QTest::newRow("category by menu") << false << 4 << Qt::Key_unknown << "4|出差";
    QTest::newRow("cleared by menu") << false << 0 << Qt::Key_unknown << "0|出差";
    QTest::newRow("category by key") << true << 0 << Qt::Key_5 << "5|出差";
    QTest::newRow("cleared by 0") << true << 0 << Qt::Key_0 << "0|出差";
    QTest::newRow("cleared by Delete") << true << 0 << Qt::Key_Delete << "0|出差";
}

void RemarkTest::remarkKeptWhenDayIsRecorded()
{
    QFETCH(bool, byKey);
    QFETCH(int, category);
    QFETCH(Qt::Key, key);
    QFETCH(QString, expected);
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, EmployeeName);
    const QVariantList day = {EmployeeName, QStringLiteral("2015/03/11")};
    chooseCategory(app, 11, 2);
    enterRemark(app, 11, QStringLiteral("出差"));
    QCOMPARE(app.query(DayQuery, day), QStringList{QStringLiteral("2|出差")});
    // By key, the window is activated and day 11 focused before the key is sent. By menu, the
    // data's category is chosen, with 0 clearing the day.
    if (byKey) {
        DayCell* cell = cellOfDay(app, 11);
        app.window().activateWindow();
        cell->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cell, key);
    } else {
        chooseCategory(app, 11, category);
    }
    // Every path changes only the status and leaves 出差 in place.
    QCOMPARE(app.query(DayQuery, day), QStringList{expected});
    QVERIFY(app.messageBox.shown.isEmpty());
}

QTEST_MAIN(RemarkTest)
#include "RemarkTest.moc"
