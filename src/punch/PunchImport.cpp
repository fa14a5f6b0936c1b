#include "punch/PunchImport.h"

#include "model/AttendanceBook.h"
#include "platform/Clock.h"
#include "punch/PunchMatcher.h"

#include <QSet>
#include <algorithm>

namespace vantrel
{
namespace
{

// Between the parts of a day's remark (PunchRemark adds the punch times after one).
const QString RemarkSeparator = QStringLiteral("；");

// A punch time as a number that compares as the time does (to the second).
qint64 punchKey(const QDateTime& when)
{
    return when.date().toJulianDay() * 86400 + when.time().msecsSinceStartOfDay() / 1000;
}

// One matched employee's punches.
struct PersonPunches {
    const Employee* employee = nullptr;
    QVector<QDateTime> file;   // from the file, each once
    QVector<QDateTime> stored; // already in the book, over the covered dates
};

// The file's punches by matched employee (in list order) and the people not matched.
struct SortedPunches {
    QVector<PersonPunches> people;
    QVector<UnknownPerson> unknown;
};

SortedPunches sortPunches(const PunchFile& file, const Employees& employees, const PunchMatcher& matcher)
{
    QHash<const Employee*, QVector<QDateTime>> byEmployee;
    QHash<QString, int> unknownAt;
    SortedPunches sorted;
    for (const Punch& punch : file.punches) {
        if (const Employee* employee = matcher.find(punch.who)) {
            byEmployee[employee].append(punch.when);
            continue;
        }
        auto at = unknownAt.constFind(punch.who);
        if (at == unknownAt.cend()) {
            at = unknownAt.insert(punch.who, int(sorted.unknown.size()));
            sorted.unknown.append({punch.who, punch.name, 0});
        }
        ++sorted.unknown[*at].punches;
    }
    for (const Employee& employee : employees) {
        auto found = byEmployee.find(&employee);
        if (found == byEmployee.end())
            continue;
        QVector<QDateTime> times = std::move(*found);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        sorted.people.append({&employee, std::move(times), {}});
    }
    return sorted;
}

// The dates the file's punches fall on.
void coveredDates(const PunchFile& file, QDate* first, QDate* last)
{
    for (const Punch& punch : file.punches) {
        const QDate day = punch.when.date();
        if (!first->isValid() || day < *first)
            *first = day;
        if (!last->isValid() || day > *last)
            *last = day;
    }
}

// Reads the stored punches of the people from the first day planned to the end of the day after
// the last (a night shift's punches there belong to the last day).
bool readStored(const AttendanceBook& book, QVector<PersonPunches>* people, const QDate& first,
                const QDate& last, QString* error)
{
    QHash<qint64, int> indexOf;
    QVector<qint64> ids;
    for (int n = 0; n < people->size(); ++n) {
        indexOf.insert(people->at(n).employee->id, n);
        ids.append(people->at(n).employee->id);
    }
    const auto take = [people, &indexOf](const StoredPunch& punch) {
        (*people)[indexOf.value(punch.employee)].stored.append(punch.when);
    };
    return ReadStoredPunches(book.database(), ids, QDateTime(first, QTime(0, 0)),
                             QDateTime(last.addDays(1), QTime(23, 59, 59)), take, error);
}

// Counts the file's punches already stored and lists the others as new.
void splitNewPunches(const QVector<PersonPunches>& people, PunchImportPlan* plan)
{
    for (const PersonPunches& person : people) {
        QSet<qint64> stored;
        stored.reserve(person.stored.size());
        for (const QDateTime& when : person.stored)
            stored.insert(punchKey(when));
        for (const QDateTime& when : person.file) {
            if (stored.contains(punchKey(when))) {
                ++plan->knownPunches;
                continue;
            }
            ++plan->newPunches;
            plan->punches.append({person.employee->id, when});
        }
    }
}

// The remark the day held without the part an earlier import wrote into it (wherever the clerk
// has since added to it).
QString handRemark(const QString& remark, const PunchMark* mark)
{
    if (!mark || mark->remark.isEmpty())
        return remark;
    QStringList parts = remark.split(RemarkSeparator);
    parts.removeOne(mark->remark);
    return parts.join(RemarkSeparator);
}

// The first day the person's punches from the file belong to: the file's first, or the day before
// when a night shift ended on it.
QDate firstDayOf(const PersonPunches& person, const QDate& fileFirst, const PunchRules& rules)
{
    if (person.file.isEmpty() || !rules.nightShiftEndsBy.isValid())
        return fileFirst;
    const QDateTime& earliest = person.file.first();
    return earliest.date() == fileFirst && earliest.time() < rules.nightShiftEndsBy ? fileFirst.addDays(-1)
                                                                                    : fileFirst;
}

// The day the punches make of `current` (`derived` null when the rules give the day nothing), or
// nothing when it would not change.
std::optional<ProposedDay> proposeDay(const Employee& employee, const QDate& date, const DerivedDay* derived,
                                      const DayValue& current, const PunchMark* mark)
{
    const int currentStatus = current.stored ? current.statusText.toInt() : 0;
    ProposedDay proposed;
    proposed.employee = employee.name;
    proposed.employeeId = employee.id;
    proposed.day = date;
    proposed.current = current;
    const QString kept = handRemark(current.remark, mark);
    proposed.punchPart = derived ? PunchRemark(QString(), *derived) : QString();
    proposed.remark = derived ? PunchRemark(kept, *derived) : kept;
    const bool markStands = mark && mark->status != 0 && mark->status == currentStatus;
    if (derived && derived->status != 0)
        proposed.status = derived->status;
    else
        proposed.clears = markStands;
    const int status = proposed.setsStatus() ? proposed.status : currentStatus;
    if (status == currentStatus && proposed.remark == current.remark)
        return std::nullopt;
    proposed.recordedByHand = currentStatus != 0 && status != currentStatus && !markStands;
    proposed.apply = !proposed.recordedByHand;
    return proposed;
}

bool employedOn(const Employee& employee, const QDate& day)
{
    return (!employee.hired.isValid() || employee.hired <= day) && employee.employedOn(day);
}

// The stored days and marks of the people from `from` to the plan's last day.
struct StoredDays {
    QDate from;
    qsizetype days = 0;
    QVector<DayValue> values; // by person (in order), then day
    QHash<qint64, QHash<QDate, PunchMark>> marks;

