#pragma once

// The attendance data the windows show, over the store: the employees (and the roster, the names
// of those employed today), the legend, the holidays and the employees' days. Windows read it and send it
// commands; it says what changed, so a change made in one window appears in every other. The program's book
// owns the program's connection: switching to another file or server, or letting go of the file for a
// restore, is an operation of the book, which every observer follows through its signals. Widget-free: it
// returns success plus an error and never talks to the user.

#include "admin/AccountLogin.h"
#include "admin/AccountStore.h"
#include "admin/Roles.h"
#include "admin/WelcomeSettings.h"
#include "employees/Employee.h"
#include "history/HistoryStore.h"
#include "holidays/HolidayCalendar.h"
#include "leave/LeaveRules.h"
#include "leave/LeaveYear.h"
#include "legend/LeaveKinds.h"
#include "legend/LegendStore.h"
#include "model/BookConnection.h"
#include "payroll/PayPeriod.h"
#include "punch/PunchRules.h"
#include "roster/RosterStore.h"
#include "store/DayStore.h"
#include "store/EmployeeStore.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <array>
#include <functional>

namespace vantrel
{

class SheetMonth;
struct HolidayChange;
struct DaySwap;
struct LeaveDaysAsked;
struct LeaveYear;
struct PeriodExport;
struct PunchWrite;
struct ReportQueryResult;
struct StoredDay;

class AttendanceBook : public QObject
{
    Q_OBJECT
public:
    // The program's book: it owns its connection, on which nothing is open until openFile or
    // openServer.
    explicit AttendanceBook(QObject* parent = nullptr);
    // A book over a connection of someone else's (tests, a second PC's book in a benchmark).
    explicit AttendanceBook(QSqlDatabase db, QObject* parent = nullptr);

    QSqlDatabase database() const { return m_db; }

    // The program's connection and the record set on it (for the store functions that still take
    // a record set).
    DbConnection& connection() { return m_store.connection(); }
    RecordSet& records() { return m_store.records(); }
    bool isOpen() const { return m_db.isOpen(); }
    StoreEngine engine() const { return m_ownsConnection ? m_store.engine() : EngineOf(m_db); }
    // The server the program's book is open on; none while it is the database file.
    const std::optional<ServerAddress>& server() const { return m_store.server(); }

    // Switches the program's book to the SQLite file at `path` (`check` runs on the file before
    // it is used, whenever it is opened: DbConnection::connect) or to the book on the server at
    // `address`. The open book is let go of first (closing); when the other cannot be opened, the
    // one that was open is opened again and the result is false with the failure. Either way
    // everything is read anew: switched, the change signals and reloaded follow.
    bool openFile(const QString& path, const DbConnection::FileCheck& check, StoreFailure* failure);
    bool openServer(const ServerAddress& address, StoreFailure* failure);
    // Lets go of the open book, so that its file can be replaced or set aside (closing).
    void close();
    // Opens again what was open before close() and reads everything anew (switched, reloaded);
    // false with the failure, and nothing emitted, when it cannot be opened.
    bool reopen(StoreFailure* failure);
    // The program's server connection was found lost (the live link watches it): lets go of the
    // dead connection, so that nothing waits on it any more, and says so (connectionLost). Writes are
    // refused as unreachable until reconnect() succeeds.
    void dropLostConnection();
    // Opens the program's connection on the server it was lost from and reads everything anew:
    // reconnected, then the change signals and reloaded (changes made meanwhile elsewhere were
    // not announced). False with the failure, and nothing emitted, while the server cannot be
    // reached; false at once for a book not open on a server of its own.
    bool reconnect(StoreFailure* failure);

    // Reads the employees, the legend, the holidays, the weekend, the welcome settings and the punch
    // rules and the leave rules anew from the store and tells every observer what changed. What cannot be
    // read keeps its default (no employees, the design legend, the default weekend, no welcome text or link,
    // the default rules); false, with the first reason, when anything failed.
    bool load(QString* error);

