#pragma once

// Importing a punch file into the book: the plan a preview shows (the months covered, the people
// the book does not know, the days the rules propose and where they meet days recorded by hand),
// and applying it as one transaction. The punches are kept in the book with their source file's
// name and hash, so the same file imported again changes nothing and an overlapping file adds only
// its new punches. Widget-free.

#include "punch/Punch.h"
#include "punch/PunchRules.h"
#include "store/DayStore.h"
#include "store/PunchStore.h"
#include "store/PunchStoreDays.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace vantrel
{

class AttendanceBook;

struct PunchSource {
    QString fileName;  // without its folder
    QByteArray sha256; // of the file's bytes
};

// A punch file read whatever its form (attendance log, terminal report, DingTalk export, or a table
// whose columns the user mapped), with its source. False with a Chinese `error`; `file` then
// holds the lines the reader refused, each with its line number and reason.
bool ReadAnyPunchFile(const QString& path, PunchFile* file, PunchSource* source, QString* error);

// Someone in the file the book cannot match to an employee by 考勤号, 工号 or name.
struct UnknownPerson {
    QString who;  // as the file gives it
    QString name; // the name beside it in the file, if any
    int punches = 0;
};

// A day the rules propose for an employee.
struct ProposedDay {
    QString employee; // the name the days are stored under
    qint64 employeeId = 0;
    QDate day;
    int status = 0;              // the category to record; 0 keeps the stored one unless `clears`
    bool clears = false;         // the category an earlier import recorded is cleared: the rules no
                                 // longer give the day one (it became a day off, say)
    QString remark;              // the remark to store: what it holds now plus the punch times and notes
    QString punchPart;           // the punch times and notes in `remark` (replaced, not added, next time)
    DayValue current;            // the day as stored now
    bool recordedByHand = false; // the stored category was not set by an earlier punch import and differs
    bool apply = true;           // false for days recorded by hand unless the user takes the punches' mark

    // Whether applying writes the category (`status`, 0 when it clears it).
    bool setsStatus() const { return status != 0 || clears; }
};

struct PunchImportPlan {
    PunchSource source;
    QDate first, last;              // the dates the file covers (a night shift may add the day before)
    QVector<UnknownPerson> unknown; // not matched, so not in `days`
    QVector<ProposedDay> days;      // only days that would change, by employee (list order) and day
    int newPunches = 0;             // not yet in the book
    int knownPunches = 0;           // already imported from this or another file
    QVector<RefusedLine> refused;   // lines of the file that were not read
    QVector<StoredPunch> punches;   // the new punches, to be stored

    // The days recorded by hand that the punches would change.
    int conflicts() const;
    // The days that applying changes (those with `apply`).
    int daysToApply() const;
    // Whether applying stores anything.
    bool changesAnything() const { return !punches.isEmpty() || daysToApply() > 0; }
};

// The plan of importing `file`: each punch's `who` matched to a stored employee by 考勤号, then
// 工号, then name (`matches` first); the punches counted as new or already in the book; each matched
// employee's days over the dates the file covers derived by `rules` (over the book's holidays) from
// the stored and the new punches together, only days the employee was employed and only those that
// would change. A night shift's end on the file's first day (a punch before the rules' end of night
// shifts) makes the day before one of that employee's days too. A day whose stored category differs
// and was not marked by an earlier import is recorded by hand, and not applied unless the user says
// so. A day an earlier import marked that the rules no longer give a category has it cleared, when
// the day still holds it. False, with a Chinese `error`, when the file is refused or the book cannot
// be read.
// `matches` maps an unknown person's `who` to the employee (by id) the user chose; those matches
// are stored as the employees' 考勤号 when the plan is applied (for employees that have none).
bool PlanPunchImport(const AttendanceBook& book, const PunchFile& file, const PunchSource& source,
                     const PunchRules& rules, const QHash<QString, qint64>& matches, PunchImportPlan* plan,
                     QString* error);

// Stores the new punches, the matched 考勤号 and the days with `apply` in one transaction; nothing
// is stored when any part fails (Chinese `error`).
bool ApplyPunchImport(AttendanceBook& book, const PunchImportPlan& plan,
                      const QHash<QString, qint64>& matches, QString* error);

// The days applying `plan` stores: from what each held to what the import writes.
QVector<DaySwap> MarkedDays(const PunchImportPlan& plan);

} // namespace vantrel
