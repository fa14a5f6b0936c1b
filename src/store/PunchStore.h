#pragma once

// The punches a punch import kept and the marks it left (schema version 7): table `punch_sources`,
// one row per import naming its file (name, sha256) and when it was imported; table `punches`, one
// row per employee and punch time (a punch read again from any file collapses into the one
// stored), with the import it came from; table `punch_marks`, what the last import recorded for an
// employee's day (the category and the part of the remark it wrote), so that a day recorded by
// hand is told from one an import marked, and an import run again replaces its own remark part
// instead of adding it twice. Times are stored as "yyyy-MM-dd HH:mm:ss" and days as
// "yyyy-MM-dd", which sort as they compare on both engines. Widget-free.

#include "store/StoreError.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>

class QSqlError;

namespace vantrel
{

// Schema step 7, inside the caller's transaction: the three tables.
bool CreatePunchTables(QSqlDatabase db, QSqlError* error);

// One punch as stored.
struct StoredPunch {
    qint64 employee = 0; // the employee's id
    QDateTime when;
};

// What an import recorded for one employee's day.
struct PunchMark {
    qint64 employee = 0;
    QDate day;
    int status = 0; // the category it recorded (0: it left the category alone)
    QString remark; // the part of the remark it wrote
};

// Hands each stored punch of the given employees from `from` to `to` (both included) to `take`,
// in no particular order (one query, bound values).
bool ReadStoredPunches(QSqlDatabase db, const QVector<qint64>& employees, const QDateTime& from,
                       const QDateTime& to, const std::function<void(const StoredPunch&)>& take,
                       QString* error);

// The marks of the given employees' days from `first` to `last`, by employee and day.
bool ReadPunchMarks(QSqlDatabase db, const QVector<qint64>& employees, const QDate& first, const QDate& last,
                    QHash<qint64, QHash<QDate, PunchMark>>* marks, QString* error);

// What one import writes besides the days themselves.
struct PunchWrite {
    QVector<StoredPunch> punches; // new ones; a punch stored meanwhile is skipped
    QString sourceName;
    QString sourceSha256; // hex
    QDateTime importedAt;
    QHash<qint64, QString> clockNumbers; // 考勤号 given to employees that had none
    QVector<PunchMark> marks;            // replace the marks of the same days
};

// Inside the caller's transaction: the punches (in batches), the clock numbers and the marks.
bool WritePunches(QSqlDatabase db, const PunchWrite& write, StoreFailure* failure);

// The stored text of a punch's time and of a mark's day.
QString PunchTimeText(const QDateTime& when);
QString PunchDayText(const QDate& day);

} // namespace vantrel
