#include "holidays/HolidayStore.h"

#include "store/RecordSet.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

const QString DayFormat = QStringLiteral("yyyy-MM-dd");

bool run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

} // namespace

bool LoadHolidayCalendar(QSqlDatabase db, HolidayCalendar* calendar, QString* error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("select myday, kind, title from holidays"), {}))
        return Fail(error, query.lastError().text());
    HolidayCalendar read;
    while (query.next()) {
        const QDate day = QDate::fromString(query.value(0).toString(), DayFormat);
        const int kind = query.value(1).toInt();
        if (day.isValid() && (kind == int(HolidayKind::DayOff) || kind == int(HolidayKind::WorkingDay)))
            read.insert({day, HolidayKind(kind), query.value(2).toString()});
    }
    QString weekend;
    if (!ReadOption(db, WeekendOption, &weekend, error))
        return false;
    read.setWeekend(weekend.isNull() ? DefaultWeekend() : WeekendOfText(weekend));
    *calendar = read;
    return true;
}

bool StoreHolidays(QSqlDatabase db, const QList<Holiday>& holidays, QString* error)
{
    if (!db.transaction())
        return Fail(error, db.lastError().text());
    QSqlQuery query(db);
    bool stored = query.prepare(
        QStringLiteral("insert into holidays (myday, kind, title) values (?, ?, ?) "
                       "on conflict(myday) do update set kind=excluded.kind, title=excluded.title"));
    for (qsizetype i = 0; stored && i < holidays.size(); ++i) {
        const Holiday& holiday = holidays[i];
        query.bindValue(0, holiday.day.toString(DayFormat));
        query.bindValue(1, int(holiday.kind));
        query.bindValue(2, holiday.title);
        stored = query.exec();
    }
    if (stored && db.commit())
        return true;
    const QString reason = query.lastError().isValid() ? query.lastError().text() : db.lastError().text();
    query.finish();
    db.rollback();
    return Fail(error, reason);
}

bool RemoveHoliday(QSqlDatabase db, const QDate& day, QString* error)
{
    QSqlQuery query(db);
    return run(query, QStringLiteral("delete from holidays where myday=?"), {day.toString(DayFormat)}) ||
           Fail(error, query.lastError().text());
}

bool ReadOption(QSqlDatabase db, const QString& name, QString* value, QString* error)
{
    *value = QString();
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("select value from options where name=?"), {name}))
        return Fail(error, query.lastError().text());
    if (query.next())
        *value = query.value(0).toString();
    return true;
}

bool StoreOption(QSqlDatabase db, const QString& name, const QString& value, QString* error)
{
    QSqlQuery query(db);
    return run(query,
               QStringLiteral("insert into options (name, value) values (?, ?) "
                              "on conflict(name) do update set value=excluded.value"),
               {name, value}) ||
           Fail(error, query.lastError().text());
}

} // namespace vantrel