    // Every employee in list order, leavers included. Names of the roster text that no stored
    // employee has (a new book's first name, names an older version added) follow as employees not
    // stored yet (id 0); the next change of the employees stores them.
    const Employees& employees() const { return m_employees; }
    // Stores the list `employees` made from `expected` (StoreEmployeeChange, on today's date). When
    // the stored list was changed meanwhile elsewhere, nothing is stored, `conflict` is set and the
    // book reads the stored list, so that every window shows it. A list that breaks the rules
    // (CheckEmployees) is refused with the first problem's message. employeeRenamed for each
    // renamed person, then employeesChanged and, when the names of today's employees changed,
    // rosterChanged.
    bool changeEmployees(const Employees& expected, const Employees& employees, bool* conflict,
                         QString* error);
    // The employees listed in some day from `first` to `last` (joined by `last`, not left before
    // `first`), in list order; only those of `department` unless it is empty.
    Employees employeesInPeriod(const QDate& first, const QDate& last, const QString& department = {}) const;
    // The departments of the employees, each once, in the order they first appear in the list.
    QStringList departments() const;

    // The names of the people employed today, in list order.
    const QStringList& roster() const { return m_roster; }
    // The roster as stored (each name followed by CR LF), the version editors start from.
    const QString& rosterText() const { return m_rosterText; }
    // Reads the stored employees anew; employeesChanged and rosterChanged when they differ from
    // what the book held.
    bool reloadRoster(QString* error) { return readRoster(error); }
    // Holds the names without storing them (a book over a connection of its own, in tests): each
    // becomes an employee not stored.
    void setRoster(const QStringList& names);
    // Stores a change of the roster text made from `change.expected` as a change of the employees:
    // names added, removed, renamed (`from` to `to`) or reordered among today's employees;
    // leavers keep their places. When the stored roster was changed meanwhile elsewhere, nothing is
    // stored, `conflict` is set and the book reads the stored list, so that every window shows it.
    // A book of an older schema (a read-only file not upgraded) stores the text alone.
    bool changeRoster(const RosterChange& change, bool* conflict, QString* error);

    const LegendEntries& legend() const { return m_legend; }
    // Reads the stored legend and the kinds of leave anew; legendChanged (leaveKindsChanged) when
    // they differ from what the book held.
    bool reloadLegend(QString* error)
    {
        const bool legend = readLegend(error);
        return readLeaveKinds(legend ? error : nullptr) && legend;
    }
    void setLegend(const LegendEntries& legend);
    // Stores the legend, provided the stored one is still what the book holds; otherwise as
    // changeRoster does.
    bool storeLegend(const LegendEntries& legend, bool* conflict, QString* error);

    // The kinds of leave of every category, in list order.
    const LeaveKinds& leaveKinds() const { return m_leaveKinds; }
    // Reads them anew; leaveKindsChanged when they differ from what the book held.
    bool reloadLeaveKinds(QString* error) { return readLeaveKinds(error); }
    // Stores `kinds` (new ones with id 0) made from `expected`, provided the stored kinds are still
    // `expected`; otherwise as changeRoster does. Removing a kind some day records is refused.
    bool storeLeaveKinds(const LeaveKinds& expected, const LeaveKinds& kinds, bool* conflict, QString* error);

    const HolidayCalendar& holidays() const { return m_holidays; }
    // Reads the holiday table and the weekend anew.
    bool reloadHolidays(QString* error);
    // Stores a change of the holidays and the weekend (StoreHolidayChange), provided the stored
    // ones are still what the book holds; otherwise as changeRoster does.
    bool changeHolidays(const HolidayChange& change, bool* conflict, QString* error);
    // Changes of one kind, checked as changeHolidays checks them. Stores the rows (replacing
    // those of the same days) in one transaction.
    bool storeHolidays(const QList<Holiday>& holidays, QString* error);
    bool removeHoliday(const QDate& day, QString* error);
    bool storeWeekend(const Weekend& weekend, QString* error);

    // The month of every employee listed in it (from the month of joining to the month of
    // leaving), only those of `department` unless it is empty; read in one query.
    bool readMonth(const QDate& anyDay, SheetMonth* month, QString* error,
                   const QString& department = {}) const;
    // The stored values of one employee's day (`stored` false when the day has no record).
    bool readDay(const QString& employee, const QDate& day, DayValue* value, QString* error) const;
    // Stores the changes in one transaction (all or nothing) and tells every observer.
    bool setDays(const QVector<DayChange>& changes, QString* error);
    // Stores a punch import in one transaction, all or nothing: the punches, the clock numbers and
    // the marks of `write` (store/PunchStore.h) and the days `days` (as setDays stores them).
    // daysStored and daysChanged follow for the days, employeesChanged for new clock numbers.
    bool storePunchImport(const PunchWrite& write, const QVector<DayChange>& days, QString* error);
    // Puts each day of `swaps` (store/PunchStoreDays.h) that still holds its `from` to its `to`, in
    // one transaction; the other days are left. `swapped` tells which were put; daysStored and
    // daysChanged follow for those.
    bool swapHeldDays(const QVector<DaySwap>& swaps, QVector<bool>* swapped, QString* error);

