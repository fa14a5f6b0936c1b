// Half days and kinds of leave in the team sheet: marking the selection's halves by keys and by
// the status menu, undoing them, and the cells showing both halves.

#include "../calendar/CalendarFixture.h"

#include "app/Colours.h"
#include "model/AttendanceBook.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"

#include <QAction>
#include <QMenu>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Roster 甲 乙 丙; the sheet opens on March 2015 (the fake clock's month). Monday 2nd is day 1.
SheetWindow* openSheet(TestApp& app)
{
    if (!app.start())
        return nullptr;
    app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n乙\r\n丙\r\n")});
    app.window().book()->load(nullptr);
    UnlockMainWindow(app.window());
    app.tasks.runPending();
    app.window().findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
    return app.window().findChild<SheetWindow*>();
}

void click(SheetWindow* sheet, const SheetCell& cell, Qt::KeyboardModifiers modifiers = {},
           Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(sheet->view()->viewport(), button, modifiers, sheet->view()->cellRect(cell).center());
}

// Selects the rows' days from `first` to `last` (day indexes).
void selectDays(SheetWindow* sheet, int rows, int first, int last)
{
    click(sheet, {0, first});
    click(sheet, {rows - 1, last}, Qt::ShiftModifier);
}

DayMark storedMark(TestApp& app, SheetWindow* sheet, const SheetCell& cell)
{
    DayValue value;
    QString error;
    if (!app.window().book()->readDay(sheet->month().employees()[cell.row], sheet->month().dateOf(cell.day),
                                      &value, &error))
        qWarning() << error;
    return value.mark();
}

// Every cell of rows 0..1, days 1..2 holds `mark`, as stored.
void verifyBlock(TestApp& app, SheetWindow* sheet, const DayMark& mark)
{
    for (int row = 0; row < 2; ++row) {
        for (int day = 1; day <= 2; ++day)
            QCOMPARE(storedMark(app, sheet, {row, day}), mark);
    }
}

int kindId(TestApp& app, const QString& name)
{
    return LeaveKindId(app.window().book()->leaveKinds(), name);
}

StatusMenu* shownMenu(TestApp& app)
{
    for (StatusMenu* menu : app.window().findChildren<StatusMenu*>()) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

} // namespace

class SheetHalfDayTest : public QObject
{
    Q_OBJECT
private slots:
    void keysMarkHalvesAndUndoTakesThemBack();
    void menuMarksAHalfWithAKind();
    void splitDayShowsBothColours();
};

void SheetHalfDayTest::keysMarkHalvesAndUndoTakesThemBack()
{
    TestApp app;
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    selectDays(sheet, 2, 1, 2);
    QTest::keyClick(sheet->view(), Qt::Key_2, Qt::AltModifier);
    verifyBlock(app, sheet, {{2, 0}, HalfMark{0, 0}});
    QTest::keyClick(sheet->view(), Qt::Key_4, Qt::ControlModifier);
    verifyBlock(app, sheet, {{2, 0}, HalfMark{4, 0}});
    QTest::keyClick(sheet->view(), Qt::Key_2);
    verifyBlock(app, sheet, {{2, 0}, std::nullopt});
    // Each step is one step of the history, kinds and halves put back as they were.
    sheet->undo();
    verifyBlock(app, sheet, {{2, 0}, HalfMark{4, 0}});
    sheet->undo();
    verifyBlock(app, sheet, {{2, 0}, HalfMark{0, 0}});
    sheet->redo();
    verifyBlock(app, sheet, {{2, 0}, HalfMark{4, 0}});
    QCOMPARE(sheet->month().at(0, 1).mark(), (DayMark{{2, 0}, HalfMark{4, 0}}));
    QVERIFY(app.messageBox.shown.isEmpty());
}

void SheetHalfDayTest::menuMarksAHalfWithAKind()
{
    TestApp app;
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    selectDays(sheet, 2, 1, 2);
    QTest::keyClick(sheet->view(), Qt::Key_1);
    click(sheet, {0, 1}, {}, Qt::RightButton);
    StatusMenu* menu = shownMenu(app);
    QVERIFY(menu);
    QTest::mouseClick(menu->partLabel(DayPart::Afternoon), Qt::LeftButton);
    QMenu* kinds = menu->openKinds(3);
    QVERIFY(kinds);
    const QList<QAction*> actions = kinds->actions();
    const auto sick = std::find_if(actions.cbegin(), actions.cend(),
                                   [](QAction* action) { return action->text() == QStringLiteral("病假"); });
    QVERIFY(sick != actions.cend());
    (*sick)->trigger();
    verifyBlock(app, sheet, {{1, 0}, HalfMark{3, kindId(app, QStringLiteral("病假"))}});
}

// The morning's colour above the diagonal, the afternoon's below, read away from the marks'
// corners and the outlines.
void SheetHalfDayTest::splitDayShowsBothColours()
{
    TestApp app;
    SheetWindow* sheet = openSheet(app);
    QVERIFY(sheet);
    const SheetCell cell{1, 4};
    click(sheet, cell);
    QTest::keyClick(sheet->view(), Qt::Key_5, Qt::AltModifier);
    QTest::keyClick(sheet->view(), Qt::Key_6, Qt::ControlModifier);
    click(sheet, {2, 20}); // the selection's shade off the cell
    const QImage image = sheet->view()->viewport()->grab().toImage();
    const QRect box = sheet->view()->cellRect(cell).adjusted(1, 1, 0, 0);
    const LegendEntries& legend = app.window().book()->legend();
    QCOMPARE(image.pixelColor(box.topLeft() + QPoint(5, 14)), ColorOf(legend[4].colour));
    QCOMPARE(image.pixelColor(box.topLeft() + QPoint(20, 8)), ColorOf(legend[5].colour));
}

QTEST_MAIN(SheetHalfDayTest)
#include "SheetHalfDayTest.moc"
