#pragma once

// Reading and writing the attendance records of table `who` (widget-free). On failure every
// operation returns false with the reason.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vantrel
{

class RecordSet;

struct StoredDay {
    QString dateKey;    // `mydate`
    QString statusText; // `myinfo`, as stored
};

// The records of `employee` on the days `dateKeys`, in the order the database returns them
// (one query with bound values, whatever the number of days);
// none without an employee.
bool ReadMonthRecords(QSqlDatabase db, const QString& employee, const QStringList& dateKeys,
                      QVector<StoredDay>* days, QString* error);

// Stores `statusCode` (0..8) as the employee's status of `day` and empties its remark, in the
// day's one record (added when there is none). One statement: DayStore.h.
bool StoreDayStatus(RecordSet& records, const QString& employee, const QDate& day, int statusCode,
                    QString* error);

// The stored remark of the employee's day. A day without a record gets one at once, with
// status 0 and no remark, so that the remark has a record to go to.
bool OpenDayRemark(RecordSet& records, const QString& employee, const QDate& day, QString* remark,
                   QString* error);

// Stores the remark of the employee's day as given; no other field changes (a day without a
// record gets one with status 0).
bool StoreDayRemark(RecordSet& records, const QString& employee, const QDate& day, const QString& remark,
                    QString* error);

} // namespace vantrel
