#pragma once

// Where a shared attendance book on a PostgreSQL server lives and how to log in to it.

#include <QString>

namespace vantrel
{

// The port a PostgreSQL server listens on unless told otherwise.
constexpr int DefaultServerPort = 5432;

struct ServerAddress {
    QString host; // a name, an address, or a folder holding the server's Unix socket
    int port = DefaultServerPort;
    QString database;
    QString user;
    QString password; // kept in the desktop's secret store (never in a file) when keepPassword is set
    bool keepPassword = false;
    // For every host but this machine the connection is encrypted and the server's certificate and
    // name are verified, unless the user turned encryption off.
    bool requireTls = true;
    // The certificates of the authorities trusted to vouch for the server; empty: the system's.
    QString caFile;
};

} // namespace vantrel
