// The help shown inside the program: every menu item is explained on the page, 帮助 → 使用帮助 and
// F1 in each window open the section about it, and the welcome panel's link falls back on the
// help window where no browser opens the page.

#include "help/HelpWindow.h"
#include "admin/LoginWindow.h"
#include "admin/WelcomePanel.h"
#include "app/MainWindow.h"
#include "employees/EmployeesWindow.h"
#include "export/SummaryWindow.h"
#include "holidays/HolidaysWindow.h"
#include "legend/LegendWindow.h"
#include "model/Session.h"
#include "punch/PunchRulesWindow.h"
#include "sheet/SheetWindow.h"
#include "stats/StatsWindow.h"
#include "support/TestApp.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

HelpWindow* shownHelp(TestApp& app)
{
    QApplication::processEvents();
    for (HelpWindow* help : app.window().findChildren<HelpWindow*>()) {
        if (help->isVisible())
            return help;
    }
    return nullptr;
}

// The top of the block holding the anchor, in document coordinates; -1 when there is none.
int anchorTop(QTextBrowser* browser, const QString& anchor)
{
    QTextDocument* document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(anchor))
                return int(document->documentLayout()->blockBoundingRect(block).top());
        }
    }
    return -1;
}

// The help is open at `section`: its heading is in sight at the top of the page's view.
void verifyShowsSection(HelpWindow* help, const QString& section)
{
    QVERIFY(help);
    QCOMPARE(help->section(), section);
    QTextBrowser* browser = help->browser();
    const int top = anchorTop(browser, section);
    QVERIFY2(top >= 0, qPrintable(section));
    const int scrolled = browser->verticalScrollBar()->value();
    const bool atBottom = scrolled == browser->verticalScrollBar()->maximum();
    constexpr int Rounding = 4; // the browser scrolls to the anchor's line, a pixel or two off its block
    QVERIFY2(top >= scrolled - Rounding && (top < scrolled + browser->viewport()->height() / 2 || atBottom),
             qPrintable(QStringLiteral("%1: %2 / %3").arg(section).arg(top).arg(scrolled)));
}

void pressF1(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_F1);
}

QString helpPage()
{
    QFile page(QStringLiteral(":/help/help.html"));
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

} // namespace

class HelpWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // Every item of every menu is named on the page, and every section a window opens exists.
    void pageCoversEveryMenuItem()
    {
        TestApp app;
        QVERIFY(app.start());
        const QString page = helpPage();
        QVERIFY(!page.isEmpty());
        for (QMenu* menu : app.window().menuBar()->findChildren<QMenu*>()) {
            QVERIFY2(page.contains(menu->title()), qPrintable(menu->title()));
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    QVERIFY2(page.contains(action->text()), qPrintable(action->text()));
            }
        }
        for (const QString& section :
             {HelpSection::FirstStart, HelpSection::Employees, HelpSection::Recording, HelpSection::TeamSheet,
              HelpSection::Holidays, HelpSection::PunchRules, HelpSection::Statistics, HelpSection::Summary,
              HelpSection::Printing, HelpSection::Backup, HelpSection::Server, HelpSection::Legend,
              HelpSection::Welcome, HelpSection::Keys})
            QVERIFY2(page.contains(QStringLiteral("<a name=\"%1\">").arg(section)), qPrintable(section));
        // The first steps and the keys that mark days.
        for (const char* topic : {"472603", "编辑名单", "Ctrl+T", "只标记工作日", "数字键", "F2"})
            QVERIFY2(page.contains(QString::fromUtf8(topic)), topic);
    }

    // 帮助 → 使用帮助 and F1 in the main window need no browser: the first steps before the
    // login, recording after it; one help window at a time.
    void helpMenuOpensTheHelpWindow()
    {
        TestApp app;
        QVERIFY(app.start());
        app.shell.hasBrowser = false;
        QAction* help = app.window().findChild<QAction*>(QStringLiteral("actionHelp"));
        QVERIFY(help && help->isEnabled());
        QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
        help->trigger();
        verifyShowsSection(shownHelp(app), HelpSection::FirstStart);
        QVERIFY(app.shell.opened.isEmpty());

        UnlockMainWindow(app.window());
        pressF1(&app.window());
        verifyShowsSection(shownHelp(app), HelpSection::Recording);
        QCOMPARE(app.window().findChildren<HelpWindow*>().size(), 1);

        // Closed at another size, it opens at that size the next time.
        shownHelp(app)->resize(700, 500);
        shownHelp(app)->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        help->trigger();
        QCOMPARE(shownHelp(app)->size(), QSize(700, 500));
    }

    void f1OpensTheWindowsSection_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("section");
        QTest::newRow("team sheet") << "SheetWindow" << HelpSection::TeamSheet;
        QTest::newRow("summary") << "SummaryWindow" << HelpSection::Summary;
        QTest::newRow("holidays") << "HolidaysWindow" << HelpSection::Holidays;
        QTest::newRow("punch rules") << "PunchRulesWindow" << HelpSection::PunchRules;
        QTest::newRow("statistics") << "StatsWindow" << HelpSection::Statistics;
        QTest::newRow("roster") << "EmployeesWindow" << HelpSection::Employees;
        QTest::newRow("legend") << "LegendWindow" << HelpSection::Legend;
    }

    void f1OpensTheWindowsSection()
    {
        QFETCH(QString, window);
        QFETCH(QString, section);
        TestApp app;
        QVERIFY(app.start());
        app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n乙\r\n")});
        app.window().book()->load(nullptr);
        MainWindow& main = app.window();
        UnlockMainWindow(main);
        app.tasks.runPending();
        QWidget* opened = nullptr;
        if (window == QLatin1String("SheetWindow")) {
            opened = OpenTeamSheet(*main.book(), main.localSettings(), main.session(), main.places(), &main);
        } else if (window == QLatin1String("SummaryWindow")) {
            main.findChild<QAction*>(QStringLiteral("actionSummary"))->trigger();
            opened = main.findChild<SummaryWindow*>();
        } else if (window == QLatin1String("HolidaysWindow")) {
            opened = OpenHolidayEditor(*main.book(), main.localSettings(), main.session(), &main);
        } else if (window == QLatin1String("PunchRulesWindow")) {
            opened = OpenPunchRulesEditor(*main.book(), main.session(), &main);
        } else if (window == QLatin1String("StatsWindow")) {
            main.calendar().setEmployee(QStringLiteral("甲"));
            main.statsButton()->click();
            opened = main.findChild<StatsWindow*>();
        } else if (window == QLatin1String("EmployeesWindow")) {
            main.rosterButton()->click();
            opened = main.findChild<EmployeesWindow*>();
        } else {
            main.findChild<QAction*>(QStringLiteral("actionLegend"))->trigger();
            opened = main.findChild<LegendWindow*>();
        }
        QVERIFY2(opened, qPrintable(window));
        pressF1(opened);
        verifyShowsSection(shownHelp(app), section);
    }

    // The panel's link opens the page in the browser; where none opens it, the help window shows it.
    void panelLinkFallsBackOnTheHelpWindow()
    {
        TestApp app;
        QVERIFY(app.start());
        QTest::mousePress(app.window().welcomePanel()->link(1), Qt::LeftButton);
        QCOMPARE(app.shell.opened.size(), 1);
        QVERIFY(!shownHelp(app));

        app.shell.hasBrowser = false;
        QTest::mousePress(app.window().welcomePanel()->link(1), Qt::LeftButton);
        verifyShowsSection(shownHelp(app), HelpSection::FirstStart);
    }
};

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
