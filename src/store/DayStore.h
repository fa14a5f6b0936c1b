#pragma once

// Writing and reading many employees' days at once (widget-free). All values are bound.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace vantrel
{

// One employee's day.
struct DayChange {
    QString employee;
    QDate day;
    std::optional<int> status;     // 0..8 (0 = cleared); nullopt = keep the stored status (0 for a new row)
    std::optional<QString> remark; // nullopt = keep the stored remark; empty = no remark (NULL)
};

// Writes all changes in ONE transaction; all or nothing. mytime = the day 00:00:00.
bool StoreDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, QString* error);

struct DayValue {
    QString employee;
    QDate day;
    QString statusText;
    QString remark;
    bool stored = false;
};

// The stored values of the given employees' days between first and last (one query per call).
bool ReadDayValues(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                   QVector<DayValue>* values, QString* error);

} // namespace vantrel
