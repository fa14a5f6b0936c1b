/*
 * Queues rows for one table and writes them in batches with all values bound, choosing the form by
 * driver. A QPSQL connection gets one INSERT ... SELECT FROM unnest() binding one array text per
 * column; any other driver gets a multi-row INSERT ... VALUES. prepare() must come first: it
 * records the table, columns and conflict clause, drops pending rows and prepares the full-size
 * statement. addRow() and addValues() then queue values column by column, and isFull() tells when
 * a batch is complete. flush() binds and runs what is queued and clears the queue whether or not
 * the statement succeeds.
 */
#include "server/BatchInsert.h"

#include <QSqlDriver>

namespace vantrel
{
namespace
{

// Rows per statement on a server (bounded by the memory of the array texts), and on SQLite, where
// the driver binds long statements' values slowly and the gain ends at about a hundred rows.
constexpr int ServerBatchRows = 10000;
constexpr int FileBatchRows = 100;

// Only this driver name takes the array form; m_server is fixed once, at construction.
const QString ServerDriver = QStringLiteral("QPSQL");

QString quoted(QSqlDatabase db, const QString& name, QSqlDriver::IdentifierType type)
{
    // Names are escaped by the connection's own driver, in its dialect.
    return db.driver()->escapeIdentifier(name, type);
}

// Appends `value` to a PostgreSQL array text "{...": NULL bare, anything else quoted.
void appendElement(QString& array, const QVariant& value)
{
    // A size above 1 means an element already follows the brace. Example: "{" then 7 gives {"7", a
    // following NULL gives {"7",NULL, and a"b gives "a\"b".
    if (array.size() > 1)
        array += u',';
    if (value.isNull()) {
        array += QLatin1String("NULL");
        return;
    }
    const QString text = value.toString();
    array += u'"';
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            array += u'\\';
        array += c;
    }
    array += u'"';
}

} // namespace

BatchInsert::BatchInsert(QSqlDatabase target)
    : m_target(std::move(target)), m_server(m_target.driverName() == ServerDriver), m_statement(m_target)
{
}

bool BatchInsert::prepare(const QString& table, const QStringList& columns, QSqlError* error,
                          const QString& conflictClause)
{
    m_table = table;
    m_columns = columns;
    m_conflictClause = conflictClause;
    m_pendingRows = 0;
    m_values.clear();
    if (m_server)
        return prepareArrays(table, error);
    m_batchRows = FileBatchRows;
    // Room for one full batch: 100 rows times the column count.
    m_values.reserve(m_batchRows * columns.size());
    // With two columns the statement holds 100 groups (?,?), that is 200 placeholders.
    if (m_statement.prepare(valuesSql(m_batchRows)))
        return true;
    *error = m_statement.lastError();
    return false;
}

// INSERT INTO t (a, b) SELECT * FROM unnest(?::bigint[], ?::text[]), the types the columns' own.
bool BatchInsert::prepareArrays(const QString& table, QSqlError* error)
{
    m_batchRows = ServerBatchRows;
    QSqlQuery type(m_target);
    // format_type gives each column's declared type, modifiers included. to_regclass yields null
    // for an unknown table, so no row comes back.
    if (!type.prepare(
            QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute "
                           "WHERE attrelid = to_regclass(?) AND attname = ? AND NOT attisdropped"))) {
        *error = type.lastError();
        return false;
    }
    QStringList names;
    QStringList arrays;
    for (const QString& column : std::as_const(m_columns)) {
        type.bindValue(0, table);
        type.bindValue(1, column);
        // No row means the table or the column is missing; without a driver error, an error naming
        // both is built.
        if (!type.exec() || !type.next()) {
            *error = type.lastError().isValid()
                         ? type.lastError()
                         : QSqlError(QStringLiteral("数据表 %1 没有字段 %2").arg(table, column), {},
                                     QSqlError::UnknownError);
            return false;
        }
        names.append(quoted(m_target, column, QSqlDriver::FieldName));
        arrays.append(QStringLiteral("?::%1[]").arg(type.value(0).toString()));
    }
    // Each column's array text starts as "{" and grows element by element until it is flushed.
    m_arrays = QVector<QString>(m_columns.size(), QStringLiteral("{"));
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM unnest(%3)")
                      .arg(quoted(m_target, table, QSqlDriver::TableName), names.join(QStringLiteral(", ")),
                           arrays.join(QStringLiteral(", ")));
    if (!m_conflictClause.isEmpty())
        sql += u' ' + m_conflictClause;
    if (m_statement.prepare(sql))
        return true;
    *error = m_statement.lastError();
    return false;
}

