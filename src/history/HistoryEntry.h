#pragma once

// The change history: every change of the book's data leaves one row saying when, by which
// account on which PC, what (a table and a key in it) and the value before and after. The rows
// are only ever added; an administrator may remove those older than some years, which is itself
// recorded.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vantrel
{

// Who makes the changes of a book: the account logged in and the PC's name.
struct HistoryActor {
    QString account;
    QString computer;
    bool operator==(const HistoryActor&) const = default;
};

// The account that stands for the user until accounts are kept, on this PC.
HistoryActor DefaultHistoryActor();

// What a row records, as stored in `kind`.
namespace HistoryKinds
{
inline const QString Day = QStringLiteral("day");
inline const QString Employee = QStringLiteral("employee");
inline const QString Legend = QStringLiteral("legend");
inline const QString LeaveKind = QStringLiteral("leave_kind");
inline const QString Holiday = QStringLiteral("holiday");
inline const QString Setting = QStringLiteral("setting");
inline const QString Password = QStringLiteral("password");
inline const QString Restore = QStringLiteral("restore");
inline const QString Migration = QStringLiteral("migration");
inline const QString Import = QStringLiteral("import");
inline const QString Purge = QStringLiteral("purge");
inline const QString Login = QStringLiteral("login");
inline const QString Upgrade = QStringLiteral("upgrade");
} // namespace HistoryKinds

// Every kind in the order the history window lists them.
QStringList AllHistoryKinds();
// The kind in words for the user ("考勤", "员工", ...); the stored text for one not known.
QString HistoryKindText(const QString& kind);

// One change to be recorded (the time and the actor are added when it is written).
struct HistoryChange {
    QString kind;
    QString table;    // the table changed ("who", "employees", ...)
    QString key;      // the changed row in it ("张三|2026-11-03" for a day)
    QString employee; // the employee the change is about; empty for none
    QString oldValue; // empty for none
    QString newValue; // empty for none
};

// One recorded change.
struct HistoryEntry {
    qint64 id = 0;
    QDateTime at; // UTC
    QString account;
    QString computer;
    HistoryChange change;
};

// Which rows the whole history shows; an empty field does not filter.
struct HistoryFilter {
    QString employee;
    QDate first; // the period of the changes (local days)
    QDate last;
    QString account;
    QString kind;
};

// The key of an employee's day in the history.
QString DayHistoryKey(const QString& employee, const QDate& day);

} // namespace vantrel
