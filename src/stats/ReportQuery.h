#pragma once

// Fetching one employee's records of `who` for a report period and forming the ReportModel.
// Each read is one statement with bound values on the given connection (the book's): ReadRows.

#include "stats/ReportModel.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace vantrel
{

// The days of a report period as DateKeys, newest first ("2015/03/31", "2015/03/30", ...).
using DateList = QStringList;

struct ReportQueryResult {
    bool ok = false; // false: the database could not be read (`error` says why)
    QString error;
    int recordCount = 0; // records fetched
    ReportModel model;
};

// The records of `employee` on the listed days, as a report of every listed day.
ReportQueryResult QueryReportForDates(QSqlDatabase db, const QString& employee, const DateList& days);
// The records of `employee` from `start` to `end`, both days included, one row per record.
ReportQueryResult QueryReportForRange(QSqlDatabase db, const QString& employee, const QDate& start,
                                      const QDate& end);
// Every record of `employee`, one row per record.
ReportQueryResult QueryReportAllRecords(QSqlDatabase db, const QString& employee);

// The beginning of the report of every record of `employee`, read without reading every record:
// the day count and the count of each category as the database counts them, and the oldest
// `firstRows` rows. The store holds one record a day per employee, so these are the first rows,
// counts and day count of QueryReportAllRecords's model.
ReportQueryResult QueryReportAllRecordsStart(QSqlDatabase db, const QString& employee, int firstRows);

} // namespace vantrel