void BatchInsert::addValue(int column, const QVariant& value)
{
    // column must be below the number of prepared columns; it is not checked here.
    if (m_server)
        appendElement(m_arrays[column], value);
    else
        m_values.append(value);
}

void BatchInsert::addRow(const QSqlQuery& source)
{
    // source.value(c) reads by position, so the source query's leading columns must come in the
    // prepared order.
    for (int c = 0; c < m_columns.size(); ++c)
        addValue(c, source.value(c));
    ++m_pendingRows;
}

void BatchInsert::addValues(const QVariantList& values)
{
    for (int c = 0; c < m_columns.size(); ++c)
        addValue(c, values.value(c));
    ++m_pendingRows;
}

bool BatchInsert::flush(QSqlError* error)
{
    // An empty queue runs no statement and counts as success.
    if (m_pendingRows == 0)
        return true;
    const bool ok = m_server ? flushArrays(error) : flushValues(error);
    // The count is reset even on failure, matching the queues the flush functions have already
    // cleared.
    m_pendingRows = 0;
    return ok;
}

bool BatchInsert::flushArrays(QSqlError* error)
{
    for (int c = 0; c < m_arrays.size(); ++c) {
        // Each array is closed, bound as one text value and restarted at "{" before the statement
        // runs, so a failed exec still leaves empty arrays for the next batch.
        m_arrays[c] += u'}';
        m_statement.bindValue(c, m_arrays.at(c));
        m_arrays[c] = QStringLiteral("{");
    }
    if (m_statement.exec())
        return true;
    *error = m_statement.lastError();
    return false;
}

bool BatchInsert::flushValues(QSqlError* error)
{
    // The full-size statement is prepared once; a last, shorter batch gets one of its own.
    QSqlQuery shorter(m_target);
    QSqlQuery* statement = &m_statement;
    // Example: 37 rows pending under a 100-row batch get a 37-group statement prepared for this
    // flush only.
    if (m_pendingRows < m_batchRows) {
        statement = &shorter;
        if (!shorter.prepare(valuesSql(m_pendingRows))) {
            *error = shorter.lastError();
            m_values.clear();
            return false;
        }
    }
    // Values were queued row after row, so value n matches placeholder n across all the rows.
    for (int n = 0; n < m_values.size(); ++n)
        statement->bindValue(n, m_values.at(n));
    m_values.clear();
    if (statement->exec())
        return true;
    *error = statement->lastError();
    return false;
}

// INSERT INTO t (a, b) VALUES (?,?),(?,?),... for `rows` rows.
QString BatchInsert::valuesSql(int rows) const
{
    QStringList names;
    for (const QString& column : m_columns)
        names.append(quoted(m_target, column, QSqlDriver::FieldName));
    // With columns a and b, one row is "(?,?)", and three rows give VALUES (?,?),(?,?),(?,?).
    const QString row = u'(' + QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + u')';
    QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ")
            .arg(quoted(m_target, m_table, QSqlDriver::TableName), names.join(QStringLiteral(", ")));
    // Reserves space for each row plus its separating comma.
    sql.reserve(sql.size() + rows * (row.size() + 1));
    for (int n = 0; n < rows; ++n) {
        if (n > 0)
            sql += u',';
        sql += row;
    }
    if (!m_conflictClause.isEmpty())
        sql += u' ' + m_conflictClause;
    return sql;
}

} // namespace vantrel
