#pragma once

// A connection of the benchmark's own to a book file, as durable as the program's (WAL,
// synchronous=FULL): the reference that runs bare SQL beside the program.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace vantrel::bench
{

class BareConnection
{
public:
    explicit BareConnection(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        db.open();
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    ~BareConnection() { QSqlDatabase::removeDatabase(name()); }
    BareConnection(const BareConnection&) = delete;
    BareConnection& operator=(const BareConnection&) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database(name(), false); }

private:
    static QString name() { return QStringLiteral("bench-bare"); }
};

} // namespace vantrel::bench
