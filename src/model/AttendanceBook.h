#pragma once

// The attendance data the windows show, over the store: the roster, the legend, the holidays and
// the employees' days. Windows read it and send it commands; it says what changed, so a change
// made in one window appears in every other. Widget-free: it returns success plus an error and
// never talks to the user.

#include "app/Colours.h"
#include "holidays/HolidayCalendar.h"
#include "store/DayStore.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <array>

namespace vantrel
{

class SheetMonth;

struct LegendEntry {
    QString caption;
    Colorref colour = White;
    bool operator==(const LegendEntry&) const = default;
};
// Entry n - 1 is category n.
using LegendEntries = std::array<LegendEntry, 8>;

class AttendanceBook : public QObject
{
    Q_OBJECT
public:
    explicit AttendanceBook(QSqlDatabase db, QObject* parent = nullptr);

    QSqlDatabase database() const { return m_db; }
    // The connection after the database was opened anew (a restore); follow with reload().
    void setDatabase(QSqlDatabase db) { m_db = db; }

    const QStringList& roster() const { return m_roster; }
    void setRoster(const QStringList& names);

    const LegendEntries& legend() const { return m_legend; }
    void setLegend(const LegendEntries& legend);

    const HolidayCalendar& holidays() const { return m_holidays; }
    // Reads the holiday table and the weekend anew.
    bool reloadHolidays(QString* error);
    // Stores the rows (replacing those of the same days) in one transaction.
    bool storeHolidays(const QList<Holiday>& holidays, QString* error);
    bool removeHoliday(const QDate& day, QString* error);
    bool storeWeekend(const Weekend& weekend, QString* error);

    // The month of every roster employee, read in one query.
    bool readMonth(const QDate& anyDay, SheetMonth* month, QString* error) const;
    // The stored values of one employee's day (`stored` false when the day has no record).
    bool readDay(const QString& employee, const QDate& day, DayValue* value, QString* error) const;
    // Stores the changes in one transaction (all or nothing) and tells every observer.
    bool setDays(const QVector<DayChange>& changes, QString* error);

    // Tells every observer to read everything again (after the database was replaced).
    void reload();

signals:
    // The changes just stored, for an observer that holds the days and takes them in itself;
    // daysChanged follows.
    void daysStored(const QVector<DayChange>& changes);
    void daysChanged(const QStringList& employees, const QDate& first, const QDate& last);
    void rosterChanged();
    void legendChanged();
    void holidaysChanged();
    void reloaded();
    // SQLite called the file damaged while a change was stored; the change was refused.
    void damageReported();

private:
    QSqlDatabase m_db;
    QStringList m_roster;
    LegendEntries m_legend{};
    HolidayCalendar m_holidays;
};

} // namespace vantrel
