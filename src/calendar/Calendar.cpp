/*
 * Draws the month chosen in the main window's month list onto the calendar's day cells and keeps
 * them current. DrawMonth reads the shown employee's stored days for that month, colours each
 * day's cell through the legend, marks days off and today, and hides cells outside the month.
 * TakeStoredChanges recolours only the cells a stored change touches. AttachCalendar wires the
 * month list, the cells and the book's signals. daysStored is taken into the cells and sets the
 * calendar's change-taken flag, and daysChanged redraws only when that flag was not set and the
 * change reaches the shown month.
 */
#include "calendar/Calendar.h"

#include "app/ControlColours.h"
#include "app/MainWindow.h"
#include "calendar/DayKeys.h"
#include "calendar/DayRecords.h"
#include "calendar/MonthGrid.h"
#include "calendar/MonthListModel.h"
#include "calendar/RemarkEntry.h"
#include "calendar/Selection.h"
#include "calendar/StatusMenu.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Tasks.h"
#include "store/DateText.h"

#include <QComboBox>
#include <QTimer>

namespace vantrel
{
namespace
{

// Changes a cell only where the drawing differs from what it shows.
void showDay(DayCell* cell, int day, Colorref colour)
{
    const QString caption = QString::number(day);
    if (cell->text() != caption)
        cell->setText(caption);
    SetBackgroundColour(cell, colour);
    if (cell->isHidden())
        cell->show();
}

// Days off show their number in red (the background stays the category's colour); a holiday's
// name is the cell's tool tip.
void markDayOff(DayCell* cell, const HolidayCalendar* holidays, const QDate& date)
{
    // holidays may be null, which leaves the day not off and without a tip.
    cell->setDayOff(holidays && holidays->isDayOff(date));
    const Holiday* holiday = holidays ? holidays->holiday(date) : nullptr;
    // A holiday's title is its tip, or its kind's text when the title is empty; a day without a
    // holiday gets an empty tip, which clears an older one.
    const QString tip =
        holiday ? (holiday->title.isEmpty() ? HolidayKindText(holiday->kind) : holiday->title) : QString();
    if (cell->toolTip() != tip)
        cell->setToolTip(tip);
}

void hideCell(QWidget* cell)
{
    if (!cell->isHidden())
        cell->hide();
}

void hideAllCells(const CalendarState& calendar)
{
    for (int i = 1; i <= DayCellCount; ++i) {
        if (DayCell* cell = calendar.cell(i))
            hideCell(cell);
    }
}

} // namespace

void FillMonthListBox(QComboBox* list, const QDate& today, int current)
{
    list->setEnabled(false);
    // The box's usual model would build an item object for each of the few hundred months.
    auto* months = qobject_cast<MonthListModel*>(list->model());
    // On a later fill the model already set is kept and only its last year changes.
    if (!months) {
        months = new MonthListModel(list);
        list->setModel(months);
    }
    months->setLastYear(LastListYear(today));
    list->setEnabled(true);
    // An index outside the list falls back to the first entry.
    list->setCurrentIndex(current >= 0 && current < list->count() ? current : 0);
}

bool StepMonthListBox(QComboBox* list, int step)
{
    const int current = list->currentIndex();
    // The index moves against the sign of step: from index 5, step 1 goes to 4 and step -1 to 6. A
    // step past either end is refused and returns false, leaving the choice as it was.
    if ((current <= 0 && step > 0) || (current >= list->count() - 1 && step < 0))
        return false;
    list->setCurrentIndex(current - step);
    return true;
}

void FillMonthList(MainWindow& window)
{
    const QDate today = platform::Clock::currentDate();
    FillMonthListBox(window.monthList(), today, CurrentMonthIndex(today));
    DrawMonth(window);
}

void DrawMonth(MainWindow& window)
{
    const MonthLayout layout = LayoutOfMonth(window.monthList()->currentText());
    if (!layout.isValid()) {
        hideAllCells(window.calendar());
        return;
    }

    AttendanceBook* book = window.book();
    if (!book) {
        hideAllCells(window.calendar()); // no database yet
        return;
    }
    QVector<StoredDay> stored;
    QString error;
    // A month that cannot be read is left blank instead of drawn with missing colours, and the
    // user is told why.
    if (!book->readEmployeeMonth(window.calendar().employee(), layout.first, &stored, &error)) {
        hideAllCells(window.calendar());
        platform::showNotice(&window, QStringLiteral("无法读取本月的考勤记录，日历未显示：\n%1").arg(error));
        return;
    }

    // The rows' keys are among the month's keys ("YYYY/MM/DD"), so the day is their last two digits.
    std::array<Colorref, DayCellCount + 1> colours;
    // Indexed by cell number, so slot 0 is unused; a cell whose day has no record stays white.
    colours.fill(White);
    QHash<QString, Colorref> colourOfText; // a month holds a handful of distinct codes
    for (const StoredDay& day : stored) {
        // A key ending in "07" gives day 7, which cellOfDay turns into its cell; cells before the
        // month's first weekday cell or past the last cell are dropped.
        const int cell = layout.cellOfDay(QStringView(day.dateKey).right(2).toInt());
        if (cell < layout.firstWeekday || cell > DayCellCount)
            continue;
        // ColourOfStatus runs once per distinct status text; repeats read the cached colour.
        auto known = colourOfText.constFind(day.statusText);
        if (known == colourOfText.cend())
            known = colourOfText.insert(day.statusText, ColourOfStatus(book->legend(), day.statusText));
        // Later rows of the same day win, as they come back.
        colours[std::size_t(cell)] = *known;
    }
    const HolidayCalendar* holidays = &book->holidays();
    const QDate today = platform::Clock::currentDate();
    for (int i = 1; i <= DayCellCount; ++i) {
        DayCell* cell = window.calendar().cell(i);
        if (!cell)
            continue;
        const int day = layout.dayOfCell(i);
        // Cells outside the month are hidden and lose the today mark.
        if (day > 0) {
            const QDate date = layout.dateOfDay(day);
            showDay(cell, day, colours[std::size_t(i)]);
            markDayOff(cell, holidays, date);
            cell->setToday(date == today);
        } else {
            hideCell(cell);
            cell->setToday(false);
        }
    }
}

void TakeStoredChanges(MainWindow& window, const QVector<DayChange>& changes)
{
    const MonthLayout layout = LayoutOfMonth(window.monthList()->currentText());
    if (!layout.isValid())
        return; // nothing is shown
    const QString& employee = window.calendar().employee();
    const LegendEntries& legend = window.book()->legend();
    for (const DayChange& change : changes) {
        // Only changes for the shown employee between the month's first and last day are taken.
        if (change.employee != employee || change.day < layout.first ||
            change.day > layout.dateOfDay(layout.days))
            continue;
        // Without a status the cell keeps its colour: the stored status stays, and a day
        // without a record, white already, gets 0.
        if (!change.status)
            continue;
        // The numeric status is turned into text so the legend is looked up the same way as for
        // stored rows.
        DayCell* cell = window.calendar().cell(layout.cellOfDay(change.day.day()));
        if (cell)
            SetBackgroundColour(cell, ColourOfStatus(legend, QString::number(*change.status)));
    }
}

void RequestDrawing(MainWindow& window)
{
    platform::runInBackground(&window, [&window] { DrawMonth(window); });
}

QDate DateOfCell(MainWindow& window, int cell)
{
    const DayCell* shown = window.calendar().cell(cell);
    // A hidden cell belongs to no day of the month, so an invalid date is returned.
    if (!shown || shown->isHidden())
        return {};
    return DateOfText(window.monthList()->currentText() + shown->text() + DaySuffix);
}

void AttachCalendar(MainWindow& window)
{
    QObject::connect(window.monthList(), &QComboBox::activated, &window, [&window] { DrawMonth(window); });
    AttachSelection(window);
    for (int i = 1; i <= DayCellCount; ++i) {
        DayCell* cell = window.calendar().cell(i);
        if (!cell)
            continue;
        // Only a left press opens the status menu, at the press point; the cell's number comes
        // from its tag property.
        QObject::connect(cell, &DayCell::pressed, &window, [&window, cell](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                OpenStatusMenu(window, cell->property("tag").toString().toInt(),
                               cell->mapToGlobal(cell->lastPressPosition()));
        });
    }
    AttachRemarkEntry(window);
    if (AttendanceBook* book = window.book()) {
        // A change stored through the book is taken into the cells it touches; only a change the
        // calendar cannot take (told without its values, by another PC) reads the month again.
        QObject::connect(book, &AttendanceBook::daysStored, &window,
                         [&window](const QVector<DayChange>& changes) {
                             TakeStoredChanges(window, changes);
                             // Marks that the cells already show this change, so the daysChanged
                             // that follows does not read the month again.
                             window.calendar().setChangeTaken(true);
                         });
        QObject::connect(book, &AttendanceBook::daysChanged, &window,
                         [&window](const QStringList& employees, const QDate& first, const QDate& last) {
                             const bool taken = window.calendar().changeTaken();
                             window.calendar().setChangeTaken(false);
                             // The flag is cleared on every daysChanged; only one with no
                             // daysStored taken before it, touching the shown employee and month,
                             // redraws.
                             if (!taken && ShowsDays(window, employees, first, last))
                                 DrawMonth(window);
                         });
        QObject::connect(book, &AttendanceBook::reloaded, &window, [&window] { DrawMonth(window); });
        QObject::connect(book, &AttendanceBook::holidaysChanged, &window, [&window] { DrawMonth(window); });
    }
    AttachDayKeys(window);
}

bool ShowsDays(MainWindow& window, const QStringList& employees, const QDate& first, const QDate& last)
{
    const MonthLayout layout = LayoutOfMonth(window.monthList()->currentText());
    // The changed range overlaps the month when it starts on or before the month's last day and
    // ends on or after its first.
    return layout.isValid() && employees.contains(window.calendar().employee()) &&
           first <= layout.dateOfDay(layout.days) && last >= layout.first;
}

} // namespace vantrel