    const DayValue& value(int person, const QDate& day) const
    {
        return values[person * days + from.daysTo(day)];
    }
};

bool readDays(const AttendanceBook& book, const QVector<PersonPunches>& people, const QDate& from,
              const QDate& last, StoredDays* stored, QString* error)
{
    QStringList names;
    QVector<qint64> ids;
    for (const PersonPunches& person : people) {
        names.append(person.employee->name);
        ids.append(person.employee->id);
    }
    stored->from = from;
    stored->days = from.daysTo(last) + 1;
    return ReadDayValues(book.database(), names, from, last, &stored->values, error) &&
           ReadPunchMarks(book.database(), ids, from, last, &stored->marks, error);
}

// Derives each person's days and keeps those that would change.
bool proposeDays(const AttendanceBook& book, const QVector<PersonPunches>& people, const QDate& from,
                 const PunchRules& rules, PunchImportPlan* plan, QString* error)
{
    StoredDays stored;
    if (!readDays(book, people, from, plan->last, &stored, error))
        return false;
    for (int n = 0; n < people.size(); ++n) {
        const PersonPunches& person = people[n];
        const QDate first = firstDayOf(person, plan->first, rules);
        const QHash<QDate, PunchMark> marks = stored.marks.value(person.employee->id);
        const QVector<DerivedDay> derived =
            DeriveDays(person.stored + person.file, first, plan->last, rules, book.holidays());
        auto next = derived.cbegin();
        for (QDate day = first; day <= plan->last; day = day.addDays(1)) {
            const DerivedDay* derivedDay = next != derived.cend() && next->day == day ? &*next++ : nullptr;
            if (!employedOn(*person.employee, day))
                continue;
            const auto mark = marks.constFind(day);
            std::optional<ProposedDay> proposed =
                proposeDay(*person.employee, day, derivedDay, stored.value(n, day),
                           mark == marks.cend() ? nullptr : &*mark);
            if (proposed)
                plan->days.append(std::move(*proposed));
        }
    }
    return true;
}

} // namespace

int PunchImportPlan::conflicts() const
{
    return int(
        std::count_if(days.cbegin(), days.cend(), [](const ProposedDay& day) { return day.recordedByHand; }));
}

int PunchImportPlan::daysToApply() const
{
    return int(std::count_if(days.cbegin(), days.cend(), [](const ProposedDay& day) { return day.apply; }));
}

bool PlanPunchImport(const AttendanceBook& book, const PunchFile& file, const PunchSource& source,
                     const PunchRules& rules, const QHash<QString, qint64>& matches, PunchImportPlan* plan,
                     QString* error)
{
    PunchImportPlan made;
    made.source = source;
    made.refused = file.refused;
    if (!file.ok())
        return Fail(error, file.error);
    coveredDates(file, &made.first, &made.last);
    const PunchMatcher matcher(book.employees(), matches);
    SortedPunches sorted = sortPunches(file, book.employees(), matcher);
    made.unknown = std::move(sorted.unknown);
    if (!sorted.people.isEmpty()) {
        QDate from = made.first;
        for (const PersonPunches& person : sorted.people)
            from = std::min(from, firstDayOf(person, made.first, rules));
        if (!readStored(book, &sorted.people, from, made.last, error))
            return false;
        splitNewPunches(sorted.people, &made);
        if (!proposeDays(book, sorted.people, from, rules, &made, error))
            return false;
    }
    *plan = std::move(made);
    return true;
}

bool ApplyPunchImport(AttendanceBook& book, const PunchImportPlan& plan,
                      const QHash<QString, qint64>& matches, QString* error)
{
    PunchWrite write;
    write.punches = plan.punches;
    write.sourceName = plan.source.fileName;
    write.sourceSha256 = QString::fromLatin1(plan.source.sha256.toHex());
    write.importedAt = platform::Clock::currentDateTime();
    write.clockNumbers = PunchMatcher(book.employees(), matches).newClockNumbers();
    QVector<DayChange> changes;
    for (const ProposedDay& day : plan.days) {
        if (!day.apply)
            continue;
        DayChange change{day.employee, day.day, std::nullopt, day.remark};
        if (day.setsStatus())
            change.status = day.status;
        changes.append(std::move(change));
        write.marks.append({day.employeeId, day.day, day.status, day.punchPart});
    }
    return book.storePunchImport(write, changes, error);
}

QVector<DaySwap> MarkedDays(const PunchImportPlan& plan)
{
    QVector<DaySwap> marked;
    for (const ProposedDay& day : plan.days) {
        if (!day.apply)
            continue;
        const DayRecord was{day.current.stored, day.current.statusText, day.current.remark, day.current.kind,
                            day.current.afternoon};
        // The category, its kind and the halves stay where the import sets none (a new record starts
        // at 0); a category set is the whole day's, without a kind.
        DayRecord now = was;
        now.stored = true;
        now.remark = day.remark;
        if (!day.current.stored)
            now.statusText = QStringLiteral("0");
        if (day.setsStatus()) {
            now.statusText = QString::number(day.status);
            now.kind = 0;
            now.afternoon.reset();
        }
        marked.append({day.employee, day.day, was, now});
    }
    return marked;
}

} // namespace vantrel
