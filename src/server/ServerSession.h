#pragma once

// A PostgreSQL connection of its own (not the program's), closed and removed again when it goes
// out of scope: for copying a whole book while the program's connection stays as it is.

#include "store/ServerAddress.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace vantrel
{

class ServerSession
{
public:
    // A connection to `address` (the program's connect options: bounded wait, TLS for other hosts).
    explicit ServerSession(const ServerAddress& address);
    // A connection with the same server, database and login as the open connection `other`.
    explicit ServerSession(const QSqlDatabase& other);
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    // Opens the connection; false with the driver's error.
    bool open(QSqlError* error);
    QSqlDatabase db() const;

private:
    static QString newName();

    QString m_name;
};

} // namespace vantrel
