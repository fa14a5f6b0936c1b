#pragma once

// The month list and the layout of a month on the day cells (widget-free).

#include <QDate>
#include <QString>
#include <QStringList>

namespace vantrel
{

constexpr int FirstListYear = 2009;
constexpr int LastListYearAtLeast = 2018;
constexpr int MonthsPerYear = 12;

// The list runs from January 2009 to December of the later of 2018 and next year.
int LastListYear(const QDate& today);
// The list's items are MonthTexts in order (MonthListModel): item (Y - 2009) * 12 + (M - 1) is
// year Y, month M.
int MonthListIndex(int year, int month);
// The item of today's month; item 0 when today lies outside the list.
int CurrentMonthIndex(const QDate& today);

// Where a month's days stand on the grid: day d is in cell firstWeekday + d - 1 (cells 1..38,
// Monday first).
struct MonthLayout {
    QDate first;          // invalid when the month text is not a MonthText
    int firstWeekday = 0; // 1 Monday .. 7 Sunday
    int days = 0;

    bool isValid() const { return first.isValid(); }
    int cellOfDay(int day) const { return firstWeekday + day - 1; }
    // The day shown in cell i, or 0 when the cell shows none.
    int dayOfCell(int cell) const;
    QDate dateOfDay(int day) const { return first.addDays(day - 1); }
    // The DateKeys of every day of the month, in order.
    QStringList dateKeys() const;
};

MonthLayout LayoutOfMonth(const QString& monthText);
// The first day of the month a MonthText ("2015年03月") names; invalid for any other text.
QDate FirstDayOfMonthText(const QString& monthText);

} // namespace vantrel
