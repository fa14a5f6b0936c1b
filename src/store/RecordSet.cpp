/*
 * Holds the program's one connection to the attendance database and a cursor that reads a whole
 * table or query result into memory, then writes changes to one row at a time back to the table it
 * came from. DbConnection registers a uniquely named Qt connection, opens a SQLite file on it and
 * sets the journal mode when the file can be written. A RecordSet must be bound to a connection
 * before open(). It keeps its own cache of prepared statements by SQL text. Changes wait in
 * m_pending until update(), a move, addNew() or close() runs storePending(), which builds an
 * INSERT or UPDATE against m_table.
 */
#include "store/RecordSet.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vantrel
{
namespace
{

// Name of the key column that addNew and storePending require and that setPending refuses to
// write.
const QString IdField = QStringLiteral("id");
// Statements are kept prepared for reuse; the program uses a handful of distinct texts.
constexpr int MaxPreparedStatements = 32;

// A character of a plain SQL name: ASCII letters and "_", and digits after the first.
bool isNameCharacter(QChar c, bool first)
{
    // Only ASCII counts, so a name like "表" or "é" is rejected even though some SQL engines accept
    // it.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
           (!first && c >= u'0' && c <= u'9');
}

// A plain SQL name; as before, a final line break after it is let through.
bool isIdentifier(const QString& name)
{
    // For "who\n" the length is 3, so the trailing newline is not checked; for "\n" alone the
    // length is 0 and the name is rejected.
    const qsizetype length = name.endsWith(u'\n') ? name.size() - 1 : name.size();
    if (length == 0)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (!isNameCharacter(name.at(i), i == 0))
            return false;
    }
    return true;
}

// The table an SQL source reads from, so that changes can be written back to it.
// The name after the first word "from" (any case) that whitespace and a name follow.
QString tableOfSelect(const QString& sql)
{
    // Used only to tell whether "from" is a whole word: in "datefrom" the letter before it makes
    // the match skip.
    const auto inWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    const QLatin1String from("from");
    for (qsizetype at = sql.indexOf(from, 0, Qt::CaseInsensitive); at >= 0;
         at = sql.indexOf(from, at + 1, Qt::CaseInsensitive)) {
        if (at > 0 && inWord(sql.at(at - 1)))
            continue;
        qsizetype name = at + from.size();
        while (name < sql.size() && sql.at(name).isSpace())
            ++name;
        // Needs at least one whitespace character after "from" and then a name start, so "fromage"
        // or "from (select" are passed over and the search goes on. For "select * from  who where
        // x" the result is "who"; with no match the result is empty, which leaves the record set
        // read-only.
        if (name == at + from.size() || name == sql.size() || !isNameCharacter(sql.at(name), true))
            continue;
        qsizetype end = name + 1;
        while (end < sql.size() && isNameCharacter(sql.at(end), false))
            ++end;
        return sql.mid(name, end - name);
    }
    return {};
}

QString queryError(const QSqlQuery& query)
{
    return DescribeSqlError(query.lastError());
}

// The id the database gave the row `query` inserted: PostgreSQL returns it (RETURNING id), as its
// driver cannot tell an identity column's value afterwards.
QVariant insertedId(QSqlQuery& query)
{
    // The PostgreSQL statement ends in RETURNING id, so its single result row holds the key; this
    // must run before query.finish() discards the result.
    if (query.driver()->dbmsType() == QSqlDriver::PostgreSQL)
        return query.next() ? query.value(0) : QVariant();
    return query.lastInsertId();
}

} // namespace

bool Fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The error is copied before close(), because close() resets the record set and may overwrite
// m_error.
bool FailAndClose(RecordSet& records, QString* error)
{
    const QString reason = records.lastError();
    records.close();
    return Fail(error, reason);
}

