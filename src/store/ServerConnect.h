#pragma once

// How the program reaches a PostgreSQL server (DbConnection::connectServer in RecordSet.h).

#include "store/ServerAddress.h"

#include <QSqlDatabase>
#include <QString>

namespace vantrel
{

// Whether `host` names this machine: empty, localhost, a loopback address or a socket folder ("/...").
bool IsThisMachine(const QString& host);

// The driver's connect options for `address`: a bounded wait for the connection, TCP keepalives and
// a bound on unacknowledged sends (a silently dead network fails a write within seconds instead of
// blocking it), and TLS (sslmode=require) for every other machine unless the user turned it off.
QString ServerConnectOptions(const ServerAddress& address);

// Points the (closed) connection `db` at `address` with ServerConnectOptions.
void SetServerAddress(QSqlDatabase& db, const ServerAddress& address);

} // namespace vantrel
