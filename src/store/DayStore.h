#pragma once

// Writing and reading employees' days in table `who`, one record per employee and day. Every
// write of a day goes through StoreDayChanges.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "store/DayMark.h"
#include "store/StoreError.h"
#include "store/StoredValues.h"

namespace vantrel
{

// One employee's day.
struct DayChange {
    DayChange() = default;
    DayChange(QString employee, QDate day, std::optional<int> status, std::optional<QString> remark,
              int kind = 0, std::optional<HalfMark> afternoon = std::nullopt)
        : employee(std::move(employee)), day(day), status(status), remark(std::move(remark)), kind(kind),
          afternoon(afternoon)
    {
    }

    QString employee;
    QDate day;
    std::optional<int> status;     // 0..8 (0 = cleared); nullopt = keep the stored status (0 for a new row)
    std::optional<QString> remark; // nullopt = keep the stored remark; empty = no remark (NULL)
    // Taken only together with `status`: a status write always replaces both (a whole day un-splits).
    int kind = 0;                      // the whole day's (or morning's) leave kind; 0 none
    std::optional<HalfMark> afternoon; // set: `status` and `kind` are the morning's, this the afternoon's
};

// Writes all changes in ONE transaction with an upsert each; all or nothing. mytime = the day 00:00:00.
// A day without a record gets one. A change without an employee name (or with an invalid day or
// status) is refused before anything is written. False, with the reason (StoreError.h's wording), when any
// change could not be stored; then none is.
bool StoreDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, QString* error);
// The same, telling the kind of fault (a damaged file, a full disk, ...) apart from its detail.
bool StoreDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, StoreFailure* failure);
// The same upserts inside the caller's transaction, for a write that stores more than days; every
// change is checked first. After a failure the caller rolls back, then calls ForgetDayStatements.
bool UpsertDayChanges(QSqlDatabase db, const QVector<DayChange>& changes, StoreFailure* failure);
void ForgetDayStatements(QSqlDatabase db);

struct DayValue {
    DayValue() = default;
    DayValue(QString employee, QDate day, QString statusText, QString remark, bool stored, int kind = 0,
             std::optional<HalfMark> afternoon = std::nullopt)
        : employee(std::move(employee)), day(day), statusText(std::move(statusText)),
          remark(std::move(remark)), stored(stored), kind(kind), afternoon(afternoon)
    {
    }

    QString employee;
    QDate day;
    QString statusText;                // `myinfo` as stored
    QString remark;                    // `beizhu`; empty when there is none
    bool stored;                       // whether the day has a record
    int kind = 0;                      // `kind`: the whole day's (or morning's) leave kind; 0 none
    std::optional<HalfMark> afternoon; // `pm_info`, `pm_kind`: set for a split day
    DayMark mark() const { return {{CategoryOfStatus(statusText), kind}, afternoon}; }
};

// The values of the given employees' days from `first` to `last`: one entry per employee and day,
// employees in the given order, each one's days in order (one query per call, bound values).
bool ReadDayValues(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                   QVector<DayValue>* values, QString* error);

// The schema from which `who` keeps kinds of leave and half days (`kind`, `pm_info`, `pm_kind`).
constexpr int HalfDaySchemaVersion = 8;
// Whether the database's `who` has those columns (a SQLite file of an older schema opened
// read-only has not; a server book is always brought to the current schema).
bool KeepsHalfDays(QSqlDatabase db);
// ", kind, pm_info, pm_kind": the columns a read adds when KeepsHalfDays.
extern const QString HalfColumns;
// Takes the day's kind and afternoon from the row's columns `column` .. `column` + 2 (HalfColumns).
void ReadHalves(const QSqlQuery& row, int column, int* kind, std::optional<HalfMark>* afternoon);
// Adds those columns (and the indexes that read them) to `who`, inside the caller's transaction.
bool AddHalfDayColumns(QSqlDatabase db, QSqlError* error);

// One stored record of a period.
struct PeriodRecord {
    int employee = -1;                 // its employee's place in the list asked for
    int day = 0;                       // days after the period's first
    QString statusText;                // `myinfo` as stored
    QString remark;                    // `beizhu`; empty when there is none
    int kind = 0;                      // `kind`; 0 none
    std::optional<HalfMark> afternoon; // `pm_info`, `pm_kind`: set for a split day
    DayMark mark() const { return {{CategoryOfStatus(statusText), kind}, afternoon}; }
};

// Hands each record of the given (distinct) employees' days from `first` to `last` to `take` as it
// is read, in no particular order (one query, bound values). A record whose `mydate` is not a
// DateKey is skipped.
bool ReadStoredDays(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                    const std::function<void(const PeriodRecord&)>& take, QString* error);

} // namespace vantrel
