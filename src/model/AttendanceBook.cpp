/*
 * Holds the open book's connection and the in-memory legend, holidays and other parts, and keeps
 * windows in step through signals. openFile and openServer close the current book and open the
 * store. readOpenedBook then attaches the journal, loads every part, and emits switched and
 * reloaded. A write first checks the role, then stores, then refreshes the held copy and signals.
 * When the store reports a change made elsewhere, the part is reread so the book shows that
 * change.
 */
#include "model/AttendanceBook.h"

#include "history/ChangeHistory.h"
#include "holidays/HolidayStore.h"
#include "model/SheetMonth.h"
#include "store/RecordSet.h"

#include <algorithm>

namespace vantrel
{

// With no database, the book is marked closed, so reconnect refuses until a book is opened.
AttendanceBook::AttendanceBook(QObject* parent) : QObject(parent), m_ownsConnection(true), m_closed(true)
{
    forgetLeaveOnChanges();
}

AttendanceBook::AttendanceBook(QSqlDatabase db, QObject* parent) : QObject(parent), m_db(db)
{
    forgetLeaveOnChanges();
    m_journal.attach(m_db.connectionName());
}

// Always returns false so callers can return it directly. It replaces the error only when the
// connection is closed, and otherwise keeps the reason the store gave.
bool AttendanceBook::failedWrite(QString* error) const
{
    // The driver refuses statements without a word of its own once its connection is gone.
    if (!m_db.isOpen())
        Fail(error, StoreFaultText(StoreFault::Unreachable, {}));
    return false;
}

// Every part is tried even after one fails, and only the first failure's reason is reported. If
// the roster and the legend both fail, the roster's reason is the one returned.
bool AttendanceBook::load(QString* error)
{
    QString first;
    const auto note = [&first](const QString& reason) {
        if (first.isEmpty())
            first = reason;
    };
    QString reason;
    if (!readRoster(&reason))
        note(reason);
    if (!readLegend(&reason))
        note(reason);
    if (!readLeaveKinds(&reason))
        note(reason);
    // A database without the holiday table still works: every day keeps the default weekend.
    if (!reloadHolidays(&reason))
        note(reason);
    if (!reloadWelcome(&reason))
        note(reason);
    if (!reloadPunchRules(&reason))
        note(reason);
    if (!reloadLeaveRules(&reason))
        note(reason);
    if (!reloadPaySettings(&reason))
        note(reason);
    return first.isEmpty() ? true : Fail(error, first);
}

bool AttendanceBook::readLegend(QString* error)
{
    // A row whose caption is too short to show leaves that category as the book held it.
    LegendEntries legend = m_legend;
    // ReadLegend lays the rows over a copy of the held legend, and setLegend takes even a partial
    // read. Rows that exist are therefore kept when fewer than eight are stored.
    const bool read = ReadLegend(m_db, &legend, error);
    setLegend(legend);
    return read;
}

bool AttendanceBook::storeLegend(const LegendEntries& legend, bool* conflict, QString* error)
{
    if (!allows(Action::Legend, conflict, error))
        return false;
    bool changedElsewhere = false;
    const StagedHistory staged(m_journal, LegendHistory(m_legend, legend));
    // The held legend is passed as `expected`, so any change stored by another PC since the last
    // read shows up as a conflict.
    if (!WriteLegend(m_db, m_legend, legend, &changedElsewhere, error)) {
        if (conflict)
            *conflict = changedElsewhere;
        // After a conflict, the held legend is reread and legendChanged shows the other change.
        // LegendWindow relies on this to refill its rows.
        if (changedElsewhere)
            readLegend(nullptr);
        return failedWrite(error);
    }
    if (conflict)
        *conflict = false;
    // Rereading after success makes the held legend what the rows now give. For example, a caption
    // shorter than two GBK bytes is stored but not applied.
    readLegend(nullptr);
    return true;
}

// legendChanged is emitted only for a real change.
void AttendanceBook::setLegend(const LegendEntries& legend)
{
    if (legend == m_legend)
        return;
    m_legend = legend;
    emit legendChanged();
}

// On failure, the held calendar is left as it was and no signal is sent.
bool AttendanceBook::reloadHolidays(QString* error)
{
    if (!LoadHolidayCalendar(m_db, &m_holidays, error))
        return false;
    emit holidaysChanged();
    return true;
}

bool AttendanceBook::changeHolidays(const HolidayChange& change, bool* conflict, QString* error)
{
    if (!allows(Action::Holidays, conflict, error))
        return false;
    bool changedElsewhere = false;
    if (!StoreHolidayChange(m_db, m_holidays, change, &changedElsewhere, error)) {
        if (conflict)
            *conflict = changedElsewhere;
        if (changedElsewhere)
            reloadHolidays(nullptr);
        return failedWrite(error);
    }
    if (conflict)
        *conflict = false;
    // The change is applied to the held calendar instead of rereading the table.
    m_holidays = ChangedCalendar(m_holidays, change);
    emit holidaysChanged();
    return true;
}

bool AttendanceBook::storeHolidays(const QList<Holiday>& holidays, QString* error)
{
    // The three wrappers fill one field each: holidays to store, days to remove, and the weekend.
    return changeHolidays({holidays, {}, {}}, nullptr, error);
}

bool AttendanceBook::removeHoliday(const QDate& day, QString* error)
{
    return changeHolidays({{}, {day}, {}}, nullptr, error);
}

bool AttendanceBook::storeWeekend(const Weekend& weekend, QString* error)
{
    return changeHolidays({{}, {}, weekend}, nullptr, error);
}

bool AttendanceBook::readMonth(const QDate& anyDay, SheetMonth* month, QString* error,
                               const QString& department) const
{
    // The range runs from the first of the month to the day before the next month's first.
    const QDate first(anyDay.year(), anyDay.month(), 1);
    SheetMonth read(employeesInPeriod(first, first.addMonths(1).addDays(-1), department), anyDay);
    const auto take = [&read](const PeriodRecord& record) { read.setStored(record); };
    if (!ReadStoredDays(m_db, read.employees(), read.first(), read.last(), take, error))
        return false;
    *month = std::move(read);
    return true;
}

bool AttendanceBook::readDay(const QString& employee, const QDate& day, DayValue* value, QString* error) const
{
    QVector<DayValue> values;
    if (!ReadDayValues(m_db, {employee}, day, day, &values, error))
        return false;
    *value = values.isEmpty() ? DayValue{employee, day, {}, {}, false} : values.last();
    return true;
}

bool AttendanceBook::setDays(const QVector<DayChange>& changes, QString* error)
{
    // An empty list succeeds without a role check or any signal.
    if (changes.isEmpty())
        return true;
    if (!allows(actionOf(changes), error))
        return false;
    StoreFailure failure;
    if (!StoreDayChanges(m_db, changes, &failure))
        return failedDays(failure, error);
    announceStored(changes);
    return true;
}

bool AttendanceBook::failedDays(StoreFailure failure, QString* error)
{
    if (!m_db.isOpen())
        failure.fault = StoreFault::Unreachable;
    // Only None and Other faults show the store's own detail, and the others use the standard
    // fault text. A closed connection always counts as Unreachable.
    const bool plain = failure.fault == StoreFault::None || failure.fault == StoreFault::Other;
    Fail(error, plain ? failure.detail : StoreFaultText(failure));
    if (failure.fault == StoreFault::Damaged)
        emit damageReported();
    return false;
}

void AttendanceBook::announceStored(const QVector<DayChange>& changes)
{
    if (changes.isEmpty())
        return;
    // Changes for A, A, B, A give [A, B, A] here, then [A, B] after removeDuplicates. first and
    // last span every changed day.
    QStringList employees;
    QDate first = changes.first().day;
    QDate last = first;
    for (const DayChange& change : changes) {
        if (employees.isEmpty() || employees.last() != change.employee)
            employees.append(change.employee);
        first = std::min(first, change.day);
        last = std::max(last, change.day);
    }
    employees.removeDuplicates();
    emit daysStored(changes);
    emit daysChanged(employees, first, last);
}

void AttendanceBook::reload()
{
    load(nullptr);
    emit reloaded();
}

bool AttendanceBook::openFile(const QString& path, const DbConnection::FileCheck& check,
                              StoreFailure* failure)
{
    // close emits closing only when a book was open.
    close();
    const bool opened = m_store.openFile(path, check, failure);
    readOpenedBook();
    return opened;
}

bool AttendanceBook::openServer(const ServerAddress& address, StoreFailure* failure)
{
    close();
    const bool opened = m_store.openServer(address, failure);
    readOpenedBook();
    return opened;
}

void AttendanceBook::close()
{
    if (!m_closed) {
        m_closed = true;
        emit closing();
    }
    // A password proved to this book proves nothing to the one opened next.
    m_provenAccount.clear();
    // The connection may be removed and made anew on another driver: no handle may remain.
    m_db = QSqlDatabase();
    m_store.close();
}

bool AttendanceBook::reopen(StoreFailure* failure)
{
    close();
    // When the reopen fails, the book stays closed.
    if (!m_store.reopen(failure))
        return false;
    readOpenedBook();
    return true;
}

void AttendanceBook::dropLostConnection()
{
    // Closing stops the driver's watch of the dead socket; what was opened is kept for reconnect().
    m_store.connection().database().close();
    emit connectionLost();
}

bool AttendanceBook::reconnect(StoreFailure* failure)
{
    // Only a server book that this object opened itself and has not closed can be reconnected.
    if (!m_ownsConnection || m_closed || !m_store.server()) {
        if (failure)
            *failure = {StoreFault::Other, QStringLiteral("考勤数据没有在服务器上打开。")};
        return false;
    }
    if (!m_store.reopen(failure))
        return false;
    // The handle is taken anew from the reopened store before everything is reloaded.
    m_db = m_store.connection().database();
    emit reconnected();
    load(nullptr);
    emit reloaded();
    return true;
}

void AttendanceBook::readOpenedBook()
{
    m_closed = false;
    m_ownsConnection = true;
    // The connection is marked as owned here, which reconnect requires.
    m_db = m_store.connection().database();
    m_journal.attach(m_db.connectionName());
    // What cannot be read keeps its default; the windows show what was read.
    load(nullptr);
    emit switched();
    emit reloaded();
}

void AttendanceBook::announceDays(const QStringList& employees, const QDate& first, const QDate& last)
{
    emit daysChanged(employees, first, last);
}

} // namespace vantrel
