// The team sheet's leave balance columns and its cells' tool tips: what each employee has left at
// the shown month's end, "未知" without a known entitlement, following the days stored; a split
// day's tool tip names its halves and kinds.

#include "../calendar/CalendarFixture.h"

#include "model/AttendanceBook.h"
#include "model/SheetBalances.h"
#include "sheet/SheetView.h"
#include "sheet/SheetWindow.h"

#include <QAction>
#include <QHelpEvent>
#include <QToolTip>

using namespace vantrel;
using namespace vantrel::test;

namespace
{

// Roster 甲 乙 丙 with 乙 working since 2000 (10 days a year); the sheet opens on March 2015.
SheetWindow* openSheet(TestApp& app)
{
    if (!app.start())
        return nullptr;
    app.exec(QStringLiteral("update namess set namelists=?"), {QStringLiteral("甲\r\n乙\r\n丙\r\n")});
    AttendanceBook& book = *app.window().book();
    book.load(nullptr);
    Employees employees = book.employees();
    for (Employee& employee : employees) {
        if (employee.name == QStringLiteral("乙"))
            employee.startedWork = QDate(2000, 1, 1);
    }
    if (!book.changeEmployees(book.employees(), employees, nullptr, nullptr))
        return nullptr;
    UnlockMainWindow(app.window());
    app.tasks.runPending();
    app.window().findChild<QAction*>(QStringLiteral("actionTeamSheet"))->trigger();
    return app.window().findChild<SheetWindow*>();
}

QString toolTipOf(SheetWindow* sheet, const SheetCell& cell)
{
    QWidget* viewport = sheet->view()->viewport();
    const QPoint at = sheet->view()->cellRect(cell).center();
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class SheetBalanceColumnsTest : public QObject
{
    Q_OBJECT
private slots:
    void balancesAtTheMonthsEnd()
    {
        TestApp app;
        SheetWindow* sheet = openSheet(app);
        QVERIFY(sheet);
        AttendanceBook& book = *app.window().book();
        const int annual = LeaveKindId(book.leaveKinds(), QStringLiteral("年假"));
        const int bank = LeaveKindId(book.leaveKinds(), QStringLiteral("调休"));
        const int jia = sheet->month().rowOf(QStringLiteral("甲"));
        const int yi = sheet->month().rowOf(QStringLiteral("乙"));
        QVERIFY(jia >= 0 && yi >= 0);
        // Read right after the sheet shows.
        QTRY_COMPARE(sheet->balances().annualText(jia), QStringLiteral("未知"));
        QCOMPARE(sheet->balances().annualText(yi), QStringLiteral("10"));
        QCOMPARE(sheet->balances().bankText(yi), QStringLiteral("0"));

        const QString name = QStringLiteral("乙");
        QString error;
        QVERIFY2(book.setDays({{name, QDate(2015, 3, 3), 2, {}, annual},
                               {name, QDate(2015, 3, 4), 2, {}, annual, HalfMark{1, 0}},
                               {name, QDate(2015, 4, 1), 2, {}, annual}, // after March: not yet taken
                               {name, QDate(2015, 3, 7), 6, {}},         // a Saturday worked
                               {name, QDate(2015, 3, 9), 2, {}, bank, HalfMark{1, 0}}},
                              &error),
                 qPrintable(error));
        QTRY_COMPARE(sheet->balances().annualText(yi), QStringLiteral("8.5"));
        QCOMPARE(sheet->balances().bankText(yi), QStringLiteral("0.5"));
        QCOMPARE(sheet->balances().annualText(jia), QStringLiteral("未知"));

        // The split day's tool tip names both halves.
        const QString tip = toolTipOf(sheet, {yi, 3});
        QVERIFY2(tip.startsWith(QStringLiteral("上午 ")) && tip.contains(QStringLiteral("·年假，下午 ")),
                 qPrintable(tip));
    }
};

QTEST_MAIN(SheetBalanceColumnsTest)
#include "SheetBalanceColumnsTest.moc"
