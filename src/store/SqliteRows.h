#pragma once

// The rows of one query read straight through SQLite's own calls on a connection's handle, for
// reads of many rows where turning every value into a QVariant shows (the month of an export).
// Values are bound, never written into the statement.

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QStringList>

namespace vantrel
{

class SqliteRows
{
public:
    SqliteRows() = default;
    ~SqliteRows();
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    // Whether `db` is an open connection on the SQLite engine whose library's calls can be reached
    // (not on Windows, where the driver carries SQLite within itself). Callers read through
    // QSqlQuery otherwise.
    static bool availableOn(QSqlDatabase db);

    // Prepares `sql` on the connection with the texts bound to its parameters in order; false,
    // with SQLite's reason, when it cannot be.
    bool start(QSqlDatabase db, const QByteArray& sql, const QStringList& values, QString* error);
    // The statement started last, from its first row again with `values` bound in place of the
    // earlier ones: a query run for many keys is prepared once.
    bool restart(const QStringList& values, QString* error);
    bool isStarted() const { return m_statement != nullptr; }
    // Steps to the next row; false at the end or on a failure (failed() tells).
    bool next();
    bool failed(QString* error) const;

    // The column's value of the current row as UTF-8 text (an integer as its digits, a real as
    // Qt prints it); empty for NULL. Valid until the next step.
    QByteArrayView utf8(int column);

private:
    void bindAll(const QStringList& values);

    void* m_handle = nullptr;
    void* m_statement = nullptr;
    QByteArray m_number; // a real's text
    QString m_failure;
};

} // namespace vantrel
