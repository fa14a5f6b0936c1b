#pragma once

// The public holidays the program carries (resources/holidays/holidays-cn.csv): every day off and
// working weekend day of the State Council's notices, with the statutory days marked by the rules
// of each year (StatutoryDays.h). Widget-free.

#include "holidays/HolidayCalendar.h"

#include <QByteArray>

namespace vantrel
{

inline const QString BuiltInHolidaysResource = QStringLiteral(":/holidays/holidays-cn.csv");

// Reads a table of `date,name,kind` lines after a header line, kind 休息日 or 调休上班, every day
// once. Refused whole, with the line named in `error`, when a line is not such a day.
bool ReadHolidayTable(const QByteArray& bytes, QList<Holiday>* rows, QString* error);

// The year whose notice gives the row: the next one for a December day (the 元旦 of the next
// year moves the last weekend of the year).
int NoticeYearOf(const QDate& day);

// Days off of `rows` that are statutory days marked so, and statutory days the rows leave out (a
// statutory day on a weekend) added as days off.
QList<Holiday> WithStatutoryDays(QList<Holiday> rows, int noticeYear);

class BuiltInHolidays
{
public:
    // Reads the program's table; false only when the program was built without a valid one.
    bool load(QString* error);
    // The same from `bytes`.
    bool read(const QByteArray& bytes, QString* error);

    // The notice years the table has, ascending.
    QList<int> years() const;
    // The rows of a notice year, with the statutory days (WithStatutoryDays), in date order.
    QList<Holiday> daysOfYear(int year) const;

private:
    QList<Holiday> m_rows;
};

// What a new book starts with: the program's rows of `year` and of the year after (those the
// program carries), as daysOfYear gives them; none when the program's table cannot be read.
QList<Holiday> NewBookHolidays(int year);

// What importing built-in rows into `present` would change.
struct BuiltInImport {
    QList<Holiday> store;     // rows new or different from the stored ones
    QList<Holiday> kindsLost; // stored rows (as they are) whose kind the import changes
};
BuiltInImport PlanBuiltInImport(const HolidayCalendar& present, const QList<Holiday>& builtIn);

// Days off read from elsewhere (a calendar file) marked statutory when their stored row says so or
// the rules of their year do.
QList<Holiday> MarkStatutoryDays(QList<Holiday> days, const HolidayCalendar& present);

} // namespace vantrel