    // What the views read (each one statement or a few, bound values, nothing held):
    // One employee's stored days in the month of `anyDay`, in the order the database returns
    // them; none without an employee.
    bool readEmployeeMonth(const QString& employee, const QDate& anyDay, QVector<StoredDay>* days,
                           QString* error) const;
    // The statistics report of one employee: the listed days (DateKeys, newest first), the days
    // from `start` to `end`, every record, or the counts and the oldest `firstRows` rows of every
    // record (the first screen of "所有记录"). `ok` false, with the reason, when it cannot be read.
    ReportQueryResult reportForDates(const QString& employee, const QStringList& days) const;
    ReportQueryResult reportForRange(const QString& employee, const QDate& start, const QDate& end) const;
    ReportQueryResult reportAllRecords(const QString& employee) const;
    ReportQueryResult reportAllRecordsStart(const QString& employee, int firstRows) const;
    // The period from `first` to `last` of every employee listed in it (employeesInPeriod), only
    // those of `department` unless it is empty (the summary and the exports); `readAt` goes into
    // exported files' titles, `keepGoing` is asked now and then and cancels.
    bool readPeriod(const QDate& first, const QDate& last, const QDateTime& readAt, PeriodExport* period,
                    QString* error, const std::function<bool()>& keepGoing = {},
                    const QString& department = {}) const;

    // The rules that turn punches into marked days, as last read or stored (the defaults when none
    // are stored or the stored ones cannot be read).
    const PunchRules& punchRules() const { return m_punchRules; }
    // Why the stored rules could not be read, in Chinese, while the defaults stand in for them;
    // empty when they were read.
    const QString& punchRulesError() const { return m_punchRulesError; }
    // Reads them anew; punchRulesChanged when they differ from what the book held.
    bool reloadPunchRules(QString* error);
    // Stores `rules`, replacing the stored ones; rules that do not make sense together
    // (CheckPunchRules) are refused unstored. punchRulesChanged when they differ.
    bool storePunchRules(const PunchRules& rules, QString* error);

    // The leave balance rules (设置 → 假期规则…), as last read or stored (the defaults when none are
    // stored or the stored ones cannot be read); leaveRulesError says why, in Chinese, while the
    // defaults stand in for them. Stored replacing what was stored; rules that do not make sense
    // (CheckLeaveRules) are refused unstored. leaveRulesChanged when they differ.
    const LeaveRules& leaveRules() const { return m_leaveRules; }
    const QString& leaveRulesError() const { return m_leaveRulesError; }
    bool reloadLeaveRules(QString* error);
    bool storeLeaveRules(const LeaveRules& rules, QString* error);
    // The pay period's start day and the categories counted as present (设置 → 工资周期…), as
    // last read or stored, as the leave rules are (payroll/PayPeriod.h); paySettingsChanged when
    // they differ.
    const PaySettings& paySettings() const { return m_paySettings; }
    bool reloadPaySettings(QString* error);
    bool storePaySettings(const PaySettings& settings, QString* error);
    // The leave balances of `year` of each of `employees`, in their order (leave/LeaveYear.h), by
    // the rules, the leave kinds and the holidays the book holds; `asOf` is today. Their days are
    // read in one query (by employee and date).
    bool readLeaveYears(const Employees& employees, int year, const QDate& asOf, QVector<LeaveYear>* years,
                        QString* error) const;
    // The same balances without the days they are made of (LeaveYear's lists left empty): counted
    // in SQL by employee, kind and month, for many employees at once.
    bool readLeaveBalances(const Employees& employees, int year, const QDate& asOf, QVector<LeaveYear>* years,
                           QString* error) const;
    // The balances as they stand at the end of `day` (the days after it not counted, expiries
    // reckoned on it), each employee's year read once and kept until their days, the employees,
    // the rules, the kinds or the holidays change (the team sheet's columns).
    bool leaveBalancesAt(const Employees& employees, const QDate& day, QVector<LeaveYear>* years,
                         QString* error) const;
    // Whether storing `changes` would take some employee's annual leave or 调休 below what is due
    // (a balance below 0 that the changes make lower): `warning` then names each, in Chinese, for the
    // window to ask whether to go on; empty when none would. False when the days cannot be read.
    bool leaveBeyondBalance(const QVector<DayChange>& changes, const QDate& asOf, QString* warning,
                            QString* error) const;

