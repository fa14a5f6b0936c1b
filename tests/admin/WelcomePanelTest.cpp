/*
 * Drives the main window's welcome panel and the modal settings window it opens, each test on a
 * fresh TestApp with its own database. A test opens the window through withSettingsWindow, types
 * text, toggles the three link check boxes, then saves or cancels. It then checks the panel, the
 * single row of otherss and, after restart(), what was reloaded. Message boxes and the shell are
 * recorders on TestApp: an answer is queued with setNextAnswer before the click that asks. Further
 * tests cover the next-step hint after login, the three links, and a help page that cannot be
 * written.
 */
#include "admin/WelcomePanel.h"
#include "admin/WelcomeSettings.h"
#include "admin/WelcomeWindow.h"
#include "app/Controls.h"
#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "store/AttendanceDb.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace vantrel;
using vantrel::test::TestApp;

namespace
{

// The exact text the cancel confirmation must show when there are unsaved edits.
const QString Question = QStringLiteral("是否确认退出设置?");

// Clicks the panel's settings button and runs `steps` on the modal WelcomeWindow it opens.
// A window that `steps` leaves open is closed by its title bar afterwards.
void withSettingsWindow(TestApp& app, const std::function<void(WelcomeWindow&)>& steps)
{
    // Set only inside the timer, so it stays false when the modal widget found is not a
    // WelcomeWindow.
    bool opened = false;
    // Queued before the click because the click blocks in the window's modal loop; a zero timer
    // fires inside that loop, once the window is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<WelcomeWindow*>(QApplication::activeModalWidget());
        if (!window)
            return;
        opened = true;
        steps(*window);
        // A failed check inside `steps` returns from the lambda early; closing here still ends the
        // modal loop, so the click returns and the test does not hang.
        if (window->isVisible())
            window->close();
    });
    QTest::mouseClick(app.window().welcomePanel()->settingsButton(), Qt::LeftButton);
    QVERIFY(opened);
    // Once the loop has ended, no WelcomeWindow is left under the main window, so the next call
    // cannot pick up a stale one.
    QVERIFY(!app.window().findChild<WelcomeWindow*>());
}

QPlainTextEdit* editBox(WelcomeWindow& window)
{
    // Widgets are looked up by object name. The number picks the same link in all three helpers:
    // check box n belongs to link n.
    return window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
}
QCheckBox* checkBox(WelcomeWindow& window, int n)
{
    return window.findChild<QCheckBox*>(QStringLiteral("选择框%1").arg(n));
}
QPushButton* button(WelcomeWindow& window, int n)
{
    // Button 1 saves and button 2 cancels, as the labels checked in the first test show.
    return window.findChild<QPushButton*>(QStringLiteral("按钮%1").arg(n));
}

// Replaces the edit box's text, line by line; Chinese text arrives as an input method commits it.
void typeText(WelcomeWindow& window, const QStringList& lines)
{
    QPlainTextEdit* edit = editBox(window);
    // Select-all and Delete clear the box first, so an empty list leaves it empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Example: {"a", "b"} inserts "a", presses Return, then inserts "b", giving "a\nb".
    // insertPlainText is used because key clicks cannot produce committed Chinese text.
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(edit, Qt::Key_Return);
        edit->insertPlainText(lines[i]);
    }
}

QString panelText(TestApp& app)
{
    // The label's raw text: defaults are compared through ShownText, while typed text is compared
    // as typed.
    return app.window().welcomePanel()->welcomeText()->text();
}

// Which of the three link pairs are shown, as "110"; a picture shown without its link reads "?".
QString shownLinks(TestApp& app)
{
    WelcomePanel* panel = app.window().welcomePanel();
    QString shown;
    for (int n = 1; n <= 3; ++n) {
        const bool picture = panel->findChild<QLabel*>(QStringLiteral("图片框%1").arg(n))->isVisible();
        const bool link = panel->findChild<QLabel*>(QStringLiteral("超级链接框%1").arg(n))->isVisible();
        // Picture and link shown gives '1', both hidden gives '0', and a mismatch gives '?'. So
        // "101" means only link 2 is hidden.
        shown += picture != link ? u'?' : picture ? u'1' : u'0';
    }
    return shown;
}

