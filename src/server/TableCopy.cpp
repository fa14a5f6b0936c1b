/*
 * Counts and copies the attendance book's tables between two QSqlDatabase connections, with
 * BookTableNames fixing the order. TableCopy::copy checks the source columns against the target
 * and selects every row sorted by id (or by the first column). It feeds the rows to a BatchInsert,
 * writing each full batch and then the remainder. Rows done are summed in m_done across copy
 * calls, so one TableCopy should serve all tables of one copy, with `total` their sum. The
 * failure, or the callback's request to stop, stays in members for the caller to read.
 */
#include "server/TableCopy.h"

#include "server/BatchInsert.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

namespace vantrel
{
namespace
{

const QString OptionsTable = QStringLiteral("options");

// Each connection's own driver escapes the name, so the quoting follows that database's dialect.
QString quoted(QSqlDatabase db, const QString& name, QSqlDriver::IdentifierType type)
{
    return db.driver()->escapeIdentifier(name, type);
}

QString columnList(QSqlDatabase db, const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names.append(quoted(db, column, QSqlDriver::FieldName));
    return names.join(QStringLiteral(", "));
}

} // namespace

const QStringList& BookTableNames()
{
    // The static list is built on the first call and returned by reference afterwards.
    static const QStringList names = {
        QStringLiteral("namess"),      QStringLiteral("colorset"),      QStringLiteral("passset"),
        QStringLiteral("otherss"),     QStringLiteral("holidays"),      OptionsTable,
        QStringLiteral("employees"),   QStringLiteral("punch_sources"), QStringLiteral("punches"),
        QStringLiteral("punch_marks"), QStringLiteral("leave_kinds"),   QStringLiteral("who"),
    };
    return names;
}

bool TableHasId(const QString& table)
{
    // Three tables have no id column: options, punches and punch_marks.
    return table != OptionsTable && table != QLatin1String("punches") &&
           table != QLatin1String("punch_marks");
}

bool CountBookRows(QSqlDatabase db, QVector<TableCount>* counts, QSqlError* error)
{
    // One query is reused for every table. Counting stops at the first failure, leaving `counts`
    // with the tables counted before it.
    counts->clear();
    QSqlQuery query(db);
    for (const QString& table : BookTableNames()) {
        if (!query.exec(
                QStringLiteral("SELECT count(*) FROM %1").arg(quoted(db, table, QSqlDriver::TableName))) ||
            !query.next()) {
            *error = query.lastError();
            return false;
        }
        counts->append({table, query.value(0).toLongLong()});
    }
    return true;
}

TableCopy::TableCopy(QSqlDatabase source, QSqlDatabase target, CopyProgress progress, qint64 total)
    : m_source(std::move(source)), m_target(std::move(target)), m_progress(std::move(progress)),
      m_total(total)
{
}

bool TableCopy::copy(const QString& table, qint64* rows)
{
    // The row count is reset per table, so rowsBeforeFailure refers to the table being copied.
    m_tableRows = 0;
    QStringList columns;
    if (!columnsOf(table, &columns))
        return false;
    QSqlQuery read(m_source);
    // Forward-only reading lets the driver drop rows already read instead of keeping them for
    // scrolling back.
    read.setForwardOnly(true);
    // Tables without id are ordered by their first column in the source record's order.
    const QString key = TableHasId(table) ? QStringLiteral("id") : columns.constFirst();
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                       .arg(columnList(m_source, columns), quoted(m_source, table, QSqlDriver::TableName),
                            quoted(m_source, key, QSqlDriver::FieldName))))
        return fail(read.lastError());
    BatchInsert insert(m_target);
    if (!insert.prepare(table, columns, &m_error))
        return false;
    // Each full batch is written before more rows are read, so rows held in memory stay within one
    // batch.
    while (read.next()) {
        insert.addRow(read);
        if (insert.isFull() && !writeBatch(insert))
            return false;
    }
    // next() also returns false on a read error, and lastError tells the error apart from the end
    // of the rows.
    if (read.lastError().isValid())
        return fail(read.lastError());
    // The last, partial batch is written here. writeBatch returns true at once when nothing is
    // pending.
    if (!writeBatch(insert))
        return false;
    *rows = m_tableRows;
    return true;
}

// Every source column must exist in the target. Extra target columns are left out of the insert,
// and columns keep the source order.
bool TableCopy::columnsOf(const QString& table, QStringList* columns)
{
    const QSqlRecord source = m_source.record(table);
    const QSqlRecord target = m_target.record(table);
    if (source.isEmpty())
        return fail(QStringLiteral("原数据库缺少数据表 %1").arg(table));
    if (target.isEmpty())
        return fail(QStringLiteral("目标数据库缺少数据表 %1").arg(table));
    for (int n = 0; n < source.count(); ++n) {
        if (!target.contains(source.fieldName(n)))
            return fail(QStringLiteral("目标数据表 %1 缺少字段 %2").arg(table, source.fieldName(n)));
        columns->append(source.fieldName(n));
    }
    return true;
}

bool TableCopy::writeBatch(BatchInsert& insert)
{
    // Rows are counted only after the flush succeeds. For example, a 200-row batch after 300
    // earlier rows reports (500, total).
    const int rows = insert.pendingRows();
    if (rows == 0)
        return true;
    if (!insert.flush(&m_error))
        return false;
    m_tableRows += rows;
    m_done += rows;
    // A false return from the callback sets cancelled and leaves m_error unchanged.
    if (m_progress && !m_progress(m_done, m_total)) {
        m_cancelled = true;
        return false;
    }
    return true;
}

bool TableCopy::fail(const QSqlError& error)
{
    m_error = error;
    return false;
}

bool TableCopy::fail(const QString& text)
{
    // Text messages are wrapped as an UnknownError, so error() always holds a QSqlError.
    return fail(QSqlError(text, {}, QSqlError::UnknownError));
}

} // namespace vantrel
