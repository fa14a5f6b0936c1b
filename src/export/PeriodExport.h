#pragma once

// What an export of a period holds, read from the attendance database without any window: the
// summary of every employee (roster order, counted by the statistics report's tally rules), the
// day grid and the detail rows. Widget-free; returns success plus an error.

#include "export/PeriodRecords.h"
#include "holidays/HolidayCalendar.h"
#include "legend/LeaveKinds.h"
#include "model/AttendanceBook.h"
#include "payroll/PayrollReading.h"
#include "stats/ReportModel.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace vantrel
{

// The detail rows an export to a file holds at most (ExportSource::heldDetailLimit).
inline constexpr qsizetype StreamedDetailLimit = 65536;

// Whom an export of everyone is about.
inline const QString EveryoneName = QStringLiteral("全员");

// Who and what is exported, and the names and colours to show.
struct ExportSource {
    QSqlDatabase db;
    QStringList employees; // in roster order; the rows when `people` is empty
    LegendEntries legend{};
    LeaveKinds kinds; // the book's kinds of leave, in list order
    HolidayCalendar holidays;
    // The employees' records, when known: the rows, in list order, with their 工号 and 部门.
    Employees people;
    bool periodOnly = false; // only the people listed in the period (Employee::listedInPeriod)
    QString department;      // only the people of this department, unless it is empty
    QString subject;         // whom the export is about; empty: the department, else 全员
    // The most detail rows held in memory (negative: all of them); past that none are held and they
    // are read again from the database as they are written (ForEachDetail), so that the memory of an
    // export stays the same however long its period.
    qsizetype heldDetailLimit = -1;
    bool withGrid = true; // false: the grid is left empty (a CSV file shows none)
    // Set: the summary has the payroll columns (payroll/PayrollReading.h).
    std::optional<PayrollSource> payroll;
};

struct SummaryRow {
    QString employee;
    CategoryCounts
        counts{}; // records per legend category of the whole day or morning (category n is counts[n - 1])
    int daysWithCategory = 0;
    int remarks = 0;
    QString staffNumber; // 工号
    QString department;  // 部门
    // What the files show: halves of days per category (a whole day counts 2, a half 1), per kind of
    // leave (by its id) and with any category.
    CategoryCounts halves{};
    QMap<int, int> kindHalves;
    int markedHalves = 0;
    PayrollCounts payroll; // when the period has the payroll columns
};

struct DetailRow {
    int employee = 0; // index into PeriodExport::employees
    QDate day;
    int category = 0; // the whole day's or the morning's; 0: the day names no category
    QString remark;
    int kind = 0;                      // the whole day's or the morning's kind of leave
    std::optional<HalfMark> afternoon; // set: a split day
};

struct PeriodExport {
    QDate first;
    QDate last;
    QDateTime exportedAt;
    QStringList employees; // in list order
    LegendEntries legend{};
    HolidayCalendar holidays;
    // The kinds of leave some day of the period records, in the book's order: each has a column
    // beside its category's.
    LeaveKinds kinds;
    // Every kind of the book, for the names of the days' kinds.
    LeaveKinds allKinds;
    QList<SummaryRow> summary; // one per employee, in list order, with 工号 and 部门
    SummaryRow total;          // employee "合计"
    // The category of each employee's day: grid[employee][day offset from `first`], 0 for none, a
    // split day as GridCellOf keeps it; empty rows when read without it (ExportSource::withGrid).
    QVector<QByteArray> grid;
    // Stored days with a category or a remark, by employee (roster order), then by date; empty when
    // they are streamed (ForEachDetail reads them either way).
    QVector<DetailRow> details;
    qsizetype detailCount = 0;
    QString subject = EveryoneName; // an employee's name, a department or 全员
    bool detailsHeld = true;
    QSqlDatabase db;          // where streamed details are read from
    bool withPayroll = false; // the summary has the payroll columns after its own

    int dayCount() const { return int(first.daysTo(last)) + 1; }
    QString captionOf(int category) const;
    // The kinds shown beside category n (1..8).
    LeaveKinds kindsOf(int category) const;
    // "休假", "休假（年假）"; "上午 休假（年假） 下午 出勤" for a split day.
    QString markText(int category, int kind, const std::optional<HalfMark>& afternoon) const;
    // A grid cell's text: the category's caption; "休假/出勤" for a split day (上午/下午).
    QString gridText(char cell) const;
};

// A day's cell of PeriodExport::grid: the whole day's category, or for a split day the morning's in
// the low four bits and the afternoon's plus one in the high four.
char GridCellOf(const DayMark& mark);
// The whole day's or the morning's category of a cell.
inline int GridMorning(char cell)
{
    return uchar(cell) & 0x0F;
}
// The afternoon's category of a split day's cell (0 none); -1 for a whole day.
inline int GridAfternoon(char cell)
{
    return (uchar(cell) >> 4) - 1;
}
// The halves of category n (1..8) in a cell.
inline int GridHalvesOf(char cell, int category)
{
    if (GridAfternoon(cell) < 0)
        return GridMorning(cell) == category ? HalvesPerDay : 0;
    return (GridMorning(cell) == category ? 1 : 0) + (GridAfternoon(cell) == category ? 1 : 0);
}

// The caption of the total row.
inline const QString TotalRowCaption = QStringLiteral("合计");

// Reads the period from `first` to `last` (both included) in one bound query. `exportedAt` goes
// into the title rows of the files. `keepGoing` is asked every few thousand records.
bool ReadPeriodExport(const ExportSource& source, const QDate& first, const QDate& last,
                      const QDateTime& exportedAt, PeriodExport* result, QString* error,
                      const KeepGoing& keepGoing = {});

// Visits the detail rows in order: the held ones, or those read again from the database. False,
// with the reason or CancelledText, when reading fails or `keepGoing` (asked every few thousand
// rows) says to stop.
using VisitDetail = std::function<void(const DetailRow& row)>;
bool ForEachDetail(const PeriodExport& period, const VisitDetail& visit, QString* error,
                   const KeepGoing& keepGoing = {});
// The same for the days from `from` to `to` (within the period).
bool ForEachDetailBetween(const PeriodExport& period, const QDate& from, const QDate& to,
                          const VisitDetail& visit, QString* error, const KeepGoing& keepGoing = {});

// The book's employees (those listed in the period, or the one employee given), legend, holidays,
// and what the payroll columns need: every export of the book's summary has them, with the balances
// the book keeps (the book outlives the source).
ExportSource ExportSourceOf(const AttendanceBook& book, const QString& employee = {});

// The employees (or, in a file of an older schema, the roster) and the legend as stored, for
// callers without the main window (the command line).
// A category without a stored caption is called "类别n".
bool LoadExportSource(QSqlDatabase db, ExportSource* source, QString* error);

// "星期一" .. "星期日".
QString WeekdayName(const QDate& day);
// "2015年03月01日 至 2015年03月31日".
QString PeriodText(const QDate& first, const QDate& last);

} // namespace vantrel
