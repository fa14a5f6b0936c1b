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
// blocking it), and for every other machine, unless the user turned it off, TLS that verifies the
// server's certificate and name (sslmode=verify-full) against the user's certificate authorities
// (caFile) or else the system's.
QString ServerConnectOptions(const ServerAddress& address);

// Whether `path` (empty: the system's store) can serve as the file of trusted certificate
// authorities: a regular file (links followed) of a sensible size whose path the driver can pass
// on. False, with a Chinese sentence in `error`, when not.
bool CheckCaFile(const QString& path, QString* error);

// Points the (closed) connection `db` at `address` with ServerConnectOptions.
void SetServerAddress(QSqlDatabase& db, const ServerAddress& address);

} // namespace vantrel
