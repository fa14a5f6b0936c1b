/*
 * Checks how the month calendar lays out and draws a month: which of the DayCellCount cells show
 * which day, and the range of the month list and where the up/down spinner stops at its ends. It
 * also covers colours drawn from stored categories, what a failed read shows, repainting only
 * changed cells, and the holiday and today marks. Each test starts its own TestApp; monthListEnds
 * and marksDaysOffAndToday set the fake clock's date before start. PaintCounter records each
 * cell's paint events through an event filter, and repaintsOnlyChangedCells compares them across
 * drawMonth calls.
 */
#include "CalendarFixture.h"

#include "app/MainWindow.h"
#include "calendar/MonthCalendar.h"
#include "calendar/MonthGrid.h"
#include "model/AttendanceBook.h"

#include <QSignalSpy>
#include <QToolButton>

using namespace vantrel;
using namespace vantrel::test;

class MonthGridTest : public QObject
{
    Q_OBJECT
private slots:
    void monthLayout_data();
    void monthLayout();
    void monthListEnds_data();
    void monthListEnds();
    void spinnerStopsAtTheEnds();
    void drawsStoredCategories();
    void failedReadIsNotShownAsEmpty();
    void repaintsOnlyChangedCells();
    void marksDaysOffAndToday();
};

namespace
{

// Counts the paint events each day cell receives.
class PaintCounter : public QObject
{
public:
    // Installs itself as an event filter on every numbered day cell, so it must be built after the
    // window's calendar exists.
    explicit PaintCounter(TestApp& app)
    {
        for (int i = 1; i <= DayCellCount; ++i)
            app.window().calendar().cell(i)->installEventFilter(this);
    }
    QList<int> paintedCells() const { return m_painted; }
    void reset() { m_painted.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Records the cell's tag property read as an integer, so a cell painted twice appears
        // twice.
        if (event->type() == QEvent::Paint)
            m_painted.append(watched->property("tag").toString().toInt());
        // Returns false so that the cell still paints, because the filter only observes.
        return false;
    }

private:
    QList<int> m_painted;
};

} // namespace

// firstCell is the grid position of day 1. Rows start on Monday, so a Monday 1st sits at cell 1
// and a Sunday 1st at cell 7.
void MonthGridTest::monthLayout_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("days");
    QTest::newRow("June 2015 starts on Monday") << QStringLiteral("2015年06月") << 1 << 30;
    QTest::newRow("March 2015 starts on Sunday") << QStringLiteral("2015年03月") << 7 << 31;
    QTest::newRow("February 2016, leap year") << QStringLiteral("2016年02月") << 1 << 29;
    QTest::newRow("February 2015") << QStringLiteral("2015年02月") << 7 << 28;
}

void MonthGridTest::monthLayout()
{
    QFETCH(QString, month);
    QFETCH(int, firstCell);
    QFETCH(int, days);
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, QStringLiteral("小张"));
    showMonth(app, month);
    for (int i = 1; i <= DayCellCount; ++i) {
        // Maps a grid position to a day. For March 2015 (firstCell 7), cell 7 is day 1 and cell 37
        // is day 31, while cells 1 to 6 and those past 37 are hidden.
        const int day = i - firstCell + 1;
        const bool shown = day >= 1 && day <= days;
        QVERIFY2(app.window().calendar().cell(i)->isVisible() == shown, qPrintable(QString::number(i)));
        if (shown) {
            QCOMPARE(app.window().calendar().cell(i)->text(), QString::number(day));
            // With no stored records, every shown day is white.
            QCOMPARE(BackgroundColour(app.window().calendar().cell(i)), White);
        }
    }
}

// The list always starts at January 2009. It ends in December 2018, or in December of the year
// after today when that is later. A today before the list's start selects the first item.
void MonthGridTest::monthListEnds_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("lastItem");
    QTest::addColumn<QString>("currentItem");
    QTest::newRow("2015: list ends in 2018")
        << QDate(2015, 3, 11) << QStringLiteral("2018年12月") << QStringLiteral("2015年03月");
    QTest::newRow("2026: list runs to next year")
        << QDate(2026, 7, 1) << QStringLiteral("2027年12月") << QStringLiteral("2026年07月");
    QTest::newRow("before 2009: first item")
        << QDate(2008, 5, 1) << QStringLiteral("2018年12月") << QStringLiteral("2009年01月");
}

