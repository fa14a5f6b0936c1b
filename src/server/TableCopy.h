#pragma once

// Copying the attendance book's tables from one connection to another (a SQLite file to a
// PostgreSQL server or back): every row with every column, ids included, read in key order and
// written in large batches of bound values (BatchInsert.h). The caller owns the transaction on the target.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace vantrel
{

class BatchInsert;

// How far a copy has got: `done` of `total` rows. Returning false cancels the copy.
using CopyProgress = std::function<bool(qint64 done, qint64 total)>;

// The rows one table held.
struct TableCount {
    QString table;
    qint64 rows = 0;
};

// The tables of the attendance book in the order they are copied (schema bookkeeping excluded).
const QStringList& BookTableNames();

// Whether the book's `table` is keyed by an `id` column (all but `options`).
bool TableHasId(const QString& table);

// The rows of each book table in `db` (bound to fail on a missing table).
bool CountBookRows(QSqlDatabase db, QVector<TableCount>* counts, QSqlError* error);

// Copies whole tables from `source` to `target`, reporting progress over all tables after each batch.
class TableCopy
{
public:
    TableCopy(QSqlDatabase source, QSqlDatabase target, CopyProgress progress, qint64 total);

    // Appends every row of `table` to the same table of `target`. False when a statement fails
    // (error() says why) or the progress callback asked to stop (cancelled()).
    bool copy(const QString& table, qint64* rows);

    bool cancelled() const { return m_cancelled; }
    const QSqlError& error() const { return m_error; }
    // The rows written when the failure happened (before the failing batch), for messages.
    qint64 rowsBeforeFailure() const { return m_tableRows; }

private:
    bool columnsOf(const QString& table, QStringList* columns);
    bool writeBatch(BatchInsert& insert);
    bool fail(const QSqlError& error);
    bool fail(const QString& text);

    QSqlDatabase m_source;
    QSqlDatabase m_target;
    CopyProgress m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_tableRows = 0;
    bool m_cancelled = false;
    QSqlError m_error;
};

} // namespace vantrel
