#pragma once

// Reading the attendance records of table `who` for the calendar (widget-free); writes go
// through the book (DayStore.h). On failure it returns false with the reason.

#include "store/DayMark.h"
#include "store/StoredValues.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vantrel
{

struct StoredDay {
    QString dateKey;                   // `mydate`
    QString statusText;                // `myinfo`, as stored
    int kind = 0;                      // `kind`; 0 none
    std::optional<HalfMark> afternoon; // `pm_info`, `pm_kind`: set for a split day
    DayMark mark() const { return {{CategoryOfStatus(statusText), kind}, afternoon}; }
};

// The records of `employee` on the days `dateKeys`, in the order the database returns them
// (one query with bound values, whatever the number of days);
// none without an employee.
bool ReadMonthRecords(QSqlDatabase db, const QString& employee, const QStringList& dateKeys,
                      QVector<StoredDay>* days, QString* error);

} // namespace vantrel
