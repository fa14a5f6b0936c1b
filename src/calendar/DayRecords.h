#pragma once

// Reading the attendance records of table `who` for the calendar (widget-free); writes go
// through the book (DayStore.h). On failure it returns false with the reason.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vantrel
{

struct StoredDay {
    QString dateKey;    // `mydate`
    QString statusText; // `myinfo`, as stored
};

// The records of `employee` on the days `dateKeys`, in the order the database returns them
// (one query with bound values, whatever the number of days);
// none without an employee.
bool ReadMonthRecords(QSqlDatabase db, const QString& employee, const QStringList& dateKeys,
                      QVector<StoredDay>* days, QString* error);

} // namespace vantrel