QStringList storedSettings(TestApp& app)
{
    // One string per row: the text, a bar, then the three digits, e.g. the default text + "|111".
    // A missing row gives an empty list.
    return app.query(QStringLiteral("select jieshao || '|' || set1 || set2 || set3 from otherss"));
}

} // namespace

// Every slot builds its own TestApp, so no database or window state carries from one test to the
// next.
class WelcomePanelTest : public QObject
{
    Q_OBJECT

private slots:
    void newDatabaseShowsDefaultTextAndEveryLink();
    void unchangedSaveKeepsStoredText();
    void uncheckedLinkStaysHidden_data();
    void uncheckedLinkStaysHidden();
    void editedTextShowsAsTyped();
    void emptyTextEmptiesPanelUntilRestart();
    void cancelAsksBeforeDiscarding();
    void failedSaveKeepsWindowAndEdits();
    void changeMadeElsewhereIsShownAndChosen_data();
    void changeMadeElsewhereIsShownAndChosen();
    void missingRecordHidesLinksAndIsCreatedOnSave();
    void nextStepFollowsTheLogin();
    void linksOpenTheirPages();
    void unwritableHelpPageIsReported();
};

void WelcomePanelTest::newDatabaseShowsDefaultTextAndEveryLink()
{
    TestApp app;
    QVERIFY(app.start());
    QVERIFY(app.window().welcomePanel()->isVisible());
    QCOMPARE(panelText(app), ShownText(DefaultWelcomeText()));
    // A new database shows all three links.
    QCOMPARE(shownLinks(app), QStringLiteral("111"));
    // Each link's picture is read, at its own size.
    for (int n = 1; n <= 3; ++n) {
        const QLabel* picture = app.window().welcomePanel()->linkPicture(n);
        QVERIFY2(!picture->pixmap().isNull(), qPrintable(QString::number(n)));
        // Each picture is scaled to exactly its label's size.
        QCOMPARE(picture->pixmap().size(), picture->size());
    }
    auto* endTimer = app.find<QTimer>(QStringLiteral("结束时钟"));
    // The end timer exists but is not running until something starts it.
    QVERIFY(endTimer && !endTimer->isActive());

    withSettingsWindow(app, [](WelcomeWindow& window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("欢迎界面设置"));
        QCOMPARE(window.size(), ClientSizeOf(QSize(520, 372)));
        QCOMPARE(editBox(window)->toPlainText(), ShownText(DefaultWelcomeText()));
        for (int n = 1; n <= 3; ++n)
            QVERIFY(checkBox(window, n)->isChecked());
        QCOMPARE(button(window, 1)->text(), QStringLiteral("保存(&S)"));
        QCOMPARE(button(window, 2)->text(), QStringLiteral("取消(&E)"));
    });
}

void WelcomePanelTest::unchangedSaveKeepsStoredText()
{
    TestApp app;
    QVERIFY(app.start());
    withSettingsWindow(app,
                       [](WelcomeWindow& window) { QTest::mouseClick(button(window, 1), Qt::LeftButton); });
    // Saving with no edits still leaves exactly one row: the default text with every link on.
    QCOMPARE(storedSettings(app), QStringList{DefaultWelcomeText() + QStringLiteral("|111")});
    QCOMPARE(panelText(app), ShownText(DefaultWelcomeText()));
}

void WelcomePanelTest::uncheckedLinkStaysHidden_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("shown");
    // Unchecking link n turns digit n to '0', e.g. link 1 gives "011".
    QTest::newRow("help") << 1 << QStringLiteral("011");
    QTest::newRow("home page") << 2 << QStringLiteral("101");
    QTest::newRow("more software") << 3 << QStringLiteral("110");
}