    // The welcome panel's settings as last read or stored.
    const WelcomeSettings& welcome() const { return m_welcome; }
    // Reads them anew; welcomeChanged when they differ from what the book held. A table that
    // cannot be read leaves the defaults (no text, no link) and returns false.
    bool reloadWelcome(QString* error);
    // Stores `settings`, provided the stored ones are still `expected` (what the editor started
    // from). When they were changed meanwhile elsewhere, nothing is stored, `conflict` is set and
    // the book reads the stored ones, so that every window shows them. Without `conflict` the
    // settings replace whatever is stored.
    bool storeWelcome(const WelcomeSettings& expected, const WelcomeSettings& settings, bool* conflict,
                      QString* error);

    // The administrator credential (Credential.h); never held by the book.
    bool readCredential(QString* credential, QString* error) const;
    bool storeCredential(const QString& credential, QString* error);

    // The role of the account using the book (the session's): every write asks it first and is refused,
    // unstored, with the reason when the role may not make it. A book is an administrator's until told
    // otherwise (the command line, tools that open the file themselves).
    Role role() const { return m_role; }
    void setRole(Role role) { m_role = role; }
    // Whether the role may do `action`; false with RefusalText when not.
    bool allows(Action action, QString* error) const;
    // The same for a change that reports a conflict: a refused change had none.
    bool allows(Action action, bool* conflict, QString* error) const;
    // What storing `changes` does: RecordDays, or Remarks when they change remarks alone.
    static Action actionOf(const QVector<DayChange>& changes);

    // The accounts (admin/AccountStore.h, admin/AccountLogin.h). Logging in counts failures and
    // waits; an account proven by logIn may change its own password. The others are an
    // administrator's; accountsChanged follows each change.
    bool readAccounts(QVector<Account>* accounts, QString* error) const;
    LoginOutcome logIn(const QString& name, const QString& password, const QDateTime& now);
    bool changeOwnPassword(const QString& name, const QString& password, QString* error);
    bool addAccount(const QString& name, Role role, const QString& password, QString* error);
    bool changeAccount(const QString& name, Role role, bool disabled, QString* error);
    bool resetAccountPassword(const QString& name, const QString& password, QString* error);
    bool removeAccount(const QString& name, QString* error);
    // The change history (history/HistoryStore.h). Every change is recorded as made by `actor`
    // (DefaultHistoryActor until set). A day's rows and the filtered rows are read newest first,
    // the latter in pages below id `before` (0: from the newest), `limit` at most (0: all).
    // purgeHistory removes the rows older than `years` before `now` and records that it did.
    void setHistoryActor(const HistoryActor& actor);
    const HistoryActor& historyActor() const { return m_journal.actor(); }
    bool keepsHistory() const;
    bool readDayHistory(const QString& employee, const QDate& day, QVector<HistoryEntry>* entries,
                        QString* error) const;
    bool readHistory(const HistoryFilter& filter, qint64 before, int limit,
                     const std::function<bool(const HistoryEntry&)>& take, QString* error) const;
    bool readHistoryAccounts(QStringList* accounts, QString* error) const;
    bool purgeHistory(int years, const QDateTime& now, qint64* removed, QString* error);

