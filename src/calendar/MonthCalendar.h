#pragma once

// The main window's month calendar: the month list and its spinner, the day cells of the chosen
// employee's month, the status menu a pressed cell opens and the remark entry. It owns the chosen
// employee, the chosen month's drawing and the pressed cell, records through the book and follows
// the book's signals; the window it lives in owns it and hands it the controls it works on.

#include "app/GlobalState.h"
#include "calendar/DayParts.h"
#include "store/DayStore.h"

#include <QDate>
#include <QObject>
#include <QStringList>
#include <array>

class QComboBox;
class QPushButton;
class QTimer;

namespace vantrel
{

class AttendanceBook;
class DayCell;
class Session;
class UpDownSpinner;

// The controls of the main window the calendar works on; `host` is the window its dialogs and
// menus open over.
struct CalendarControls {
    QWidget* host = nullptr;
    QComboBox* monthList = nullptr;
    UpDownSpinner* spinner = nullptr;
    // Covers the calendar while no employee is chosen.
    QWidget* welcomePanel = nullptr;
    QPushButton* statsButton = nullptr;
    // Its tick asks for the pressed day's remark.
    QTimer* remarkTimer = nullptr;
};

class MonthCalendar : public QObject
{
    Q_OBJECT
public:
    // The calendar records only what the role of `session`'s account may change.
    MonthCalendar(AttendanceBook& book, const Session& session, const CalendarControls& controls,
                  QObject* parent);

    // Day cell i (1..DayCellCount); null outside that range or before the cells are given.
    DayCell* cell(int i) const { return i >= 1 && i <= DayCellCount ? m_cells[std::size_t(i - 1)] : nullptr; }
    void setCell(int i, DayCell* cell) { m_cells.at(std::size_t(i - 1)) = cell; }
    // Every day cell given, in order.
    QList<QWidget*> cells() const;

    // The chosen employee; empty while none is chosen. setEmployee only changes the choice;
    // chooseEmployee also shows the calendar (or the welcome panel for none) and draws the month.
    const QString& employee() const { return m_employee; }
    void setEmployee(const QString& name) { m_employee = name; }
    void chooseEmployee(const QString& name);

    // The cell (1..DayCellCount) last pressed or keyed; 0 before any.
    int pressedCell() const { return m_pressedCell; }
    void setPressedCell(int cell) { m_pressedCell = cell; }
    // The day ("YYYY/MM/DD") whose remark is being entered.
    const QString& remarkDateKey() const { return m_remarkDateKey; }

    // Wires the month list, the spinner, the day cells, the remark timer and the book's signals.
    void attach();

    // Fills the month list, makes today's month current and draws it (a background task at start-up).
    void fillMonthList();
    // Draws the month of the month list for the chosen employee: every day in its cell, captioned
    // with its number and painted in its stored category's colour (white without one). A month that
    // cannot be read is not shown as empty: its days stay hidden and the user is told why.
    void drawMonth();
    // Queues a drawing behind any running one; the last to run shows the current month and employee.
    void requestDrawing();
    // A spinner step: +1 (up arrow) goes one month back, -1 (down arrow) one month forward.
    void stepMonth(int step);
    // The date shown by day cell i (1..38) of the current month; invalid when it shows none.
    QDate dateOfCell(int cell) const;
    // The shown cell a move of `step` cells (±1 a day, ±7 a week) from cell `from` reaches; 0 when
    // the move would leave the days of the month.
    int neighbourCell(int from, int step) const;

    // Whether the day cells take the focus, keys and presses: an employee is chosen and the welcome
    // panel does not cover the calendar.
    bool isOpen() const;
    // Lets the day cells take the focus only while the calendar is open; a cell holding the focus
    // when it closes loses it.
    void fitCellsToOpening();

    // A left press on day cell `cell` (its tag) at `anchor` (screen coordinates, taken from the
    // cell): remembers the cell and opens the StatusMenu beside the anchor, its items following
    // the role; nothing opens for a role that may change neither days nor remarks.
    void openStatusMenu(int cell, const QPoint& anchor);
    // A right press on day cell `cell`: a menu at `anchor` offering 修改记录 of the chosen
    // employee's day (dayHistoryRequested); nothing without a chosen employee.
    void openDayMenu(int cell, const QPoint& anchor);
    // Stores `statusCode` (1..8 a category, 0 to clear) for the pressed day and the chosen employee;
    // the cell takes the colour when the book reports the change stored. When storing fails the
    // cell keeps what is stored and the user is told that the change was not saved. Nothing is
    // tried for a role that may not record days (its controls say why).
    void recordDayStatus(int statusCode);
    // Stores `mark` on `part` of the pressed day (a half keeps the other half as stored) the same
    // way.
    void recordDayMark(DayPart part, HalfMark mark);
    // Arms the remark timer; its tick runs editDayRemark once.
    void armRemarkTimer();
    // Asks for the remark of the pressed day (the dialog "输入备注" starts with the stored remark) and
    // stores it as typed. A day without a record gets one with status 0 before the dialog opens. An
    // empty entry or a cancel leaves the stored remark as it was. Nothing for a role that may not
    // write remarks.
    void editDayRemark();

signals:
    // The chosen employee changed (empty: none); the window's caption follows it.
    void employeeChosen(const QString& name);
    // 修改记录 was chosen for the employee's day.
    void dayHistoryRequested(const QString& employee, const QDate& day);

private:
    void showCalendarControls(bool shown);
    // An employee renamed in the roster: when that employee is the chosen one, the choice and the
    // calendar follow the new name.
    void followRename(const QString& from, const QString& to);
    // Paints the cells of the chosen employee's shown days whose status `changes` (just stored)
    // set, without reading the month again.
    void takeStoredChanges(const QVector<DayChange>& changes);
    // Whether the calendar shows one of these employees' days between first and last.
    bool showsDays(const QStringList& employees, const QDate& first, const QDate& last) const;
    void daysChanged(const QStringList& employees, const QDate& first, const QDate& last);
    void hideAllCells();
    void closeStatusMenus();
    // Whether the session's role may change days or remarks: the day cells open the status menu.
    bool mayChangeDays() const;
    // Why the day cells open nothing for the account logged in; empty while mayChangeDays.
    QString refusedTip() const;

    AttendanceBook& m_book;
    const Session& m_session;
    CalendarControls m_controls;
    std::array<DayCell*, DayCellCount> m_cells{};
    QString m_employee;
    int m_pressedCell = 0;
    QString m_remarkDateKey;
    // Whether the cells already show the change the book just stored (its daysChanged follows).
    bool m_changeTaken = false;
};

} // namespace vantrel
