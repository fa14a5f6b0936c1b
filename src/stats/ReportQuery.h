#pragma once

// Fetching one employee's records of `who` for a report period and forming the ReportModel.

#include "stats/ReportModel.h"

#include <QDate>
#include <QStringList>

namespace vantrel
{

class RecordSet;

// The days of a report period as DateKeys, newest first ("2015/03/31", "2015/03/30", ...).
using DateList = QStringList;

struct ReportQueryResult {
    bool ok = false; // false: the database could not be read (`error` says why)
    QString error;
    int recordCount = 0; // records fetched
    ReportModel model;
};

// The records of `employee` on the listed days, as a report of every listed day.
ReportQueryResult QueryReportForDates(RecordSet& records, const QString& employee, const DateList& days);
// The records of `employee` from `start` to `end`, both days included, one row per record.
ReportQueryResult QueryReportForRange(RecordSet& records, const QString& employee, const QDate& start,
                                      const QDate& end);
// Every record of `employee`, one row per record.
ReportQueryResult QueryReportAllRecords(RecordSet& records, const QString& employee);

} // namespace vantrel