void MonthGridTest::monthListEnds()
{
    QFETCH(QDate, today);
    QFETCH(QString, lastItem);
    QFETCH(QString, currentItem);
    TestApp app;
    app.clock.setDate(today);
    QVERIFY(app.start());
    QComboBox* months = app.window().monthList();
    QCOMPARE(months->itemText(0), QStringLiteral("2009年01月"));
    // MonthListIndex gives the row for a year and month, checked here against the label for March
    // 2015.
    QCOMPARE(months->itemText(MonthListIndex(2015, 3)), QStringLiteral("2015年03月"));
    QCOMPARE(months->itemText(months->count() - 1), lastItem);
    QCOMPARE(months->currentText(), currentItem);
    QVERIFY(months->isEnabled());
}

void MonthGridTest::spinnerStopsAtTheEnds()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, QStringLiteral("小张"));
    QComboBox* months = app.window().monthList();
    UpDownSpinner* spinner = app.window().spinner();
    // Of the six spinner clicks below, only the three that move the month emit activated. The
    // clicks at either end and showMonth's own choices do not.
    QSignalSpy chosen(months, &QComboBox::activated);

    showMonth(app, QStringLiteral("2015年01月"));
    // Up goes to the earlier month, across a year boundary too, so January 2015 becomes December
    // 2014.
    QTest::mouseClick(spinner->upButton(), Qt::LeftButton);
    QCOMPARE(months->currentText(), QStringLiteral("2014年12月"));
    QCOMPARE(app.window().calendar().cell(1)->text(),
             QStringLiteral("1")); // December 2014 starts on a Monday

    showMonth(app, QStringLiteral("2009年01月"));
    // At the first item Up changes nothing, and Down then moves on normally.
    QTest::mouseClick(spinner->upButton(), Qt::LeftButton);
    QCOMPARE(months->currentText(), QStringLiteral("2009年01月"));
    QTest::mouseClick(spinner->downButton(), Qt::LeftButton);
    QCOMPARE(months->currentText(), QStringLiteral("2009年02月"));

    showMonth(app, QStringLiteral("2018年12月"));
    QTest::mouseClick(spinner->downButton(), Qt::LeftButton);
    QCOMPARE(months->currentText(), QStringLiteral("2018年12月"));
    QTest::mouseClick(spinner->upButton(), Qt::LeftButton);
    QCOMPARE(months->currentText(), QStringLiteral("2018年11月"));
    QCOMPARE(chosen.count(), 3); // only the three months chosen by hand
}

void MonthGridTest::drawsStoredCategories()
{
    TestApp app;
    QVERIFY(app.start());
    // Every row has a fixed mytime and only myinfo varies. Status 0 and the non-numeric "abc" both
    // draw white, like a day with no row. 小王's day and 小张's April day must not colour 小张's March.
    const QString insert = QStringLiteral(
        "insert into who (myname, mydate, myinfo, mytime) values (?, ?, ?, '2015-03-01 00:00:00')");
    app.exec(insert, {QStringLiteral("小张"), QStringLiteral("2015/03/02"), QStringLiteral("3")});
    app.exec(insert, {QStringLiteral("小张"), QStringLiteral("2015/03/03"), QStringLiteral("0")});
    app.exec(insert, {QStringLiteral("小张"), QStringLiteral("2015/03/04"), QStringLiteral("abc")});
    app.exec(insert, {QStringLiteral("小王"), QStringLiteral("2015/03/05"), QStringLiteral("5")});
    app.exec(insert, {QStringLiteral("小张"), QStringLiteral("2015/04/05"), QStringLiteral("5")});
    chooseEmployee(app, QStringLiteral("小张"));
    showMonth(app, QStringLiteral("2015年03月"));
    QCOMPARE(BackgroundColour(cellOfDay(app, 2)), legendColour(app, 3));
    // Guards against the check above passing trivially if category 3's legend colour were white.
    QVERIFY(legendColour(app, 3) != White);
    for (int day : {1, 3, 4, 5})
        QCOMPARE(BackgroundColour(cellOfDay(app, day)), White);

    // Another employee, same month: that employee's days only.
    app.window().employeeList()->addItem(QStringLiteral("小王"));
    chooseEmployee(app, QStringLiteral("小王"));
    QCOMPARE(app.window().monthList()->currentText(), QStringLiteral("2015年03月"));
    QCOMPARE(BackgroundColour(cellOfDay(app, 5)), legendColour(app, 5));
    QCOMPARE(BackgroundColour(cellOfDay(app, 2)), White);
}