    // Reads the roster, the legend, the holidays and the punch rules anew and tells every observer to read
    // everything again (reloaded): after another PC changed the book, or the server connection
    // was opened again.
    void reload();
    // Tells every observer that these employees' days between first and last were changed by
    // someone else (another PC on the same server); nothing is read or written here.
    void announceDays(const QStringList& employees, const QDate& first, const QDate& last);

signals:
    // The changes just stored, for an observer that holds the days and takes them in itself;
    // daysChanged follows.
    void daysStored(const QVector<DayChange>& changes);
    void daysChanged(const QStringList& employees, const QDate& first, const QDate& last);
    void rosterChanged();
    // The employees or any of their fields changed; rosterChanged follows when today's names did.
    void employeesChanged();
    // The records of `from` now belong to `to` (a rename in the roster); rosterChanged follows.
    void employeeRenamed(const QString& from, const QString& to);
    void legendChanged();
    void leaveKindsChanged();
    void holidaysChanged();
    void welcomeChanged();
    void punchRulesChanged();
    void leaveRulesChanged();
    void paySettingsChanged();
    void accountsChanged();
    // Failed logins in a row made `account` wait `waitSeconds` before the next try (for the change
    // history; never with the password).
    void loginWaitStarted(const QString& account, int failedInARow, int waitSeconds);
    void reloaded();
    // The book is about to let go of its connection (a switch, a restore): nothing may hold on to
    // it from now on.
    void closing();
    // The book was opened (on another file or server, or again on the one before); reloaded follows.
    void switched();
    // The server connection was lost (dropLostConnection); nothing read from it will change
    // until reconnected.
    void connectionLost();
    // The lost server connection is open again: listeners subscribe anew; reloaded follows.
    void reconnected();
    // SQLite called the file damaged while a change was stored; the change was refused.
    void damageReported();

private:
    // Records in the history that failed logins made `account` wait.
    void recordLoginWait(const QString& account, int failedInARow, int waitSeconds);
    // The days the balances of `year` are reckoned from, up to `last` (leave/LeaveDaysStore.h).
    LeaveDaysAsked leaveDaysAsked(int year, const QDate& last) const;
    // What each employee's balances of `year` draw on and credit (in the order of `employees`).
    bool readLeaveMovements(const Employees& employees, int year, QVector<LeaveMovements>* movements,
                            QString* error) const;
    // The counting behind readLeaveMovements without an expiry: per employee (`names`), what the
    // counts give and the days of the spans that have to be read one by one.
    bool countLeaveDays(const Employees& employees, const QStringList& names, int year,
                        const LeaveDaysAsked& asked, QVector<LeaveMovements>* counted,
                        QVector<QVector<MarkedDay>>* days, QString* error) const;
    // Forgets the kept movements of `employees`, or every one's when none are named.
    void forgetLeaveMovements(const QStringList& employees = {});
    // Forgets them whenever what they are reckoned from changes.
    void forgetLeaveOnChanges();
    // Returns false; a write refused because the connection is closed (a lost server) says so.
    bool failedWrite(QString* error) const;
    // Returns false with the failure of a write of days (a damaged file is reported).
    bool failedDays(StoreFailure failure, QString* error);
    // Tells every observer of the days just stored.
    void announceStored(const QVector<DayChange>& changes);

    bool readRoster(QString* error);
    // Holds `employees` (and the roster of today's names); the change signals when they differ.
    void holdEmployees(const Employees& employees);
    // The change of the employees the book holds that `change` makes.
    EmployeeChange employeesForRoster(const RosterChange& change) const;
    // Stores the change; employeeRenamed for each rename, then the employees read anew.
    bool storeEmployees(const EmployeeChange& change, bool* conflict, QString* error);
    // The names of the roster text that no stored employee has (a new book's first name, names an
    // older version added), as employees not stored yet, in roster order, numbered (provisional);
    // the next change of the employees stores them.
    static Employees unstoredEmployees(const Employees& stored, const QStringList& rosterNames);
    // The change that stores `employees` made from `expected`: the employees held unstored are
    // stored with it, and one that `employees` gives another name (told by its provisional number)
    // takes its records along.
    static EmployeeChange changeOf(const Employees& expected, const Employees& employees);
    QDate today() const;
    bool readLegend(QString* error);
    bool readLeaveKinds(QString* error);
    // Takes the connection as the store left it after an open and reads everything anew.
    void readOpenedBook();
    // The history rows of the swaps done.
    static QVector<HistoryChange> swapHistory(const QVector<DaySwap>& swaps, const QVector<bool>& swapped);

    // Before m_db, so that the handle is let go of before the connection is removed.
    BookConnection m_store;
    bool m_ownsConnection = false;
    bool m_closed = false; // let go of by close(), not opened since
    QSqlDatabase m_db;
    Employees m_employees;
    QStringList m_roster;
    QString m_rosterText;
    // Whether the store has the employee table (a file of an older schema read as it is has not).
    bool m_keepsEmployees = false;
    LegendEntries m_legend = DesignLegend();
    LeaveKinds m_leaveKinds;
    HolidayCalendar m_holidays;
    WelcomeSettings m_welcome;
    PunchRules m_punchRules;
    QString m_punchRulesError;
    LeaveRules m_leaveRules;
    QString m_leaveRulesError;
    PaySettings m_paySettings;
    mutable QHash<int, QHash<QString, LeaveMovements>> m_leaveMovements; // by year and employee
    Role m_role = Role::Administrator;
    QString m_provenAccount; // the account logIn last let in
    // The views' reads, prepared once (reading does not change the book).
    // Who the changes on the book's connection are recorded as.
    HistoryJournal m_journal;
};

} // namespace vantrel
