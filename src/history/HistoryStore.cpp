/*
 * Keeps the history table. It creates the table and its indexes, writes batches of HistoryChange
 * rows that all share one time and actor, reads rows by key or in filtered pages, lists the
 * accounts and purges old rows. The actor comes from the HistoryJournal registered under the
 * connection's name in a process-wide, mutex-guarded map, or else from DefaultHistoryActor. Every
 * write goes through writeChanges. On SQLite that means one JSON text per 2000 rows; on other
 * engines it means one multi-row INSERT per 64 rows. Reads go by descending id, and each page
 * continues below the last id it handed out.
 */
#include "history/HistoryStore.h"

#include "platform/Clock.h"
#include "store/KeptStatements.h"
#include "store/PunchStoreRows.h"
#include "store/SqlSupport.h"
#include "store/StoreEngine.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlQuery>

namespace vantrel
{
namespace
{

// Rows written by one statement: few statements for a batch, well below SQLite's limit of bound values.
constexpr int RowsPerStatement = 64;
// Nine values are bound per row, so a full statement binds 64 × 9 = 576 values.
constexpr int ColumnsPerRow = 9;
static_assert(RowsPerStatement * ColumnsPerRow <= 999, "within the bound values every SQLite allows");
// Rows read per statement when the whole history is read (an export).
constexpr int RowsPerPage = 2000;

// The column list shared by the VALUES form and the JSON form. Both bind and extract the values in
// this order.
const QString InsertInto = QStringLiteral("INSERT INTO history (at, account, computer, kind, tbl, row_key, "
                                          "employee, old_value, new_value) ");
const QString InsertHead = InsertInto + QStringLiteral("VALUES ");
// On SQLite a batch's rows go in as one JSON text, an array with an array of six texts per row
// (kind, table, key, employee, old and new value; empty for none), taken apart by json_each: one
// statement of four bound values for up to RowsPerText rows, where binding nine values per row
// would cost more than storing the rows.
const QString JsonInsertSql =
    InsertInto +
    QStringLiteral("SELECT ?, ?, ?, json_extract(value, '$[0]'), json_extract(value, '$[1]'), "
                   "json_extract(value, '$[2]'), NULLIF(json_extract(value, '$[3]'), ''), "
                   "NULLIF(json_extract(value, '$[4]'), ''), NULLIF(json_extract(value, '$[5]'), '') "
                   "FROM json_each(?)");
// Rows packed into one JSON text: 4500 changes become three executions of 2000, 2000 and 500 rows.
constexpr int RowsPerText = 2000;
const QString RowPlaces = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString SelectHead = QStringLiteral(
    "SELECT id, at, account, computer, kind, tbl, row_key, employee, old_value, new_value FROM history ");

// For example, insertSql(2) is InsertHead followed by "(?, ?, ?, ?, ?, ?, ?, ?, ?),(?, ?, ?, ?, ?,
// ?, ?, ?, ?)".
QString insertSql(int rows)
{
    return InsertHead + QStringList(rows, RowPlaces).join(u',');
}

// Times are stored as UTC text that sorts as it reads.
QString timeText(const QDateTime& at)
{
    // The text has a fixed width with milliseconds and a trailing Z, so comparing it as a string
    // orders it by time. filterClauses and PurgeHistory rely on that with "at >= ?" and "at < ?".
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QDateTime timeOf(const QString& text)
{
    // Reads back what timeText wrote, milliseconds included.
    return QDateTime::fromString(text, Qt::ISODateWithMs).toUTC();
}

QVariant textOrNull(const QString& text)
{
    // An empty text is bound as a typed null, so the column holds NULL. entryOf's toString turns
    // that NULL back into an empty string.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The column indexes follow the column order of SelectHead.
HistoryEntry entryOf(const QSqlQuery& row)
{
    HistoryEntry entry;
    entry.id = row.value(0).toLongLong();
    entry.at = timeOf(row.value(1).toString());
    entry.account = row.value(2).toString();
    entry.computer = row.value(3).toString();
    entry.change = {row.value(4).toString(), row.value(5).toString(), row.value(6).toString(),
                    row.value(7).toString(), row.value(8).toString(), row.value(9).toString()};
    return entry;
}

// The journals by connection name. Connections live in their own threads; the register is read
// from any.
struct Register {
    // Guards byName, which attach changes and HistoryJournalOf reads from any thread.
    QMutex mutex;
    QHash<QString, HistoryJournal*> byName;
};

Register& theRegister()
{
    // A function-local static, built on first use.
    static Register instance;
    return instance;
}

// All rows in one call share `at` and `actor`. The rows are bound in order from `from`, with nine
// values each, in InsertInto's column order.
bool writeRows(QSqlDatabase db, const QVector<HistoryChange>& changes, qsizetype from, int rows,
               const QString& at, const HistoryActor& actor, QSqlError* error)
{
    // Only the two common shapes are kept on the connection: a batch's remainder varies.
    std::optional<QSqlQuery> own;
    const QString sql = insertSql(rows);
    // Statements of 1 and 64 rows are kept on the connection. Any other size, such as the
    // remaining 2 of 130 rows, is prepared into `own` here and handed to PreparedStatement.
    if (rows != 1 && rows != RowsPerStatement) {
        own.emplace(db);
        if (!own->prepare(sql)) {
            *error = own->lastError();
            return false;
        }
    }
    QSqlQuery* statement = PreparedStatement(db, sql, own, error);
    if (!statement)
        return false;
    // The index runs across rows, so row k of this statement takes positions 9k to 9k+8.
    int column = 0;
    for (qsizetype n = from; n < from + rows; ++n) {
        const HistoryChange& change = changes.at(n);
        statement->bindValue(column++, at);
        statement->bindValue(column++, actor.account);
        statement->bindValue(column++, actor.computer);
        statement->bindValue(column++, change.kind);
        statement->bindValue(column++, change.table);
        statement->bindValue(column++, change.key);
        statement->bindValue(column++, textOrNull(change.employee));
        statement->bindValue(column++, textOrNull(change.oldValue));
        statement->bindValue(column++, textOrNull(change.newValue));
    }
    if (statement->exec())
        return true;
    *error = statement->lastError();
    return false;
}

// The filter's clauses and their values, after "WHERE".
void filterClauses(const HistoryFilter& filter, QStringList* clauses, QVariantList* values)
{
    // Each non-empty field adds one equality clause and its bound value, in the same order.
    if (!filter.employee.isEmpty()) {
        clauses->append(QStringLiteral("employee = ?"));
        values->append(filter.employee);
    }
    if (!filter.account.isEmpty()) {
        clauses->append(QStringLiteral("account = ?"));
        values->append(filter.account);
    }
    if (!filter.kind.isEmpty()) {
        clauses->append(QStringLiteral("kind = ?"));
        values->append(filter.kind);
    }
    // Local days become UTC bounds: `first` is included from its start, and `last` is covered up
    // to the start of the next day. For first = last = 2026-11-03, that gives at ≥ the start of
    // the 3rd and at < the start of the 4th.
    if (filter.first.isValid()) {
        clauses->append(QStringLiteral("at >= ?"));
        values->append(timeText(filter.first.startOfDay()));
    }
    if (filter.last.isValid()) {
        clauses->append(QStringLiteral("at < ?"));
        values->append(timeText(filter.last.addDays(1).startOfDay()));
    }
}

// One page of rows below `before` (0: from the newest); `read` counts them, `lastId` is the last one's.
bool readPage(QSqlDatabase db, const HistoryFilter& filter, qint64 before, int rows,
              const std::function<bool(const HistoryEntry&)>& take, int* read, qint64* lastId, bool* stopped,
              QSqlError* error)
{
    // The filter is narrowed to ids below `before` and to the `rows` newest of those. `lastId` is
    // updated for every row handed out, so the caller can continue below it.
    QStringList clauses;
    QVariantList values;
    filterClauses(filter, &clauses, &values);
    if (before > 0) {
        clauses.append(QStringLiteral("id < ?"));
        values.append(before);
    }
    values.append(rows);
    const QString sql = SelectHead +
                        (clauses.isEmpty() ? QString() : QStringLiteral("WHERE ") + clauses.join(" AND ")) +
                        QStringLiteral(" ORDER BY id DESC LIMIT ?");
    QSqlQuery query(db);
    query.setForwardOnly(ReadsRowByRow(db));
    if (!RunSql(query, sql, values, error))
        return false;
    *read = 0;
    while (query.next()) {
        const HistoryEntry entry = entryOf(query);
        ++*read;
        *lastId = entry.id;
        // When `take` asks to stop, the result is still success; `stopped` ends the caller's
        // paging.
        if (!take(entry)) {
            *stopped = true;
            return true;
        }
    }
    // next() returning false means either the end of the rows or a failure, and only lastError
    // tells which.
    if (query.lastError().isValid()) {
        *error = query.lastError();
        return false;
    }
    return true;
}

// The rows from `from` (at most RowsPerText) as the JSON text of JsonInsertSql.
QString rowsText(const QVector<HistoryChange>& changes, qsizetype from, qsizetype end)
{
    // Builds [[kind,table,key,employee,old,new],...] with every text quoted by AppendJsonString.
    // Empty fields are written as empty strings, which JsonInsertSql's NULLIF turns into NULL for
    // the last three. The buffer is reserved at a guess of 96 characters per row.
    QString json;
    json.reserve((end - from) * 96);
    json += u'[';
    for (qsizetype n = from; n < end; ++n) {
        const HistoryChange& change = changes.at(n);
        // Every row after the first is preceded by a comma.
        json += n > from ? QStringView(u",[") : QStringView(u"[");
        for (const QString* text : {&change.kind, &change.table, &change.key, &change.employee,
                                    &change.oldValue, &change.newValue}) {
            // Every text after kind is preceded by a comma.
            if (text != &change.kind)
                json += u',';
            AppendJsonString(json, *text);
        }
        json += u']';
    }
    json += u']';
    return json;
}

bool writeJsonRows(QSqlDatabase db, const QVector<HistoryChange>& changes, const QString& at,
                   const HistoryActor& actor, QSqlError* error)
{
    std::optional<QSqlQuery> own;
    // A single prepared statement is bound again for each slice of up to RowsPerText changes.
    QSqlQuery* statement = PreparedStatement(db, JsonInsertSql, own, error);
    if (!statement)
        return false;
    for (qsizetype from = 0; from < changes.size(); from += RowsPerText) {
        statement->bindValue(0, at);
        statement->bindValue(1, actor.account);
        statement->bindValue(2, actor.computer);
        statement->bindValue(3, rowsText(changes, from, qMin<qsizetype>(from + RowsPerText, changes.size())));
        if (!statement->exec()) {
            *error = statement->lastError();
            return false;
        }
    }
    return true;
}

// Writes the rows as of now: on SQLite as JSON texts, on a server a few rows per statement.
bool writeChanges(QSqlDatabase db, const HistoryActor& actor, const QVector<HistoryChange>& changes,
                  QSqlError* error)
{
    // Taken once, so every row of one batch carries the same time.
    const QString at = timeText(platform::Clock::currentDateTime());
    if (EngineOf(db) == StoreEngine::Sqlite)
        return writeJsonRows(db, changes, at, actor, error);
    // For example, 130 changes are written as statements of 64, 64 and 2 rows, and the first
    // failure stops the rest.
    for (qsizetype from = 0; from < changes.size(); from += RowsPerStatement) {
        const int rows = int(qMin<qsizetype>(RowsPerStatement, changes.size() - from));
        if (!writeRows(db, changes, from, rows, at, actor, error))
            return false;
    }
    return true;
}

} // namespace

HistoryJournal::~HistoryJournal()
{
    // Attaching to no name takes this journal out of the register.
    attach({});
}

// The old name's entry is removed only if it still points to this journal, because another journal
// may have registered under that name since. An empty name only detaches.
void HistoryJournal::attach(const QString& connectionName)
{
    Register& reg = theRegister();
    const QMutexLocker lock(&reg.mutex);
    if (!m_connectionName.isEmpty() && reg.byName.value(m_connectionName) == this)
        reg.byName.remove(m_connectionName);
    m_connectionName = connectionName;
    if (!m_connectionName.isEmpty())
        reg.byName.insert(m_connectionName, this);
}

HistoryJournal* HistoryJournalOf(const QSqlDatabase& db)
{
    Register& reg = theRegister();
    const QMutexLocker lock(&reg.mutex);
    // Returns null for a connection that has no journal.
    return reg.byName.value(db.connectionName(), nullptr);
}

// IF NOT EXISTS keeps a table that is already there. On Postgres the id column comes from
// IdColumnSql; elsewhere it is "INTEGER PRIMARY KEY". history_key serves ReadKeyHistory,
// history_employee serves the employee filter, and history_at serves time filters and purges. The
// steps stop at the first one that fails.
bool CreateHistoryTable(QSqlDatabase db, QSqlError* error)
{
    const StoreEngine engine = EngineOf(db);
    const QString text = TextColumnSql(engine);
    // SQLite's rowid grows by itself; the rows are never removed from the newest end.
    const QString id =
        engine == StoreEngine::Postgres ? IdColumnSql(engine) : QStringLiteral("id INTEGER PRIMARY KEY");
    return RunSql(db,
                  QStringLiteral("CREATE TABLE IF NOT EXISTS history (%1, at %2 NOT NULL, account %2, "
                                 "computer %2, kind %2 NOT NULL, tbl %2 NOT NULL, row_key %2 NOT NULL, "
                                 "employee %2, old_value %2, new_value %2)")
                      .arg(id, text),
                  {}, error) &&
           RunSql(db, QStringLiteral("CREATE INDEX IF NOT EXISTS history_key ON history(tbl, row_key, id)"),
                  {}, error) &&
           RunSql(db, QStringLiteral("CREATE INDEX IF NOT EXISTS history_employee ON history(employee, id)"),
                  {}, error) &&
           RunSql(db, QStringLiteral("CREATE INDEX IF NOT EXISTS history_at ON history(at)"), {}, error);
}

bool RecordUpgrade(QSqlDatabase db, int version, QSqlError* error)
{
    // Written before the step's version is, so not through the check of KeepsHistory.
    const HistoryJournal* journal = HistoryJournalOf(db);
    // Written straight through writeChanges, so it is recorded even though KeepsHistory is still
    // false. With version 11, for example, the row records "10" → "11".
    return writeChanges(db, journal ? journal->actor() : DefaultHistoryActor(),
                        {{HistoryKinds::Upgrade,
                          QStringLiteral("schema"),
                          QStringLiteral("version"),
                          {},
                          QString::number(version - 1),
                          QString::number(version)}},
                        error);
}

bool KeepsHistory(QSqlDatabase db)
{
    // Engines other than SQLite are treated as always keeping the history. On SQLite, the file's
    // user_version must be at least HistorySchemaVersion, and a failed read counts as no history.
    if (EngineOf(db) != StoreEngine::Sqlite)
        return true;
    int version = 0;
    QSqlError error;
    return ReadUserVersion(db, &version, &error) && version >= HistorySchemaVersion;
}

void ForgetHistoryStatements(QSqlDatabase db)
{
    // These are the three statements that PreparedStatement keeps on a connection: the 1-row
    // insert, the 64-row insert and the JSON insert.
    ForgetStatement(db, insertSql(1));
    ForgetStatement(db, insertSql(RowsPerStatement));
    ForgetStatement(db, JsonInsertSql);
}

bool WriteHistory(QSqlDatabase db, const QVector<HistoryChange>& changes, QSqlError* error)
{
    if (changes.isEmpty())
        return true;
    const HistoryJournal* journal = HistoryJournalOf(db);
    // Without a journal on the connection, the rows are written as DefaultHistoryActor.
    return WriteHistoryAs(db, journal ? journal->actor() : DefaultHistoryActor(), changes, error);
}

bool WriteHistoryAs(QSqlDatabase db, const HistoryActor& actor, const QVector<HistoryChange>& changes,
                    QSqlError* error)
{
    // On a database without the history this returns success and writes nothing.
    return changes.isEmpty() || !KeepsHistory(db) || writeChanges(db, actor, changes, error);
}

bool WriteHistoryAhead(QSqlDatabase db, const HistoryActor& actor, const QVector<HistoryChange>& changes,
                       QSqlError* error)
{
    // The KeepsHistory check is skipped, since the schema version is still below
    // HistorySchemaVersion here.
    return changes.isEmpty() || writeChanges(db, actor, changes, error);
}

bool WriteStagedHistory(QSqlDatabase db, QSqlError* error)
{
    HistoryJournal* journal = HistoryJournalOf(db);
    // takeStaged empties the journal before the write, so staged rows are written at most once
    // even when the write fails.
    return !journal || WriteHistory(db, journal->takeStaged(), error);
}

bool ReadKeyHistory(QSqlDatabase db, const QString& table, const QString& key, QVector<HistoryEntry>* entries,
                    QSqlError* error)
{
    // Cleared first, so that after a failure the list holds at most the rows read before it.
    entries->clear();
    QSqlQuery query(db);
    query.setForwardOnly(ReadsRowByRow(db));
    if (!RunSql(query, SelectHead + QStringLiteral("WHERE tbl = ? AND row_key = ? ORDER BY id DESC"),
                {table, key}, error))
        return false;
    while (query.next())
        entries->append(entryOf(query));
    if (query.lastError().isValid()) {
        *error = query.lastError();
        return false;
    }
    return true;
}

bool ReadHistory(QSqlDatabase db, const HistoryFilter& filter, qint64 before, int limit,
                 const std::function<bool(const HistoryEntry&)>& take, QSqlError* error)
{
    // -1 stands for no limit.
    qint64 left = limit > 0 ? limit : -1;
    bool stopped = false;
    // `before` advances to the last id read, so each page continues below the previous one. With
    // limit 4500, the pages are 2000, 2000 and 500, and then `left` reaches 0. A page shorter than
    // asked means no more rows remain.
    while (left != 0 && !stopped) {
        const int rows = left > 0 ? int(qMin<qint64>(left, RowsPerPage)) : RowsPerPage;
        int read = 0;
        if (!readPage(db, filter, before, rows, take, &read, &before, &stopped, error))
            return false;
        if (read < rows)
            break;
        if (left > 0)
            left -= read;
    }
    return true;
}

// Rows with a NULL account are left out.
bool ReadHistoryAccounts(QSqlDatabase db, QStringList* accounts, QSqlError* error)
{
    accounts->clear();
    QSqlQuery query(db);
    if (!RunSql(
            query,
            QStringLiteral("SELECT DISTINCT account FROM history WHERE account IS NOT NULL ORDER BY account"),
            {}, error))
        return false;
    while (query.next())
        accounts->append(query.value(0).toString());
    return true;
}

bool PurgeHistory(QSqlDatabase db, const QDateTime& cutoff, qint64* removed, QSqlError* error)
{
    *removed = 0;
    // The delete and the row recording it share one transaction, so either both stay or neither
    // does.
    if (!BeginWrite(db, error))
        return false;
    QSqlQuery query(db);
    const QString cut = timeText(cutoff);
    if (RunSql(query, QStringLiteral("DELETE FROM history WHERE at < ?"), {cut}, error)) {
        *removed = query.numRowsAffected();
        // The Purge row is written after the delete and stamped with the current time, so it
        // survives the cutoff it records. Its key is the cutoff text and its old value is the
        // number of rows removed.
        if (WriteHistory(
                db,
                {{HistoryKinds::Purge, QStringLiteral("history"), cut, {}, QString::number(*removed), {}}},
                error) &&
            CommitWrite(db, error))
            return true;
    }
    // Any failure rolls back the transaction and resets the count to 0.
    RollbackWrite(db);
    *removed = 0;
    return false;
}

} // namespace vantrel