void MonthGridTest::failedReadIsNotShownAsEmpty()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, QStringLiteral("小张"));
    // Renaming the who table makes the month's read fail. The calendar must report this and hide
    // every cell instead of drawing empty days.
    app.exec(QStringLiteral("alter table who rename to who_moved"));
    showMonth(app, QStringLiteral("2015年06月"));
    QCOMPARE(app.messageBox.shown.size(), 1);
    QCOMPARE(app.messageBox.shown.first().title, QStringLiteral("提示"));
    QVERIFY(app.messageBox.shown.first().text.contains(QStringLiteral("无法读取")));
    for (int i = 1; i <= DayCellCount; ++i)
        QVERIFY(app.window().calendar().cell(i)->isHidden());
}

// A drawing repaints the cells whose colour or caption changed, and nothing when none did.
void MonthGridTest::repaintsOnlyChangedCells()
{
    TestApp app;
    QVERIFY(app.start());
    chooseEmployee(app, QStringLiteral("小张"));
    showMonth(app, QStringLiteral("2015年03月"));
    app.window().show();
    // Paint counts only mean something once the window is exposed. The first processEvents flushes
    // the initial paints before counting starts.
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    PaintCounter counter(app);
    QCoreApplication::processEvents();
    counter.reset();

    // Redrawing when nothing has changed must paint no cell.
    app.window().calendar().drawMonth();
    QCoreApplication::processEvents();
    QCOMPARE(counter.paintedCells(), QList<int>());

    // One new record for 2 March changes only that cell's colour, so exactly that cell's tag is
    // painted.
    app.exec(QStringLiteral("insert into who (myname, mydate, myinfo, mytime) values (?, ?, '3', ?)"),
             {QStringLiteral("小张"), QStringLiteral("2015/03/02"), QStringLiteral("2015-03-02 00:00:00")});
    app.window().calendar().drawMonth();
    QCoreApplication::processEvents();
    QCOMPARE(counter.paintedCells(), QList<int>{cellOfDay(app, 2)->property("tag").toString().toInt()});

    // April 2015 starts on a Wednesday: every shown cell's caption changes.
    counter.reset();
    showMonth(app, QStringLiteral("2015年04月"));
    QCoreApplication::processEvents();
    // At least one paint is expected per April day, so at least 30.
    QVERIFY(counter.paintedCells().size() >= 30);
}

// A holiday's number is red with its name as the tip, and today's cell is outlined; both follow the
// shown month.
void MonthGridTest::marksDaysOffAndToday()
{
    TestApp app;
    // Today is set before start so that the calendar marks 11 March.
    app.clock.setDate(QDate(2015, 3, 11));
    QVERIFY(app.start());
    QString error;
    // A single day off on 10 March, named 公司庆典, is stored before the month is shown so that the
    // drawing picks it up.
    QVERIFY(app.window().book()->storeHolidays(
        {{QDate(2015, 3, 10), HolidayKind::DayOff, QStringLiteral("公司庆典")}}, &error));
    chooseEmployee(app, QStringLiteral("小张"));
    showMonth(app, QStringLiteral("2015年03月"));
    const auto* holiday = qobject_cast<DayCell*>(cellOfDay(app, 10));
    const auto* workday = qobject_cast<DayCell*>(cellOfDay(app, 11));
    QVERIFY(holiday->isDayOff() && !workday->isDayOff());
    // The holiday's number uses a different text colour from the ordinary day beside it.
    QVERIFY(holiday->palette().color(QPalette::WindowText) != workday->palette().color(QPalette::WindowText));
    QCOMPARE(holiday->toolTip(), QStringLiteral("公司庆典"));
    QVERIFY(workday->isToday() && !holiday->isToday());

    // April: the same cells show other days, neither off nor today.
    const QWidget* cellOfMarch10 = holiday;
    showMonth(app, QStringLiteral("2015年04月"));
    for (int day = 1; day <= 30; ++day) {
        const auto* cell = qobject_cast<DayCell*>(cellOfDay(app, day));
        QVERIFY(!cell->isToday());
        if (cell == cellOfMarch10) {
            QVERIFY(!cell->isDayOff());
            QVERIFY(cell->toolTip().isEmpty());
        }
    }
}

QTEST_MAIN(MonthGridTest)
#include "MonthGridTest.moc"
