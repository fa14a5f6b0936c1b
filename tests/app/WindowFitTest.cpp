// Windows open at a size that shows their content on a 1280x720 screen and on larger ones, wholly
// on the screen's free area; they remember their size, and their lists start at the top.

#include "app/WindowFit.h"
#include "admin/LoginWindow.h"
#include "app/MainWindow.h"
#include "employees/EmployeesWindow.h"
#include "export/SummaryWindow.h"
#include "help/HelpWindow.h"
#include "holidays/HolidaysWindow.h"
#include "legend/LegendWindow.h"
#include "local/LocalSettings.h"
#include "model/AttendanceBook.h"
#include "punch/PunchRulesWindow.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"
#include "stats/FaceButton.h"
#include "stats/ReportView.h"
#include "stats/StatsWindow.h"
#include "support/TestApp.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// A desktop of the given size less a 40-pixel panel at the bottom.
QRect freeArea(const QSize& screen)
{
    return QRect(QPoint(0, 0), screen - QSize(0, 40));
}

bool startWithEmployees(TestApp& app, int count)
{
    if (!app.start())
        return false;
    QStringList roster;
    for (int i = 1; i <= count; ++i)
        roster.append(QStringLiteral("员工%1").arg(i, 2, 10, QLatin1Char('0')));
    app.exec(QStringLiteral("update namess set namelists=?"), {roster.join(QStringLiteral("\r\n"))});
    app.window().book()->load(nullptr);
    UnlockMainWindow(app.window());
    app.tasks.runPending();
    return true;
}

QAction* action(TestApp& app, const char* name)
{
    return app.window().findChild<QAction*>(QString::fromLatin1(name));
}

SummaryWindow* openSummary(TestApp& app)
{
    action(app, "actionSummary")->trigger();
    QApplication::processEvents();
    return app.window().findChild<SummaryWindow*>();
}

} // namespace

class WindowFitTest : public QObject
{
    Q_OBJECT
private slots:
    void windowsFitTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void windowsFitTheScreen()
    {
        QFETCH(QSize, screen);
        TestApp app;
        app.screens.area = freeArea(screen);
        QVERIFY(startWithEmployees(app, 12));
        MainWindow& main = app.window();
        main.show();

        // Every window the menus and buttons open lies wholly on the free area (the statistics
        // opens maximised, which the desktop fits to the screen: its normal size is checked).
        SummaryWindow* summary = openSummary(app);
        action(app, "actionHolidays")->trigger();
        action(app, "actionPunchRules")->trigger();
        action(app, "actionLegend")->trigger();
        main.rosterButton()->click();
        main.calendar().setEmployee(QStringLiteral("员工01"));
        main.statsButton()->click();
        OpenHelp(&main, HelpSection::FirstStart);
        QApplication::processEvents();
        const QList<QWidget*> windows = {&main,
                                         summary,
                                         main.findChild<HolidaysWindow*>(),
                                         main.findChild<PunchRulesWindow*>(),
                                         main.findChild<LegendWindow*>(),
                                         main.findChild<EmployeesWindow*>(),
                                         main.findChild<StatsWindow*>(),
                                         main.findChild<HelpWindow*>()};
        for (QWidget* window : windows) {
            QVERIFY(window && window->isVisible());
            const QRect shown = window->isMaximized() ? window->normalGeometry() : window->frameGeometry();
            QVERIFY2(app.screens.area.contains(shown), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                                      .arg(window->objectName())
                                                                      .arg(shown.x())
                                                                      .arg(shown.y())
                                                                      .arg(shown.width())
                                                                      .arg(shown.height())));
        }

        // The summary shows its twelve employees and the total without scrolling.
        QTableWidget* table = summary->findChild<QTableWidget*>(QStringLiteral("summaryTable"));
        QCOMPARE(table->rowCount(), 12);
        QCOMPARE(table->verticalScrollBar()->maximum(), 0);

