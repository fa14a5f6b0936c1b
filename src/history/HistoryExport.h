#pragma once

// The whole history (or what a filter lets through) written to a CSV or XLSX file as it is read,
// newest first: the rows are never all held at once. The file is staged and put in place only once
// whole. Widget-free.

#include "history/HistoryText.h"

#include <QString>

namespace vantrel
{

class AttendanceBook;

// Rows per worksheet of the XLSX file (its limit, less the header): further rows go on to the next.
constexpr int HistoryRowsPerSheet = 1'000'000;

bool WriteHistoryCsv(const AttendanceBook& book, const HistoryFilter& filter, const QString& path,
                     qint64* rows, QString* error);
bool WriteHistoryXlsx(const AttendanceBook& book, const HistoryFilter& filter, const QString& path,
                      qint64* rows, QString* error);

} // namespace vantrel
