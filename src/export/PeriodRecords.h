#pragma once

// The records of a period, employee by employee: each employee's days are read through the index
// on (name, date), so a period costs what its own records cost, whatever the size of the file.
// Widget-free.

#include "store/DayMark.h"

#include <QByteArrayView>
#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace vantrel
{

// Asked now and then while a long read or export runs; false cancels it.
using KeepGoing = std::function<bool()>;

inline const QString CancelledText = QStringLiteral("导出已取消");

// One record: the employee's index in the list, the day's offset from the first day, its mark (the
// categories its statuses name, 0 for none, with their kinds of leave) and its remark as UTF-8
// (valid during the call).
using VisitRecord = std::function<void(int employee, int offset, const DayMark& mark, QByteArrayView remark)>;

// Visits the records of the listed employees from `first` to `last` (both included), in list order,
// then by date. `keepGoing` is asked every few thousand records; false with the reason (or
// CancelledText) when the read fails or is cancelled.
bool ReadPeriodRecords(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                       const VisitRecord& visit, QString* error, const KeepGoing& keepGoing = {});

} // namespace vantrel
