#pragma once

// The team sheet 全员考勤表: every roster employee's month at a glance, many days marked at once,
// with undo and redo of the session's sheet actions.

#include "app/Startup.h"
#include "calendar/DayParts.h"
#include "model/SheetBalances.h"
#include "model/SheetMonth.h"
#include "payroll/PayPeriod.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QUndoStack;

namespace vantrel
{

class AttendanceBook;
class LocalSettings;
class MainWindow;
class Session;
class SheetView;
class SheetWindow;
class UpDownSpinner;

// Adds 查看 → 全员考勤表 (Ctrl+T), usable once the administrator has logged in; the sheet opens on
// the month the main window shows, and its 全员汇总 opens the summary.
void AttachTeamSheet(MainWindow& window);
// Opens the sheet of the book over `parent` on the month of `month` (today's when invalid), or
// brings the open one to the front; null before the administrator has logged in.
SheetWindow* OpenTeamSheet(AttendanceBook& book, LocalSettings& settings, const Session& session,
                           const DataPlaces& places, QWidget* parent, const QDate& month = {});

class SheetWindow : public QWidget
{
    Q_OBJECT
public:
    // The sheet of `book` on the month of `month` (today's when invalid); outputs may not land on
    // the data `places`. Its marking, remarks, undo and redo follow the role of `session`'s account:
    // what the role may not change is disabled, its tip saying why, and no key changes it.
    SheetWindow(AttendanceBook& book, const Session& session, LocalSettings& settings,
                const DataPlaces& places, QWidget* parent, const QDate& month);

    QComboBox* monthList() const { return m_monthList; }
    // The department shown: "全部部门" first, then the book's departments. With 全部部门 and more
    // than one department among the month's employees, the sheet groups them by department, each
    // group closed by a subtotal line (SheetLines); one department shows its employees alone.
    QComboBox* departmentList() const { return m_departmentList; }
    // The department chosen; empty for 全部部门.
    QString shownDepartment() const;
    UpDownSpinner* spinner() const { return m_spinner; }
    SheetView* view() const { return m_view; }
    QUndoStack* undoStack() const { return m_undo; }
    // 只标记工作日: marking (keys and menu) skips days off while it is ticked; clearing does not.
    QCheckBox* workdaysOption() const { return m_workdaysOnly; }
    // The leave balance columns' texts of the month shown.
    const SheetBalances& balances() const { return m_balances; }
    const SheetMonth& month() const { return m_month; }

    // Reads the shown month again and redraws it.
    void reload();
    // Marks the selected days (1..8, 0 clears). Marking skips days off while 只标记工作日 is ticked;
    // unticked, a selection holding days off asks once whether they are marked too.
    void markSelection(int status);
    // Marks the selected days, skipping the days off when `workdaysOnly` (no question).
    void markSelection(int status, bool workdaysOnly);
    // Gives `part` of the selected days `mark` (status 0 clears it): 全天 replaces the day, a half
    // keeps the other half of each day. Days off are skipped or asked about as above.
    void markSelection(DayPart part, const HalfMark& mark);
    void markSelection(DayPart part, const HalfMark& mark, bool workdaysOnly);
    // Asks for one remark and stores it on every selected day (the current cell without a
    // selection) as one step of the history; days holding another remark are asked about first.
    void editRemark();
    // Shows the day of `employee` selected and in sight.
    void showDay(const QString& employee, const QDate& day);
    void openMenu(const QPoint& globalPos);
    // 修改记录 of the current cell's day; a restore goes onto the sheet's undo history.
    void openDayHistory();
    void undo();
    void redo();

signals:
    // 全员汇总 was pressed: the summary of the month starting on `monthStart` is wanted.
    void summaryRequested(const QDate& monthStart);
    // 假期余额 was pressed: the balances of `employee` (the current cell's; empty when none) in
    // `year` are wanted.
    void leaveBalanceRequested(const QString& employee, int year);

private:
    void buildControls();
    void connectBook();
    // The pay period of the month chosen (the calendar month by default); invalid when none is.
    PayPeriod shownPeriod() const;
    bool apply(const QString& text, const QVector<DayChange>& changes);
    void reportUnsaved(const QString& error);
    void restoreSize(LocalSettings& settings);
    void restoreWorkdaysOption();
    void keepWorkdaysOption(bool on);
    // Takes the balance columns again from the book once the events at hand are handled (the
    // sheet shows first; the book reads only the employees whose balances changed).
    void refreshBalances();
    void readBalances();
    // The selected cells, or the current one when nothing is selected.
    QVector<SheetCell> remarkCells() const;
    void fillDepartments();

    AttendanceBook& m_book;
    const Session& m_session;
    LocalSettings& m_settings;
    DataPlaces m_places;
    SheetMonth m_month;
    SheetBalances m_balances;
    bool m_balancesDue = false;
    QComboBox* m_monthList = nullptr;
    QComboBox* m_departmentList = nullptr;
    UpDownSpinner* m_spinner = nullptr;
    QLabel* m_hint = nullptr;
    QCheckBox* m_workdaysOnly = nullptr;
    SheetView* m_view = nullptr;
    QUndoStack* m_undo = nullptr;
};

} // namespace vantrel
