// Half days and kinds of leave in the main calendar: the status menu's 全天/上午/下午 and kinds,
// Alt/Ctrl with a digit, and the cell showing both halves.

#include "CalendarFixture.h"

#include "app/Controls.h"
#include "model/AttendanceBook.h"

#include <QMenu>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

const QString EmployeeName = QStringLiteral("小张");
const QString March2015 = QStringLiteral("2015年03月"); // the fake clock's month
const QDate Day(2015, 3, 11);

void showMarch(TestApp& app)
{
    chooseEmployee(app, EmployeeName);
    showMonth(app, March2015);
}

DayMark storedMark(TestApp& app, const QDate& day = Day)
{
    DayValue value;
    QString error;
    if (!app.window().book()->readDay(EmployeeName, day, &value, &error))
        qWarning() << error;
    return value.mark();
}

int kindId(TestApp& app, const QString& name)
{
    return LeaveKindId(app.window().book()->leaveKinds(), name);
}

void chooseInMenu(TestApp& app, DayPart part, int status)
{
    StatusMenu* menu = openMenu(app, Day.day());
    QVERIFY(menu);
    QTest::mouseClick(menu->partLabel(part), Qt::LeftButton);
    QCOMPARE(menu->dayPart(), part);
    QTest::mouseClick(status == 0 ? static_cast<QWidget*>(menu->clearLabel()) : menu->categoryLabel(status),
                      Qt::LeftButton);
}

void typeHalf(TestApp& app, DayPart part, int status)
{
    DayCell* cell = cellOfDay(app, Day.day());
    QVERIFY(cell);
    app.window().activateWindow();
    cell->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cell, Qt::Key(Qt::Key_0 + status),
                    part == DayPart::Morning ? Qt::AltModifier : Qt::ControlModifier);
}

// Chooses the action named `text` in the submenu of category n's kinds.
void chooseKind(StatusMenu* menu, int n, const QString& text)
{
    QMenu* kinds = menu->openKinds(n);
    QVERIFY(kinds);
    for (QAction* action : kinds->actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(text));
}

} // namespace

class HalfDayTest : public QObject
{
    Q_OBJECT
private slots:
    void halvesByMenuAndKeys();
    void kindsFromTheSubmenu();
    void splitDayShowsBothColours();
};

// Each step marks a part of the same day, by the menu or by a key, over what the day holds.
void HalfDayTest::halvesByMenuAndKeys()
{
    struct Step {
        bool byKey;
        DayPart part;
        int status;
        DayMark stored;
    };
    const Step steps[] = {
        {false, DayPart::Morning, 3, {{3, 0}, HalfMark{0, 0}}},   // an empty day's afternoon stays empty
        {false, DayPart::Afternoon, 5, {{3, 0}, HalfMark{5, 0}}}, // the morning stays
        {false, DayPart::Afternoon, 3, {{3, 0}, std::nullopt}},   // alike halves make a whole day
        {false, DayPart::Morning, 0, {{0, 0}, HalfMark{3, 0}}},   // clearing one half
        {false, DayPart::Whole, 1, {{1, 0}, std::nullopt}},       // 全天 un-splits
        {true,
         DayPart::Morning,
         4,
         {{4, 0}, HalfMark{1, 0}}}, // Alt+4: the whole day's value stays on the afternoon
        {true, DayPart::Afternoon, 6, {{4, 0}, HalfMark{6, 0}}}, // Ctrl+6
        {true, DayPart::Afternoon, 0, {{4, 0}, HalfMark{0, 0}}}, // Ctrl+0
    };
    TestApp app;
    QVERIFY(app.start());
    showMarch(app);
    for (const Step& step : steps) {
        if (step.byKey)
            typeHalf(app, step.part, step.status);
        else
            chooseInMenu(app, step.part, step.status);
        QCOMPARE(storedMark(app), step.stored);
    }
    QVERIFY(app.messageBox.shown.isEmpty());
}

void HalfDayTest::kindsFromTheSubmenu()
{
    TestApp app;
    QVERIFY(app.start());
    showMarch(app);
    StatusMenu* menu = openMenu(app, Day.day());
    QVERIFY(menu);
    // The default kinds belong to 休假 (2) and 请假 (3) alone.
    for (int n = 1; n <= LegendCount; ++n)
        QCOMPARE(menu->kindsArrow(n) != nullptr, n == 2 || n == 3);
    chooseKind(menu, 2, QStringLiteral("年假"));
    QCOMPARE(storedMark(app), (DayMark{{2, kindId(app, QStringLiteral("年假"))}, std::nullopt}));

    // The afternoon's kind; then the submenu's first item, the category alone, for the morning.
    menu = openMenu(app, Day.day());
    menu->setDayPart(DayPart::Afternoon);
    chooseKind(menu, 3, QStringLiteral("病假"));
    const HalfMark sick{3, kindId(app, QStringLiteral("病假"))};
    QCOMPARE(storedMark(app), (DayMark{{2, kindId(app, QStringLiteral("年假"))}, sick}));
    // The cell's tool tip names both halves with their kinds.
    QCOMPARE(cellOfDay(app, Day.day())->toolTip(),
             QStringLiteral("上午 %1·年假，下午 %2·病假")
                 .arg(app.window().legendLabel(2)->text(), app.window().legendLabel(3)->text()));
    menu = openMenu(app, Day.day());
    menu->setDayPart(DayPart::Morning);
    chooseKind(menu, 2, app.window().legendLabel(2)->text());
    QCOMPARE(storedMark(app), (DayMark{{2, 0}, sick}));
}

// The morning's colour above the diagonal, the afternoon's below, read away from the day's number
// and the outlines; a whole day is one colour.
void HalfDayTest::splitDayShowsBothColours()
{
    TestApp app;
    QVERIFY(app.start());
    showMarch(app);
    chooseInMenu(app, DayPart::Morning, 3);
    chooseInMenu(app, DayPart::Afternoon, 5);
    const auto colours = [&](int day) {
        const QImage image = cellOfDay(app, day)->grab().toImage();
        const QPoint upperLeft(8, 6);
        const QPoint lowerRight(image.width() - 9, image.height() - 7);
        return QPair<QColor, QColor>(image.pixelColor(upperLeft), image.pixelColor(lowerRight));
    };
    QCOMPARE(colours(Day.day()), qMakePair(ColorOf(legendColour(app, 3)), ColorOf(legendColour(app, 5))));
    chooseInMenu(app, DayPart::Whole, 5);
    QCOMPARE(colours(Day.day()), qMakePair(ColorOf(legendColour(app, 5)), ColorOf(legendColour(app, 5))));
}

QTEST_MAIN(HalfDayTest)
#include "HalfDayTest.moc"
