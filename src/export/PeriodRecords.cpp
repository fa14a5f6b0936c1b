#include "export/PeriodRecords.h"

#include "store/DateText.h"
#include "store/DayStore.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/SqliteRows.h"
#include "store/StoreError.h"
#include "store/StoredValues.h"

#include <QSqlQuery>
#include <algorithm>

namespace vantrel
{
namespace
{

// Records read between two questions whether to go on.
constexpr int RecordsBetweenChecks = 4096;

// The columns after `beizhu` are the day's kinds and afternoon, where the file keeps them.
QString employeeRecordsSql(bool halves)
{
    return QStringLiteral(
               "SELECT mydate, myinfo, beizhu%1 FROM who WHERE myname = ? AND mydate BETWEEN ? AND ? "
               "ORDER BY mydate")
        .arg(halves ? HalfColumns : QString());
}

constexpr int KindColumn = 3;
constexpr int AfternoonColumn = 4;
constexpr int AfternoonKindColumn = 5;

// Digits as a number; -1 when any is no digit.
int numberOf(QByteArrayView digits)
{
    int number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The period's days by their stored keys, matched as the keys are written ("2015/03/05": the year's
// digits without a leading zero, then the month's and the day's two each), so that a day matches
// as every reader of `who` matches it; read from the text, so that the period's length costs no
// memory.
class DayKeys
{
public:
    DayKeys(const QDate& first, const QDate& last)
        : m_first(first.toJulianDay()), m_days(first.daysTo(last) + 1)
    {
    }

    // The day's offset from the first day; -1 outside the period or for a text that is no key.
    int offsetOf(QByteArrayView key) const
    {
        qsizetype slash = 0;
        while (slash < key.size() && key[slash] != '/')
            ++slash;
        if (slash < 1 || slash > 4 || key.size() != slash + 6 || key[0] == '0' || key[slash + 3] != '/')
            return -1;
        const QDate day(numberOf(key.first(slash)), numberOf(key.sliced(slash + 1, 2)),
                        numberOf(key.sliced(slash + 4, 2)));
        const qint64 offset = day.isValid() ? day.toJulianDay() - m_first : -1;
        return offset >= 0 && offset < m_days ? int(offset) : -1;
    }

private:
    qint64 m_first;
    qint64 m_days;
};

// Counts records and asks `keepGoing` every few thousand of them.
class Progress
{
public:
    explicit Progress(const KeepGoing& keepGoing) : m_keepGoing(keepGoing) {}
    bool stopAsked() { return ++m_read % RecordsBetweenChecks == 0 && m_keepGoing && !m_keepGoing(); }

private:
    const KeepGoing& m_keepGoing;
    qint64 m_read = 0;
};

// The category a stored status names (CategoryOfStatus), read from UTF-8: the short ASCII texts that
// name one without copying them into a QString of their own.
int categoryOfUtf8(QByteArrayView text)
{
    constexpr qsizetype ShortText = 16;
    char16_t wide[ShortText];
    if (text.size() > ShortText)
        return CategoryOfStatus(QString::fromUtf8(text));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (uchar(text[i]) >= 0x80)
            return CategoryOfStatus(QString::fromUtf8(text));
        wide[i] = char16_t(uchar(text[i]));
    }
    return CategoryOfStatus(QString::fromRawData(reinterpret_cast<const QChar*>(wide), text.size()));
}

int kindOfUtf8(QByteArrayView digits)
{
    return digits.isEmpty() ? 0 : std::max(numberOf(digits), 0);
}

QStringList bindingsOf(const QString& employee, const QDate& first, const QDate& last)
{
    return {employee, DateKeyOf(first), DateKeyOf(last)};
}

// One employee's records through Qt's SQL module: every engine.
bool readThroughQuery(QSqlQuery& query, bool halves, int employee, const QStringList& bindings,
                      const DayKeys& days, const VisitRecord& visit, Progress& progress, QString* error)
{
    QSqlError sqlError;
    if (!RunSql(query, employeeRecordsSql(halves), {bindings.at(0), bindings.at(1), bindings.at(2)},
                &sqlError))
        return Fail(error, DescribeSqlError(sqlError));
    DayMark mark;
    while (query.next()) {
        if (progress.stopAsked())
            return Fail(error, CancelledText);
        const int offset = days.offsetOf(query.value(0).toString().toUtf8());
        if (offset < 0)
            continue;
        mark.morning.status = CategoryOfStatus(query.value(1).toString());
        if (halves)
            ReadHalves(query, KindColumn, &mark.morning.kind, &mark.afternoon);
        visit(employee, offset, mark, query.value(2).toString().toUtf8());
    }
    if (query.lastError().isValid())
        return Fail(error, DescribeSqlError(query.lastError()));
    return true;
}

// The same straight through SQLite's calls, sparing a QVariant for every value; `rows` keeps the
// statement prepared for the first employee and runs it again for the others.
bool readThroughSqlite(QSqlDatabase db, SqliteRows& rows, bool halves, int employee,
                       const QStringList& bindings, const DayKeys& days, const VisitRecord& visit,
                       Progress& progress, QString* error)
{
    static const QByteArray plainSql = employeeRecordsSql(false).toUtf8();
    static const QByteArray halvesSql = employeeRecordsSql(true).toUtf8();
    const bool started = rows.isStarted() ? rows.restart(bindings, error)
                                          : rows.start(db, halves ? halvesSql : plainSql, bindings, error);
    if (!started)
        return false;
    DayMark mark;
    while (rows.next()) {
        if (progress.stopAsked())
            return Fail(error, CancelledText);
        const int offset = days.offsetOf(rows.utf8(0));
        if (offset < 0)
            continue;
        mark.morning.status = categoryOfUtf8(rows.utf8(1));
        mark.morning.kind = halves ? kindOfUtf8(rows.utf8(KindColumn)) : 0;
        mark.afternoon.reset();
        if (halves) {
            if (const QByteArrayView afternoon = rows.utf8(AfternoonColumn); !afternoon.isEmpty())
                mark.afternoon =
                    HalfMark{categoryOfUtf8(afternoon), kindOfUtf8(rows.utf8(AfternoonKindColumn))};
        }
        visit(employee, offset, mark, rows.utf8(2));
    }
    return !rows.failed(error);
}

} // namespace

bool ReadPeriodRecords(QSqlDatabase db, const QStringList& employees, const QDate& first, const QDate& last,
                       const VisitRecord& visit, QString* error, const KeepGoing& keepGoing)
{
    const DayKeys days(first, last);
    Progress progress(keepGoing);
    const bool direct = SqliteRows::availableOn(db);
    const bool halves = KeepsHalfDays(db);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    SqliteRows rows;
    for (int e = 0; e < employees.size(); ++e) {
        const QStringList bindings = bindingsOf(employees.at(e), first, last);
        const bool read = direct
                              ? readThroughSqlite(db, rows, halves, e, bindings, days, visit, progress, error)
                              : readThroughQuery(query, halves, e, bindings, days, visit, progress, error);
        if (!read)
            return false;
    }
    return true;
}

} // namespace vantrel