QString StoredDateTimeText(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// m_kept is built from m_name, so m_name must be declared before m_kept for this initialiser order
// to hold.
DbConnection::DbConnection() : m_name(newName()), m_kept(m_name) {}

QString DbConnection::newName()
{
    // An atomic counter gives each instance its own registry name ("vantrel-0", "vantrel-1", ...),
    // even when connections are made on several threads.
    static QAtomicInt counter;
    return QStringLiteral("vantrel-%1").arg(counter.fetchAndAddRelaxed(1));
}

DbConnection::~DbConnection()
{
    // Kept statements go first, while the connection they were prepared on still exists.
    m_kept.clear();
    {
        // The handle lives in its own scope so that it is destroyed before removeDatabase, which
        // Qt expects to be called with no handle of that name still alive.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase DbConnection::connectionOn(const QString& driver)
{
    m_kept.clear();
    // A connection on the same driver is reused as it is; one on another driver (after a server
    // connection, say) is closed and removed so addDatabase can register the new driver under the
    // same name.
    if (QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).driverName() != driver) {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    return QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                          : QSqlDatabase::addDatabase(driver, m_name);
}

bool DbConnection::connect(const QString& path, StoreFailure* failure, const FileCheck& check)
{
    QSqlDatabase db = connectionOn(QStringLiteral("QSQLITE"));
    int version = 0;
    if (!OpenStoreFile(db, path, &m_access, &version, failure))
        return false;
    if (check && !check(db, m_access, version, failure)) {
        db.close();
        return false;
    }
    if (m_access == StoreAccess::ReadOnly)
        return true;
    QSqlQuery pragma(db);
    // WAL with synchronous=FULL: every committed statement is on disk when it returns.
    for (const char* statement : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        if (!pragma.exec(QString::fromLatin1(statement))) {
            Failed(failure, pragma.lastError());
            // The statement is finished before close() so no active result keeps the connection
            // busy.
            pragma.finish();
            db.close();
            return false;
        }
    }
    return true;
}

bool DbConnection::connect(const QString& path, QString* error)
{
    StoreFailure failure;
    // The failure is turned into the user's sentence only when connecting fails.
    if (connect(path, &failure))
        return true;
    if (error)
        *error = StoreFaultText(failure);
    return false;
}

bool DbConnection::isConnected() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

RecordSet::~RecordSet()
{
    if (m_open)
        close();
}

// Dropping the cached statements matters when rebinding: they were prepared on the previous
// connection.
bool RecordSet::bind(DbConnection& connection)
{
    m_statements.clear();
    m_connection = &connection;
    return true;
}

QSqlDatabase RecordSet::database() const
{
    return m_connection ? m_connection->database() : QSqlDatabase();
}

bool RecordSet::fail(const QString& error)
{
    m_error = error;
    return false;
}

void RecordSet::reset()
{
    m_open = false;
    m_table.clear();
    m_columns.clear();
    m_rows.clear();
    m_current = -1;
    m_adding = false;
    m_pending.clear();
}

bool RecordSet::open(const QString& source, SourceKind kind, const QVariantList& values)
{
    // A pending change that cannot be stored while closing does not stop the new open; its error
    // is kept and reported after the new rows are read, so open() then returns false while
    // isOpen() is true.
    bool closedCleanly = true;
    QString closeError;
    if (m_open) {
        closedCleanly = close();
        closeError = m_error;
    }
    m_error.clear();
    if (!m_connection || !m_connection->isConnected())
        return fail(QStringLiteral("数据库未连接"));

    QString sql;
    if (kind == SourceKind::Table) {
        if (!isIdentifier(source))
            return fail(QStringLiteral("无效的表名: %1").arg(source));
        m_table = source;
        // The name was checked by isIdentifier, which is what makes putting it into the SQL text
        // acceptable.
        sql = QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(source);
    } else {
        m_table = tableOfSelect(source);
        sql = source;
    }

    QSqlQuery* statement = prepared(sql);
    if (!statement) {
        const QString error = m_error;
        reset();
        return fail(error);
    }
    QSqlQuery& query = *statement;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        const QString error = queryError(query);
        query.finish();
        // A statement that failed to run is dropped from the cache so the next open prepares it
        // afresh.
        forget(sql);
        reset();
        return fail(error);
    }
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        m_columns.append(record.fieldName(i));
    while (query.next()) {
        // Every row is copied into memory here, so recordCount and moveTo work without going back
        // to the database.
        QVector<QVariant> row(record.count());
        for (int i = 0; i < record.count(); ++i)
            row[i] = query.value(i);
        m_rows.append(std::move(row));
    }
    query.finish(); // ends the read; the statement stays prepared for the next use
    m_open = true;
    // An empty result leaves no current row: reads give empty text or 0 and writes fail.
    m_current = m_rows.isEmpty() ? -1 : 0;
    if (!closedCleanly)
        return fail(closeError);
    return true;
}

bool RecordSet::close()
{
    if (!m_open)
        return true;
    const bool stored = storePending();
    const QString error = m_error;
    reset();
    // The saved error is put back after reset() only when storing failed; a clean close clears it.
    m_error = stored ? QString() : error;
    return stored;
}

bool RecordSet::moveNext()
{
    if (!m_open)
        return fail(QStringLiteral("记录集未打开"));
    // Moving first stores the current row's changes; if that fails the cursor stays where it was.
    if (!storePending())
        return false;
    if (m_current + 1 >= m_rows.size()) {
        // Past the last row the position becomes the row count, so hasCurrentRow() is false
        // afterwards; with 3 rows and row 2 current, moveNext sets 3 and fails.
        m_current = int(m_rows.size());
        return fail(QStringLiteral("已到最后一条记录"));
    }
    ++m_current;
    return true;
}

bool RecordSet::moveTo(int n)
{
    if (!m_open)
        return fail(QStringLiteral("记录集未打开"));
    if (!storePending())
        return false;
    if (n < 0 || n >= m_rows.size())
        return fail(QStringLiteral("没有第 %1 条记录").arg(n + 1));
    m_current = n;
    return true;
}

QSqlQuery* RecordSet::prepared(const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        // A cached statement is reused only while StatementIsLive says it still belongs to the
        // current connection.
        if (StatementIsLive(m_connection->database(), found.value()))
            return &found.value();
        m_statements.erase(found); // the connection was closed since (and maybe opened again)
    }
    if (m_statements.size() >= MaxPreparedStatements)
        m_statements.clear();
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(ReadsRowByRow(m_connection->database()));
    if (!query.prepare(sql)) {
        m_error = queryError(query);
        return nullptr;
    }
    // The returned pointer points into the hash and stays usable only until the hash is next
    // changed.
    return &m_statements.insert(sql, query).value();
}

void RecordSet::forget(const QString& sql)
{
    m_statements.remove(sql);
}

int RecordSet::column(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Field names match without regard to case, so "MyName" finds the column "myname".
        if (m_columns[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString RecordSet::readText(const QString& field) const
{
    const int c = column(field);
    if (c < 0 || !hasCurrentRow())
        return {};
    const QVariant pending = m_pending.value(c);
    // A pending value takes precedence over the stored one, so a row reads back its own unsaved
    // writes.
    const QVariant& value = m_pending.contains(c) ? pending : m_rows[m_current][c];
    return value.isNull() ? QString() : value.toString();
}

int RecordSet::readInteger(const QString& field) const
{
    const int c = column(field);
    if (c < 0 || !hasCurrentRow())
        return 0;
    const QVariant& value = m_pending.contains(c) ? m_pending[c] : m_rows[m_current][c];
    return int(value.toLongLong());
}

bool RecordSet::setPending(const QString& field, const QVariant& value)
{
    if (!m_open)
        return fail(QStringLiteral("记录集未打开"));
    if (!hasCurrentRow())
        return fail(QStringLiteral("没有当前记录"));
    const int c = column(field);
    // The id column cannot be written: it identifies the row in the UPDATE's WHERE clause and is
    // filled in by the database on insert.
    if (c < 0 || m_columns[c].compare(IdField, Qt::CaseInsensitive) == 0)
        return fail(QStringLiteral("无法写入字段 %1").arg(field));
    m_pending.insert(c, value);
    return true;
}

bool RecordSet::writeText(const QString& field, const QString& text)
{
    // A null value of string type is bound, so the column is set to NULL rather than to an empty
    // text.
    return setPending(field, text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text));
}

bool RecordSet::writeNumber(const QString& field, qint64 number)
{
    return setPending(field, number);
}

bool RecordSet::writeDateTime(const QString& field, const QDateTime& dateTime)
{
    return setPending(field, StoredDateTimeText(dateTime));
}

bool RecordSet::addNew()
{
    if (!m_open)
        return fail(QStringLiteral("记录集未打开"));
    // Adding needs a known table and an id column to read the new key into.
    if (m_table.isEmpty() || column(IdField) < 0)
        return fail(QStringLiteral("此记录集不能添加记录"));
    if (!storePending())
        return false;
    m_rows.append(QVector<QVariant>(m_columns.size()));
    m_current = int(m_rows.size()) - 1;
    m_adding = true;
    return true;
}

bool RecordSet::update()
{
    if (!m_open)
        return fail(QStringLiteral("记录集未打开"));
    return storePending();
}

bool RecordSet::storePending()
{
    if (!m_adding && m_pending.isEmpty())
        return true;
    // If the row cannot be written back, its pending changes are dropped so later moves and
    // close() do not fail on them again.
    if (m_table.isEmpty() || column(IdField) < 0 || !hasCurrentRow()) {
        m_pending.clear();
        return fail(QStringLiteral("此记录集不能保存修改"));
    }

    QList<int> changed = m_pending.keys();
    // Sorting the column indexes gives one SQL text per set of changed columns, so the statement
    // cache hits. With columns [id, myname, mydate, beizhu] and changes to 3 and 1, the text is
    // "UPDATE t SET myname=?,beizhu=? WHERE id=?" with values bound in that order.
    std::sort(changed.begin(), changed.end());
    QStringList names;
    for (int c : changed)
        names.append(m_columns[c]);

    QString sql;
    if (m_adding) {
        // An added row with nothing written still gets inserted, with every column at its default.
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(m_table, names.join(u','),
                                         QStringList(names.size(), QStringLiteral("?")).join(u','));
        if (m_connection->engine() == StoreEngine::Postgres)
            sql += QStringLiteral(" RETURNING id");
    } else {
        QStringList assignments;
        for (const QString& name : names)
            assignments.append(name + QStringLiteral("=?"));
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE id=?").arg(m_table, assignments.join(u','));
    }
    QSqlQuery* statement = prepared(sql);
    if (!statement) {
        m_pending.clear();
        if (m_adding) {
            m_rows.removeLast();
            // The appended row is removed and the first row becomes current, so the failed add
            // leaves no half-made row behind.
            m_current = m_rows.isEmpty() ? -1 : 0;
            m_adding = false;
        }
        return false;
    }
    QSqlQuery& query = *statement;
    int position = 0;
    for (int c : changed)
        query.bindValue(position++, m_pending.value(c));
    if (!m_adding)
        query.bindValue(position, m_rows[m_current][column(IdField)]);
    const bool ok = query.exec();
    // The new key is read before finish(), which discards the RETURNING row.
    const QVariant newId = ok && m_adding ? insertedId(query) : QVariant();
    query.finish();
    if (!ok) {
        const QString error = queryError(query);
        forget(sql);
        if (m_adding) {
            m_rows.removeLast();
            m_current = m_rows.isEmpty() ? -1 : 0;
            m_adding = false;
        }
        m_pending.clear();
        return fail(error);
    }

    QVector<QVariant>& row = m_rows[m_current];
    // The in-memory row takes the written values only after the database accepted them.
    for (int c : changed)
        row[c] = m_pending.value(c);
    if (m_adding)
        row[column(IdField)] = newId;
    m_adding = false;
    m_pending.clear();
    return true;
}

} // namespace vantrel
