/*
 * Drives the program's own windows (the legend editor, the roster editor and the statistics
 * window) inside a TestApp, using QTest keys and clicks and checking which windows stay visible,
 * what gets stored and which icon each window shows. Every test starts its own TestApp. Questions
 * go to app.messageBox, and each test sets its next answer before the key that raises one, so no
 * real dialog blocks the run. The statistics window is found afterwards as a child of the main
 * window.
 */
#include "admin/LoginWindow.h"
#include "app/GlobalState.h"
#include "app/ProgramIcon.h"
#include "employees/EmployeesWindow.h"
#include "legend/LegendWindow.h"
#include "stats/FaceButton.h"
#include "stats/StatsWindow.h"
#include "support/TestApp.h"

#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

class OwnedWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    // Escape is the cancel button (with its question); Enter, even in an edit box, saves.
    void legendEditorEscapeAndEnter()
    {
        TestApp app;
        // Every later call uses app.window(), so a failed start must end the test here.
        QVERIFY(app.start());
        LegendWindow* editor =
            OpenLegendEditor(*app.window().book(), app.window().session(), app.dataFolder(), &app.window());
        QVERIFY(editor && editor->isVisible());
        editor->editBox(4)->setFocus();
        editor->editBox(4)->setText(QStringLiteral("早退"));

        // The answer is queued before Escape. No keeps the editor open, which shows that Escape
        // asked first instead of closing.
        app.messageBox.setNextAnswer(platform::Answer::No);
        QTest::keyClick(editor->editBox(4), Qt::Key_Escape);
        // Exactly one question was shown, so the Escape in the edit box was not also handled a
        // second time by the window.
        QCOMPARE(app.messageBox.shown.size(), 1);
        QCOMPARE(app.messageBox.shown.last().text, QStringLiteral("是否确认退出设置?"));
        QVERIFY(editor->isVisible());

        // Return saves and closes even while the focused edit box could take the key. The typed
        // text then sits in the row with id 4.
        QTest::keyClick(editor->editBox(4), Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QCOMPARE(app.query(QStringLiteral("select biaoti from colorset where id=4")),
                 QStringList{QStringLiteral("早退")});

        // A fresh editor with Escape sent to the window itself. Yes closes it without saving, so
        // no row holds the new text (count 0).
        editor =
            OpenLegendEditor(*app.window().book(), app.window().session(), app.dataFolder(), &app.window());
        editor->editBox(1)->setText(QStringLiteral("不保存"));
        app.messageBox.setNextAnswer(platform::Answer::Yes);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QCOMPARE(app.query(QStringLiteral("select count(*) from colorset where biaoti=?"),
                           {QStringLiteral("不保存")}),
                 QStringList{"0"});
    }

    // Every window shows the program's icon (the application icon, which windows inherit).
    void windowsCarryTheProgramIcon()
    {
        TestApp app;
        QVERIFY(app.start());
        UnlockMainWindow(app.window());
        const QList<QWidget*> windows{
            &app.window(),
            OpenLegendEditor(*app.window().book(), app.window().session(), app.dataFolder(), &app.window()),
            OpenEmployeesWindow(*app.window().book(), app.window().localSettings(), &app.window())};
        // Both sides are converted to one format because QImage equality also compares formats,
        // not just pixels.
        const QImage expected = DrawProgramIcon(32);
        for (QWidget* window : windows) {
            // A null pointer here means an opener failed, and it is checked before windowIcon()
            // dereferences it.
            QVERIFY(window);
            QCOMPARE(window->windowIcon().pixmap(32, 32).toImage().convertToFormat(expected.format()),
                     expected);
        }
        QCOMPARE(QGuiApplication::desktopFileName(), DesktopFileName);
    }

    void rosterEditorClosesWithEscape()
    {
        TestApp app;
        QVERIFY(app.start());
        UnlockMainWindow(app.window());
        EmployeesWindow* editor =
            OpenEmployeesWindow(*app.window().book(), app.window().localSettings(), &app.window());
        QVERIFY(editor && editor->isVisible());
        // The key goes to the table inside the window, and the whole roster window must still
        // close.
        QTest::keyClick(editor->table(), Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
    }

    // Escape first closes the open period panel, then the window.
    void statisticsEscapeClosesPanelThenWindow()
    {
        TestApp app;
        QVERIFY(app.start());
        UnlockMainWindow(app.window());
        app.window().calendar().setEmployee(QStringLiteral("小张"));
        OpenStatistics(*app.window().book(), app.window().places(), app.window().calendar(), QDate(),
                       &app.window());
        // The opener's result is not kept, so the window is looked up as a child of the main
        // window.
        auto* stats = app.window().findChild<StatsWindow*>();
        QVERIFY(stats && stats->isVisible());
        // Period button 5 opens the panel, and the first Escape must only hide it.
        QTest::mouseClick(stats->periodButton(5), Qt::LeftButton);
        QVERIFY(stats->panel()->isVisible());
        QTest::keyClick(stats, Qt::Key_Escape);
        QVERIFY(!stats->panel()->isVisible());
        QVERIFY(stats->isVisible());
        QTest::keyClick(stats, Qt::Key_Escape);
        QVERIFY(!stats->isVisible());
    }
};

// QTEST_MAIN builds a full application object, which the shown widgets need.
QTEST_MAIN(OwnedWindowsTest)
#include "OwnedWindowsTest.moc"
