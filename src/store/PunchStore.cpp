/*
 * Writes one import's punches, clock numbers and marks, and reads punches and marks back for a set
 * of employees over a span. WritePunches runs its steps in a fixed order: the source row, then the
 * punches that point at it, then the clock numbers, then the marks. It stops at the first failure
 * and leaves the rollback to the caller's transaction. On SQLite the rows go through
 * InsertPunchRows and StoreMarkRows; on other engines they go through BatchInsert with ON CONFLICT
 * clauses. Times and days are written and parsed by character position in the fixed formats below.
 */
#include "store/PunchStore.h"

#include "server/BatchInsert.h"
#include "store/PunchStoreRows.h"
#include "store/RecordSet.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"

#include <QSqlQuery>

namespace vantrel
{
namespace
{

// Its length of 19 also serves as the length check in punchTimeOf and as the buffer size in
// PunchTimeText.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString DayFormat = QStringLiteral("yyyy-MM-dd");
// Employees bound in one query's IN list; more are read in further queries.
constexpr int EmployeesPerQuery = 500;
// The highest legend category a mark records.
constexpr int HighestStatus = 8;

// For example, a count of 3 gives "?,?,?", which is substituted for "%1" in the IN list.
QString placeholders(qsizetype count)
{
    return QStringList(count, QStringLiteral("?")).join(u',');
}

// Runs `sql` (with "%1" for the employees' placeholders, then `tail` bound after them) for each
// slice of `employees`, handing every row to `take`.
bool readInSlices(QSqlDatabase db, const QString& sql, const QVector<qint64>& employees,
                  const QVariantList& tail, const std::function<void(const QSqlQuery&)>& take, QString* error)
{
    // With 1200 employees this runs three queries, for ids 0–499, 500–999 and 1000–1199. An empty
    // list runs no query and returns true, handing nothing to `take`.
    for (qsizetype start = 0; start < employees.size(); start += EmployeesPerQuery) {
        const QVector<qint64> slice = employees.mid(start, EmployeesPerQuery);
        QVariantList values;
        values.reserve(slice.size() + tail.size());
        for (const qint64 id : slice)
            values.append(id);
        // The tail goes after the ids because the statements put the BETWEEN placeholders after
        // the IN list, and positional binding follows text order.
        values += tail;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        QSqlError failure;
        if (!RunSql(query, sql.arg(placeholders(slice.size())), values, &failure))
            return Fail(error, DescribeSqlError(failure));
        while (query.next())
            take(query);
        // next() returns false both at the end and on a failed fetch, so the query's error is
        // checked once the loop ends.
        if (query.lastError().isValid())
            return Fail(error, DescribeSqlError(query.lastError()));
    }
    return true;
}

// The row naming the file the punches came from; its id in `id`.
bool storeSource(QSqlDatabase db, const PunchWrite& write, qint64* id, QSqlError* error)
{
    QSqlQuery query(db);
    if (!RunSql(query,
                QStringLiteral("INSERT INTO punch_sources (source_name, source_sha256, imported_at) "
                               "VALUES (?, ?, ?) RETURNING id"),
                {write.sourceName, write.sourceSha256, PunchTimeText(write.importedAt)}, error))
        return false;
    *id = query.next() ? query.value(0).toLongLong() : 0;
    // The id is 0 when RETURNING gave no row. That case is reported as a failure, because the
    // punches need a source id.
    if (*id > 0)
        return true;
    *error = QSqlError(QStringLiteral("无法记录打卡文件"), {}, QSqlError::StatementError);
    return false;
}

bool insertPunches(QSqlDatabase db, const PunchWrite& write, QSqlError* error)
{
    // With no punches, no source row is written either, so an import without punches leaves no
    // punch_sources row.
    if (write.punches.isEmpty())
        return true;
    qint64 source = 0;
    if (!storeSource(db, write, &source, error))
        return false;
    // SQLite takes its own row writer. Other engines use multi-row batches below.
    if (EngineOf(db) == StoreEngine::Sqlite)
        return InsertPunchRows(db, write.punches, source, error);
    BatchInsert batch(db);
    // DO NOTHING keeps an already stored punch as it is, including its original source_id.
    if (!batch.prepare(
            QStringLiteral("punches"),
            {QStringLiteral("employee_id"), QStringLiteral("punched_at"), QStringLiteral("source_id")}, error,
            QStringLiteral("ON CONFLICT (employee_id, punched_at) DO NOTHING")))
        return false;
    for (const StoredPunch& punch : write.punches) {
        batch.addValues({punch.employee, PunchTimeText(punch.when), source});
        // A batch is flushed whenever it fills. The final flush writes the remainder, which may be
        // empty.
        if (batch.isFull() && !batch.flush(error))
            return false;
    }
    return batch.flush(error);
}

bool storeClockNumbers(QSqlDatabase db, const QHash<qint64, QString>& numbers, QSqlError* error)
{
    for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
        // The `clock_no IS NULL` condition fills only missing numbers. An employee who gained a
        // number in the meantime keeps it, and the update affects no row without failing.
        if (!RunSql(db, QStringLiteral("UPDATE employees SET clock_no = ? WHERE id = ? AND clock_no IS NULL"),
                    {it.value(), it.key()}, error))
            return false;
    }
    // Other programs on a server read the employees anew when the roster row is written (every
    // change of the employees writes it).
    return numbers.isEmpty() || EngineOf(db) != StoreEngine::Postgres ||
           RunSql(db,
                  QStringLiteral(
                      "UPDATE namess SET namelists = namelists WHERE id = (SELECT min(id) FROM namess)"),
                  {}, error);
}

bool storeMarks(QSqlDatabase db, const QVector<PunchMark>& marks, QSqlError* error)
{
    for (const PunchMark& mark : marks) {
        // Every mark is checked before any is written, so one status outside 0 to 8 writes no
        // marks at all.
        if (mark.status < 0 || mark.status > HighestStatus) {
            *error =
                QSqlError(QStringLiteral("考勤类别 %1 无效").arg(mark.status), {}, QSqlError::StatementError);
            return false;
        }
    }
    if (marks.isEmpty())
        return true;
    if (EngineOf(db) == StoreEngine::Sqlite)
        return StoreMarkRows(db, marks, error);
    BatchInsert batch(db);
    // On a conflict the day's existing mark is replaced, not merged, so a repeated import
    // overwrites its own earlier status and remark.
    if (!batch.prepare(
            QStringLiteral("punch_marks"),
            {QStringLiteral("employee_id"), QStringLiteral("myday"), QStringLiteral("status"),
             QStringLiteral("remark")},
            error,
            QStringLiteral("ON CONFLICT (employee_id, myday) DO UPDATE SET status = excluded.status, "
                           "remark = excluded.remark")))
        return false;
    for (const PunchMark& mark : marks) {
        batch.addValues({mark.employee, PunchDayText(mark.day), mark.status, mark.remark});
        if (batch.isFull() && !batch.flush(error))
            return false;
    }
    return batch.flush(error);
}

// The digits of `text` from `start` as a number; -1 when any is no digit.
int digitsAt(QStringView text, qsizetype start, qsizetype count)
{
    // For example, digitsAt on "07" gives 0*10+0 = 0, then 0*10+7 = 7. A single non-digit makes
    // the whole result -1.
    int value = 0;
    for (qsizetype i = start; i < start + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A stored punch time, read by position (parsing a format costs more than the rest of the read).
QDateTime punchTimeOf(QStringView text)
{
    // The text must have exactly 19 characters, with separators at positions 4, 7, 10, 13 and 16.
    // Any other text yields an invalid QDateTime, which ReadStoredPunches skips.
    if (text.size() != TimeFormat.size() || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' ||
        text[13] != u':' || text[16] != u':')
        return {};
    // A -1 from digitsAt makes the QDate or QTime invalid. `year > 0` is also checked because
    // QDate accepts negative years.
    const int year = digitsAt(text, 0, 4);
    const QDate day(year, digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    return year > 0 && day.isValid() && time.isValid() ? QDateTime(day, time) : QDateTime();
}

// Writes `value` as `count` digits, zeros in front, ending before `end`.
void putDigits(char16_t* end, int value, int count)
{
    // Digits are written from the right. For example, value 7 with count 2 writes '7' at end-1,
    // then '0' at end-2. Higher digits beyond `count` are dropped, which is why callers limit the
    // year to 1..9999.
    for (int i = 0; i < count; ++i, value /= 10)
        *--end = char16_t(u'0' + value % 10);
}

// The years DayFormat writes in four digits; others are left to QDate.
bool fourDigitYear(const QDate& day)
{
    // Years outside 1..9999 would need more than four characters or a sign, so they take the
    // slower QDate/QDateTime formatting.
    return day.isValid() && day.year() >= 1 && day.year() <= 9999;
}

// "yyyy-MM-dd" written by position into `out` (writing the formats through QDateTime costs more than
// storing the row).
void putDay(char16_t* out, const QDate& day)
{
    int year = 0, month = 0, date = 0;
    day.getDate(&year, &month, &date);
    // Each putDigits call ends just before its separator, so the year fills positions 0–3, the
    // month 5–6 and the day 8–9.
    putDigits(out + 4, year, 4);
    out[4] = u'-';
    putDigits(out + 7, month, 2);
    out[7] = u'-';
    putDigits(out + 10, date, 2);
}

} // namespace

QString PunchTimeText(const QDateTime& when)
{
    const QDate day = when.date();
    if (!fourDigitYear(day))
        return when.toString(TimeFormat);
    const QTime time = when.time();
    // The buffer starts uninitialized. Every one of its 19 positions is written: 0–9 by putDay,
    // then 10, 11–12, 13, 14–15, 16 and 17–18.
    QString text(TimeFormat.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    putDay(out, day);
    out[10] = u' ';
    putDigits(out + 13, time.hour(), 2);
    out[13] = u':';
    putDigits(out + 16, time.minute(), 2);
    out[16] = u':';
    putDigits(out + 19, time.second(), 2);
    return text;
}

QString PunchDayText(const QDate& day)
{
    if (!fourDigitYear(day))
        return day.toString(DayFormat);
    QString text(DayFormat.size(), Qt::Uninitialized);
    putDay(reinterpret_cast<char16_t*>(text.data()), day);
    return text;
}

bool CreatePunchTables(QSqlDatabase db, QSqlError* error)
{
    const StoreEngine engine = EngineOf(db);
    const QString text = TextColumnSql(engine);
    // Keyed rows kept in their key's order alone: a year's punches are a few hundred thousand.
    const QString keyedOnly = engine == StoreEngine::Sqlite ? QStringLiteral(" WITHOUT ROWID") : QString();
    // The && chain stops at the first statement that fails, leaving the earlier tables to the
    // caller's transaction.
    return RunSql(db,
                  QStringLiteral("CREATE TABLE punch_sources (%1, source_name %2 NOT NULL, "
                                 "source_sha256 %2 NOT NULL, imported_at %2 NOT NULL)")
                      .arg(IdColumnSql(engine), text),
                  {}, error) &&
           RunSql(db,
                  QStringLiteral("CREATE TABLE punches (employee_id BIGINT NOT NULL, punched_at %1 NOT NULL, "
                                 "source_id BIGINT NOT NULL, PRIMARY KEY (employee_id, punched_at))%2")
                      .arg(text, keyedOnly),
                  {}, error) &&
           RunSql(db,
                  QStringLiteral("CREATE TABLE punch_marks (employee_id BIGINT NOT NULL, myday %1 NOT NULL, "
                                 "status INTEGER NOT NULL, remark %1, PRIMARY KEY (employee_id, myday))%2")
                      .arg(text, keyedOnly),
                  {}, error);
}

bool ReadStoredPunches(QSqlDatabase db, const QVector<qint64>& employees, const QDateTime& from,
                       const QDateTime& to, const std::function<void(const StoredPunch&)>& take,
                       QString* error)
{
    const QString sql = QStringLiteral("SELECT employee_id, punched_at FROM punches "
                                       "WHERE employee_id IN (%1) AND punched_at BETWEEN ? AND ?");
    return readInSlices(
        db, sql, employees, {PunchTimeText(from), PunchTimeText(to)},
        [&take](const QSqlQuery& row) {
            // A row whose time text does not parse is skipped silently rather than failing the
            // read.
            const QDateTime when = punchTimeOf(row.value(1).toString());
            if (when.isValid())
                take({row.value(0).toLongLong(), when});
        },
        error);
}

bool ReadPunchMarks(QSqlDatabase db, const QVector<qint64>& employees, const QDate& first, const QDate& last,
                    QHash<qint64, QHash<QDate, PunchMark>>* marks, QString* error)
{
    // The map is cleared first so it holds only this read's rows. After a failure it may still
    // hold rows from slices read before that failure.
    marks->clear();
    const QString sql = QStringLiteral("SELECT employee_id, myday, status, remark FROM punch_marks "
                                       "WHERE employee_id IN (%1) AND myday BETWEEN ? AND ?");
    return readInSlices(
        db, sql, employees, {PunchDayText(first), PunchDayText(last)},
        [marks](const QSqlQuery& row) {
            // Days are parsed with QDate::fromString, and an unparsable day drops the row.
            PunchMark mark{row.value(0).toLongLong(), QDate::fromString(row.value(1).toString(), DayFormat),
                           row.value(2).toInt(), row.value(3).toString()};
            if (mark.day.isValid())
                (*marks)[mark.employee].insert(mark.day, mark);
        },
        error);
}

// Each step runs only if the previous one succeeded. The single QSqlError carries whichever step
// failed into StoreFailure.
bool WritePunches(QSqlDatabase db, const PunchWrite& write, StoreFailure* failure)
{
    QSqlError error;
    if (insertPunches(db, write, &error) && storeClockNumbers(db, write.clockNumbers, &error) &&
        storeMarks(db, write.marks, &error))
        return true;
    return Failed(failure, error);
}

} // namespace vantrel
