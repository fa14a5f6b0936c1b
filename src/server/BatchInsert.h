#pragma once

// Appending many rows to one table with few statements, all values bound. On a PostgreSQL server
// each batch is one INSERT ... SELECT FROM unnest() binding one array per column (the server then
// parses a handful of values, not thousands); on SQLite it is one multi-row INSERT ... VALUES. A
// clause after the rows (ON CONFLICT ...) applies to every batch.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vantrel
{

class BatchInsert
{
public:
    explicit BatchInsert(QSqlDatabase target);

    // Prepares the statement for `columns` of `table`, ending in `conflictClause` (fixed text, no
    // values); pending rows are dropped.
    bool prepare(const QString& table, const QStringList& columns, QSqlError* error,
                 const QString& conflictClause = {});
    // Queues the current row of `source`, whose columns are those given to prepare(), in order.
    void addRow(const QSqlQuery& source);
    // Queues a row of values for the columns given to prepare(), in order.
    void addValues(const QVariantList& values);
    bool isFull() const { return m_pendingRows >= m_batchRows; }
    int pendingRows() const { return m_pendingRows; }
    // Writes the queued rows.
    bool flush(QSqlError* error);

private:
    bool prepareArrays(const QString& table, QSqlError* error);
    bool flushArrays(QSqlError* error);
    bool flushValues(QSqlError* error);
    void addValue(int column, const QVariant& value);
    QString valuesSql(int rows) const;

    QSqlDatabase m_target;
    bool m_server = false;
    QString m_table;
    QStringList m_columns;
    QString m_conflictClause;
    int m_batchRows = 1;
    int m_pendingRows = 0;
    QSqlQuery m_statement;
    QVector<QString> m_arrays;  // server: one array text per column
    QVector<QVariant> m_values; // file: the rows' values, row after row
};

} // namespace vantrel
