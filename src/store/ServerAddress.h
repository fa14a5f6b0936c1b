#pragma once

// Where a shared attendance book on a PostgreSQL server lives and how to log in to it.

#include <QString>

namespace vantrel
{

// The port a PostgreSQL server listens on unless told otherwise.
constexpr int DefaultServerPort = 5432;

struct ServerAddress {
    QString host;     // a name, an address, or a folder holding the server's Unix socket
    int port = DefaultServerPort;
    QString database;
    QString user;
    QString password; // kept in the settings only when keepPassword is set
    bool keepPassword = false;
    // TLS (sslmode=require) is used for every host but this machine unless the user turned it off.
    bool requireTls = true;
};

} // namespace vantrel