        // The team sheet, as large as the free area allows, shows every day and the totals.
        SheetWindow* sheet =
            OpenTeamSheet(*main.book(), main.localSettings(), main.session(), main.places(), &main);
        QVERIFY(sheet);
        sheet->showNormal();
        sheet->setGeometry(app.screens.area.adjusted(FrameAllowance.width() / 2, FrameAllowance.height() / 2,
                                                     -FrameAllowance.width() / 2,
                                                     -FrameAllowance.height() / 2));
        QApplication::processEvents();
        QCOMPARE(sheet->view()->horizontalScrollBar()->maximum(), 0);
    }

    // A window opens at the size it was closed at, kept on a screen that has become smaller.
    void summaryRemembersItsSize()
    {
        TestApp app;
        QVERIFY(startWithEmployees(app, 3));
        SummaryWindow* summary = openSummary(app);
        QVERIFY(summary);
        summary->resize(1000, 600);
        summary->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        summary = openSummary(app);
        QCOMPARE(summary->size(), QSize(1000, 600));
        summary->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        app.screens.area = freeArea(QSize(800, 600));
        summary = openSummary(app);
        QVERIFY2(app.screens.area.contains(summary->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(summary->frameGeometry().x())
                                .arg(summary->frameGeometry().y())
                                .arg(summary->frameGeometry().width())
                                .arg(summary->frameGeometry().height())));
    }

    // Sizes are kept in this PC's settings file, never written to the book, which other PCs share;
    // a size an earlier version stored in the book is where a window starts until it has its own.
    void sizesKeptOnThisPcNotInTheBook()
    {
        TestApp app;
        QVERIFY(startWithEmployees(app, 3));
        QWidget sized;
        sized.resize(900, 500);
        sized.show();
        QApplication::processEvents();
        const QString earlier = QString::fromLatin1(sized.saveGeometry().toBase64());
        app.exec(QStringLiteral("insert into options (name, value) values ('summary_window', ?)"), {earlier});
        const QStringList optionsBefore =
            app.query(QStringLiteral("select name || '=' || value from options"));

        SummaryWindow* summary = openSummary(app);
        QCOMPARE(summary->size(), QSize(900, 500));
        summary->resize(1000, 600);
        summary->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OpenHelp(&app.window(), HelpSection::FirstStart);
        QApplication::processEvents();
        app.window().findChild<HelpWindow*>()->close();
        QCOMPARE(app.query(QStringLiteral("select name || '=' || value from options")), optionsBefore);
        const LocalSettings kept(app.paths().configFolder);
        QVERIFY(kept.value(QStringLiteral("windows"), QStringLiteral("summary_window")).isString());
        QVERIFY(kept.value(QStringLiteral("windows"), QStringLiteral("help_window")).isString());

        QVERIFY(app.restart());
        UnlockMainWindow(app.window());
        summary = openSummary(app);
        QCOMPARE(summary->size(), QSize(1000, 600));
    }

    // Lists longer than the window start at their top, and again whenever they are filled anew.
    void scrollBarsStartAtTheTop()
    {
        TestApp app;
        QVERIFY(startWithEmployees(app, 60));
        SummaryWindow* summary = openSummary(app);
        QTableWidget* table = summary->findChild<QTableWidget*>(QStringLiteral("summaryTable"));
        QVERIFY(table->verticalScrollBar()->maximum() > 0);
        QCOMPARE(table->verticalScrollBar()->value(), 0);
        QCOMPARE(table->rowAt(0), 0);
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        summary->findChild<QPushButton*>(QStringLiteral("buttonLastMonth"))->click();
        QCOMPARE(table->verticalScrollBar()->value(), 0);
        QCOMPARE(table->rowAt(0), 0);

        // The statistics of every record, a day each for three months, is taller than its view.
        for (const QDate& first : {QDate(2015, 1, 1), QDate(2015, 2, 1), QDate(2015, 3, 1)}) {
            for (QDate day = first; day.month() == first.month(); day = day.addDays(1))
                app.exec(
                    QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values "
                                   "('员工01', ?, '1', '', ?)"),
                    {day.toString(QStringLiteral("yyyy/MM/dd")), day.toString(Qt::ISODate) + " 00:00:00"});
        }
        MainWindow& main = app.window();
        main.calendar().setEmployee(QStringLiteral("员工01"));
        main.statsButton()->click();
        QApplication::processEvents();
        StatsWindow* stats = main.findChild<StatsWindow*>();
        QVERIFY(stats);
        stats->periodButton(7)->click(); // 所有记录
        QApplication::processEvents();
        QScrollBar* bar = stats->view()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->sliderPosition(), 0);
    }
};

QTEST_MAIN(WindowFitTest)
#include "WindowFitTest.moc"
