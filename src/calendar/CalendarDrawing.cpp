// The month calendar's drawing: the chosen employee's month in the day cells.

#include "app/ControlColours.h"
#include "app/Controls.h"
#include "calendar/DayParts.h"
#include "calendar/DayRecords.h"
#include "calendar/MonthCalendar.h"
#include "calendar/MonthGrid.h"
#include "calendar/MonthListBox.h"
#include "legend/DayMarkText.h"
#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Tasks.h"

#include <QComboBox>

namespace vantrel
{
namespace
{

// How a day's cell looks: a whole day's colour (or the morning's), the afternoon's of a day
// marked by halves, and the marks of their kinds.
struct CellLook {
    Colorref colour = White;
    std::optional<Colorref> afternoon;
    QString morningMark;
    QString afternoonMark;
    QString words; // the halves and kinds in words, for the tool tip (DayMarkText)
};

Colorref colourOfHalf(const LegendEntries& legend, const HalfMark& half)
{
    return half.status >= 1 && half.status <= LegendCount ? legend[std::size_t(half.status - 1)].colour
                                                          : White;
}

// The look of a day marked `mark`, whose whole day's (or morning's) colour is `colour`.
CellLook lookOfMark(Colorref colour, const DayMark& mark, const AttendanceBook& book)
{
    CellLook look;
    look.colour = colour;
    look.morningMark = MarkOfKind(book.leaveKinds(), mark.morning.kind);
    if (mark.afternoon) {
        look.afternoon = colourOfHalf(book.legend(), *mark.afternoon);
        look.afternoonMark = MarkOfKind(book.leaveKinds(), mark.afternoon->kind);
    }
    look.words = DayMarkText(mark, book.legend(), book.leaveKinds());
    return look;
}

void applyLook(DayCell* cell, const CellLook& look)
{
    SetBackgroundColour(cell, look.colour);
    cell->setAfternoon(look.afternoon);
    cell->setKindMarks(look.morningMark, look.afternoonMark);
}

// Changes a cell only where the drawing differs from what it shows.
void showDay(DayCell* cell, int day, const CellLook& look)
{
    const QString caption = QString::number(day);
    if (cell->text() != caption)
        cell->setText(caption);
    applyLook(cell, look);
    if (cell->isHidden())
        cell->show();
}

// The cell's tool tip: a holiday's name, then the day's halves and kinds in words, then why the
// role may not change the day (`refused`, when it may not).
void showTip(DayCell* cell, const HolidayCalendar& holidays, const QDate& date, const QString& words,
             const QString& refused)
{
    const Holiday* holiday = holidays.holiday(date);
    QStringList lines;
    if (holiday)
        lines.append(holiday->title.isEmpty() ? HolidayKindText(holiday->kind) : holiday->title);
    if (!words.isEmpty())
        lines.append(words);
    if (!refused.isEmpty())
        lines.append(refused);
    const QString tip = lines.join(QLatin1Char('\n'));
    if (cell->toolTip() != tip)
        cell->setToolTip(tip);
}

// Days off show their number in red (the background stays the category's colour).
void markDayOff(DayCell* cell, const HolidayCalendar& holidays, const QDate& date, const QString& words,
                const QString& refused)
{
    cell->setDayOff(holidays.isDayOff(date));
    showTip(cell, holidays, date, words, refused);
}

void hideCell(QWidget* cell)
{
    if (!cell->isHidden())
        cell->hide();
}

using CellLooks = std::array<CellLook, DayCellCount + 1>;

// The look of each cell (1..DayCellCount) the stored days of `layout`'s month give; white for
// the others.
CellLooks looksOfCells(const MonthLayout& layout, const QVector<StoredDay>& stored,
                       const AttendanceBook& book)
{
    // The rows' keys are among the month's keys ("YYYY/MM/DD"), so the day is their last two digits.
    CellLooks looks;
    QHash<QString, Colorref> colourOfText; // a month holds a handful of distinct codes
    for (const StoredDay& day : stored) {
        const int cell = layout.cellOfDay(QStringView(day.dateKey).right(2).toInt());
        if (cell < layout.firstWeekday || cell > DayCellCount)
            continue;
        auto known = colourOfText.constFind(day.statusText);
        if (known == colourOfText.cend())
            known = colourOfText.insert(day.statusText, ColourOfStatus(book.legend(), day.statusText));
        // Later rows of the same day win, as they come back.
        looks[std::size_t(cell)] = lookOfMark(*known, day.mark(), book);
    }
    return looks;
}

} // namespace

void MonthCalendar::fillMonthList()
{
    const QDate today = platform::Clock::currentDate();
    FillMonthListBox(m_controls.monthList, today, CurrentMonthIndex(today));
    drawMonth();
}

void MonthCalendar::hideAllCells()
{
    for (DayCell* shown : m_cells) {
        if (shown)
            hideCell(shown);
    }
}

void MonthCalendar::drawMonth()
{
    const MonthLayout layout = LayoutOfMonth(m_controls.monthList->currentText());
    if (!layout.isValid()) {
        hideAllCells();
        return;
    }
    QVector<StoredDay> stored;
    QString error;
    if (!m_book.readEmployeeMonth(m_employee, layout.first, &stored, &error)) {
        hideAllCells();
        platform::showNotice(m_controls.host,
                             QStringLiteral("无法读取本月的考勤记录，日历未显示：\n%1").arg(error));
        return;
    }
    const CellLooks looks = looksOfCells(layout, stored, m_book);
    const QDate today = platform::Clock::currentDate();
    const QString refused = refusedTip();
    for (int i = 1; i <= DayCellCount; ++i) {
        DayCell* shown = cell(i);
        if (!shown)
            continue;
        const int day = layout.dayOfCell(i);
        if (day > 0) {
            const QDate date = layout.dateOfDay(day);
            showDay(shown, day, looks[std::size_t(i)]);
            markDayOff(shown, m_book.holidays(), date, looks[std::size_t(i)].words, refused);
            shown->setToday(date == today);
        } else {
            hideCell(shown);
            shown->setToday(false);
        }
    }
}

void MonthCalendar::takeStoredChanges(const QVector<DayChange>& changes)
{
    const MonthLayout layout = LayoutOfMonth(m_controls.monthList->currentText());
    if (!layout.isValid())
        return; // nothing is shown
    const LegendEntries& legend = m_book.legend();
    for (const DayChange& change : changes) {
        if (change.employee != m_employee || change.day < layout.first ||
            change.day > layout.dateOfDay(layout.days))
            continue;
        // Without a status the cell keeps its colour: the stored status stays, and a day
        // without a record, white already, gets 0.
        if (!change.status)
            continue;
        if (DayCell* shown = cell(layout.cellOfDay(change.day.day()))) {
            const DayMark mark{{*change.status, change.kind}, change.afternoon};
            const CellLook look =
                lookOfMark(ColourOfStatus(legend, QString::number(*change.status)), mark, m_book);
            applyLook(shown, look);
            showTip(shown, m_book.holidays(), change.day, look.words, refusedTip());
        }
    }
}

void MonthCalendar::requestDrawing()
{
    platform::runInBackground(this, [this] { drawMonth(); });
}

bool MonthCalendar::showsDays(const QStringList& employees, const QDate& first, const QDate& last) const
{
    const MonthLayout layout = LayoutOfMonth(m_controls.monthList->currentText());
    return layout.isValid() && employees.contains(m_employee) && first <= layout.dateOfDay(layout.days) &&
           last >= layout.first;
}

} // namespace vantrel
