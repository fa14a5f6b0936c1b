#pragma once

// Steps shared by the calendar tests: unlock, choose an employee and a month, press a day.

#include "admin/LoginWindow.h"
#include "app/ControlColours.h"
#include "app/GlobalState.h"
#include "calendar/StatusMenu.h"
#include "store/DayMark.h"
#include "support/TestApp.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>

namespace vantrel
{

// How QtTest shows a day's mark: "3/0" for a whole day, "3/0 + 5/0" for one split in halves.
inline char* toString(const DayMark& mark)
{
    const auto half = [](const HalfMark& h) { return QStringLiteral("%1/%2").arg(h.status).arg(h.kind); };
    QString text = half(mark.morning);
    if (mark.afternoon)
        text += QStringLiteral(" + ") + half(*mark.afternoon);
    return qstrdup(text.toUtf8().constData());
}

} // namespace vantrel

namespace vantrel::test
{

inline void clickListAt(TestApp& app, const QPoint& position)
{
    QListWidget* list = app.window().employeeList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, position);
    app.tasks.runPending();
}

inline void chooseEmployee(TestApp& app, const QString& name)
{
    UnlockMainWindow(app.window());
    QListWidget* list = app.window().employeeList();
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(name));
    clickListAt(app, list->visualItemRect(items.first()).center());
    QCOMPARE(app.window().calendar().employee(), name);
}

// Chooses a month in the month list as the user does.
inline void showMonth(TestApp& app, const QString& monthText)
{
    QComboBox* months = app.window().monthList();
    const int index = months->findText(monthText);
    QVERIFY2(index >= 0, qPrintable(monthText));
    months->setCurrentIndex(index);
    emit months->activated(index);
}

// The cell showing `day` of the current month; null when no cell shows it.
inline DayCell* cellOfDay(TestApp& app, int day)
{
    for (int i = 1; i <= DayCellCount; ++i) {
        if (app.window().calendar().cell(i) && !app.window().calendar().cell(i)->isHidden() &&
            app.window().calendar().cell(i)->text() == QString::number(day))
            return app.window().calendar().cell(i);
    }
    return nullptr;
}

inline StatusMenu* openMenu(TestApp& app, int day)
{
    DayCell* cell = cellOfDay(app, day);
    if (!cell)
        return nullptr;
    QTest::mouseClick(cell, Qt::LeftButton);
    return app.window().findChild<StatusMenu*>();
}

inline void chooseCategory(TestApp& app, int day, int category)
{
    StatusMenu* menu = openMenu(app, day);
    QVERIFY(menu);
    QTest::mouseClick(category == 0 ? static_cast<QWidget*>(menu->clearLabel())
                                    : menu->categoryLabel(category),
                      Qt::LeftButton);
}

inline Colorref legendColour(TestApp& app, int category)
{
    return BackgroundColour(app.window().legendLabel(category));
}

} // namespace vantrel::test