void WelcomePanelTest::uncheckedLinkStaysHidden()
{
    QFETCH(int, link);
    QFETCH(QString, shown);
    TestApp app;
    QVERIFY(app.start());
    withSettingsWindow(app, [&](WelcomeWindow& window) {
        // Every box starts checked, so one click unchecks it.
        QTest::mouseClick(checkBox(window, link), Qt::LeftButton);
        QTest::mouseClick(button(window, 1), Qt::LeftButton);
        // A successful save closes the window by itself.
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(shownLinks(app), shown);
    QCOMPARE(app.query(QStringLiteral("select set%1 from otherss").arg(link)),
             QStringList{QStringLiteral("0")});

    // The restart reloads from the database, so the hidden link and the cleared box must survive
    // it.
    QVERIFY(app.restart());
    QCOMPARE(shownLinks(app), shown);
    withSettingsWindow(app, [&](WelcomeWindow& window) {
        for (int n = 1; n <= 3; ++n)
            QCOMPARE(checkBox(window, n)->isChecked(), n != link);
    });
}

void WelcomePanelTest::editedTextShowsAsTyped()
{
    TestApp app;
    QVERIFY(app.start());
    // Quotes, an ampersand, markup and apostrophes must reach the database and come back
    // unchanged.
    const QStringList lines{QStringLiteral("O'Brien & \"Söhne\" <b>不是粗体</b>"),
                            QStringLiteral("电话: 010-1234'5678")};
    const QString typed = lines.join(u'\n');
    withSettingsWindow(app, [&](WelcomeWindow& window) {
        typeText(window, lines);
        QTest::mouseClick(button(window, 1), Qt::LeftButton);
    });
    QCOMPARE(panelText(app), typed);
    // Plain text format keeps the <b> tags from being rendered.
    QCOMPARE(app.window().welcomePanel()->welcomeText()->textFormat(), Qt::PlainText);
    // The database keeps CRLF between lines, while the panel and the edit box hold '\n'.
    QCOMPARE(app.query(QStringLiteral("select jieshao from otherss")),
             QStringList{lines.join(QStringLiteral("\r\n"))});

    QVERIFY(app.restart());
    QCOMPARE(panelText(app), typed);
    withSettingsWindow(app, [&](WelcomeWindow& window) { QCOMPARE(editBox(window)->toPlainText(), typed); });
}

void WelcomePanelTest::emptyTextEmptiesPanelUntilRestart()
{
    TestApp app;
    QVERIFY(app.start());
    withSettingsWindow(app, [](WelcomeWindow& window) {
        typeText(window, {});
        QTest::mouseClick(button(window, 1), Qt::LeftButton);
    });
    // Saving empty text empties the panel at once; the links are untouched.
    QCOMPARE(panelText(app), QString());
    QCOMPARE(shownLinks(app), QStringLiteral("111"));

    QVERIFY(app.restart());
    // After reload, an empty stored text shows the default in the panel, but the edit box stays
    // empty.
    QCOMPARE(panelText(app), ShownText(DefaultWelcomeText()));
    withSettingsWindow(app,
                       [](WelcomeWindow& window) { QCOMPARE(editBox(window)->toPlainText(), QString()); });
}

void WelcomePanelTest::cancelAsksBeforeDiscarding()
{
    TestApp app;
    QVERIFY(app.start());
    const QStringList stored = storedSettings(app);
    withSettingsWindow(app, [&](WelcomeWindow& window) {
        typeText(window, {QStringLiteral("未保存的文字")});
        QTest::mouseClick(checkBox(window, 3), Qt::LeftButton);

        // No keeps the window open with both edits intact, after exactly one question.
        app.messageBox.setNextAnswer(platform::Answer::No);
        QTest::mouseClick(button(window, 2), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(app.messageBox.shown.last().text, Question);
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("询问"));
        QCOMPARE(app.messageBox.shown.last().flags, 68);
        QVERIFY(window.isVisible());
        QCOMPARE(editBox(window)->toPlainText(), QStringLiteral("未保存的文字"));
        QVERIFY(!checkBox(window, 3)->isChecked());

        // Yes closes the window and throws the edits away, so neither the row nor the panel
        // changes.
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QTest::mouseClick(button(window, 2), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(storedSettings(app), stored);
    QCOMPARE(panelText(app), ShownText(DefaultWelcomeText()));
    QCOMPARE(shownLinks(app), QStringLiteral("111"));
}

void WelcomePanelTest::failedSaveKeepsWindowAndEdits()
{
    TestApp app;
    QVERIFY(app.start());
    const QStringList stored = storedSettings(app);
    // The trigger aborts every UPDATE on otherss, so the save fails inside the database.
    app.exec(QStringLiteral(
        "CREATE TRIGGER refuse_welcome BEFORE UPDATE ON otherss BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    withSettingsWindow(app, [&](WelcomeWindow& window) {
        typeText(window, {QStringLiteral("新的介绍")});
        QTest::mouseClick(checkBox(window, 1), Qt::LeftButton);
        QTest::mouseClick(button(window, 1), Qt::LeftButton);
        // A failed save shows one notice and keeps the window, its edits and the unchanged panel.
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("提示"));
        QVERIFY(window.isVisible());
        QCOMPARE(editBox(window)->toPlainText(), QStringLiteral("新的介绍"));
        QVERIFY(!checkBox(window, 1)->isChecked());
        QCOMPARE(panelText(app), ShownText(DefaultWelcomeText()));
        QCOMPARE(shownLinks(app), QStringLiteral("111"));

        // Once the database accepts it again, the same edits are stored.
        app.exec(QStringLiteral("DROP TRIGGER refuse_welcome"));
        QTest::mouseClick(button(window, 1), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    });
    QVERIFY(storedSettings(app) != stored);
    // After the retry the row holds the new text with link 1 off.
    QCOMPARE(storedSettings(app), QStringList{QStringLiteral("新的介绍|011")});
    QCOMPARE(panelText(app), QStringLiteral("新的介绍"));
}

void WelcomePanelTest::changeMadeElsewhereIsShownAndChosen_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("links");
    // With No, the other PC's text and its set2 = 0 are kept, giving "101". With Yes, this
    // window's text is stored with link 3 off and link 2 still checked, giving "110".
    QTest::newRow("keep theirs") << false << QStringLiteral("另一台电脑") << QStringLiteral("101");
    QTest::newRow("overwrite") << true << QStringLiteral("这台电脑") << QStringLiteral("110");
}

// Another PC stores the settings while the window is open: saving says so, the panel shows theirs,
// and the user keeps them or stores the edits over them.
void WelcomePanelTest::changeMadeElsewhereIsShownAndChosen()
{
    QFETCH(bool, overwrite);
    QFETCH(QString, stored);
    QFETCH(QString, links);
    TestApp app;
    QVERIFY(app.start());
    withSettingsWindow(app, [&](WelcomeWindow& window) {
        typeText(window, {QStringLiteral("这台电脑")});
        QTest::mouseClick(checkBox(window, 3), Qt::LeftButton);
        // Writing the row directly while the window is open stands for the other PC's save.
        app.exec(QStringLiteral("update otherss set jieshao = ?, set2 = 0"), {QStringLiteral("另一台电脑")});

        app.messageBox.setNextAnswer(overwrite ? platform::Answer::Yes : platform::Answer::No);
        QTest::mouseClick(button(window, 1), Qt::LeftButton);
        QCOMPARE(app.messageBox.shown.size(), 1);
        QVERIFY2(app.messageBox.shown.last().text.contains(QStringLiteral("另一台电脑上被修改")),
                 qPrintable(app.messageBox.shown.last().text));
        // The window closes with either answer.
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(storedSettings(app), QStringList{stored + u'|' + links});
    QCOMPARE(panelText(app), stored);
    QCOMPARE(shownLinks(app), links);
}

void WelcomePanelTest::missingRecordHidesLinksAndIsCreatedOnSave()
{
    TestApp app;
    QVERIFY(app.start());
    // With no otherss row at start-up, the panel falls back to the default text but hides every
    // link.
    app.exec(QStringLiteral("delete from otherss"));
    QVERIFY(app.restart());
    QCOMPARE(panelText(app), ShownText(DefaultWelcomeText()));
    QCOMPARE(shownLinks(app), QStringLiteral("000"));

    // The edit box starts empty and the boxes unchecked, so one click on box 2 makes the new row
    // "010"; saving inserts it.
    withSettingsWindow(app, [](WelcomeWindow& window) {
        QCOMPARE(editBox(window)->toPlainText(), QString());
        typeText(window, {QStringLiteral("重新设置")});
        QTest::mouseClick(checkBox(window, 2), Qt::LeftButton);
        QTest::mouseClick(button(window, 1), Qt::LeftButton);
    });
    QCOMPARE(storedSettings(app), QStringList{QStringLiteral("重新设置|010")});
    QCOMPARE(shownLinks(app), QStringLiteral("010"));
}

// After the login the panel keeps the office's text and adds the next step: adding employees while
// the roster is empty, then choosing one or opening the team sheet.
void WelcomePanelTest::nextStepFollowsTheLogin()
{
    TestApp app;
    QVERIFY(app.start());
    QLabel* hint = app.window().welcomePanel()->nextStep();
    const QString text = panelText(app);
    // The hint stays hidden until someone logs in.
    QVERIFY(hint->isHidden());

    // An empty roster is loaded before the login, so the hint asks for the roster to be edited.
    app.exec(QStringLiteral("update namess set namelists=?"), {QString()});
    app.window().book()->load(nullptr);
    app.window().session().logIn();
    QVERIFY(!hint->isHidden());
    QVERIFY2(hint->text().contains(QStringLiteral("编辑名单")), qPrintable(hint->text()));
    QCOMPARE(panelText(app), text);

    // Reloading the book with one name changes the hint without a new login.
    app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n")});
    app.window().book()->load(nullptr);
    for (const char* part : {"在左侧名单中点击一位员工", "Ctrl+T", "F1"})
        QVERIFY2(hint->text().contains(QString::fromUtf8(part)), qPrintable(hint->text()));
    // Clear of the welcome text and the links.
    QVERIFY(!hint->geometry().intersects(app.window().welcomePanel()->welcomeText()->geometry()));
    QVERIFY(!hint->geometry().intersects(app.window().welcomePanel()->link(1)->geometry()));
}

void WelcomePanelTest::linksOpenTheirPages()
{
    TestApp app;
    QVERIFY(app.start());
    WelcomePanel* panel = app.window().welcomePanel();

    // A right press opens nothing.
    QTest::mousePress(panel->link(2), Qt::RightButton);
    QVERIFY(app.shell.opened.isEmpty());

    // A left press on link 1 writes the help page into the data folder before opening it; the page
    // is then checked for its topics.
    QTest::mousePress(panel->link(1), Qt::LeftButton);
    const QString helpPath = app.dataFolder() + HelpPageFileName;
    QFile help(helpPath);
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(help.readAll());
    for (const char16_t* topic : {u"472603", u"填写备注", u"统计表", u"编辑名单", u"打印", u"欢迎界面设置"})
        QVERIFY2(page.contains(QString::fromUtf16(topic)), qPrintable(QString::fromUtf16(topic)));

    QTest::mousePress(panel->link(2), Qt::LeftButton);
    QTest::mousePress(panel->link(3), Qt::LeftButton);
    // Opened in press order: the written help file as a local URL, then the two web addresses.
    const QList<QUrl> expected{QUrl::fromLocalFile(helpPath), QUrl(HomePageAddress),
                               QUrl(MoreSoftwareAddress)};
    QCOMPARE(app.shell.opened, expected);
    // The carrier's address property holds the last address opened.
    QCOMPARE(panel->addressCarrier()->property("address").toUrl(), QUrl(MoreSoftwareAddress));
    QVERIFY(app.messageBox.shown.isEmpty());
}

void WelcomePanelTest::unwritableHelpPageIsReported()
{
    TestApp app;
    QVERIFY(app.start());
    // Writes under this path fail, so the help link must report the failure, open nothing and
    // leave no file behind.
    app.files.failingPrefixes = {app.dataFolder() + HelpPageFileName};
    QTest::mousePress(app.window().welcomePanel()->link(1), Qt::LeftButton);
    QVERIFY(app.shell.opened.isEmpty());
    QCOMPARE(app.messageBox.shown.size(), 1);
    QCOMPARE(app.messageBox.shown.last().title, QStringLiteral("提示"));
    QVERIFY(!QFile::exists(app.dataFolder() + HelpPageFileName));
}

// QTEST_MAIN makes a QApplication, which the widgets need.
QTEST_MAIN(WelcomePanelTest)
#include "WelcomePanelTest.moc"
