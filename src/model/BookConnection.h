#pragma once

// The program's one connection to its attendance book, and what it was opened on: the database
// file (with the check run on it whenever it is opened) or the book on a server. Opening another
// book lets go of the open one first; when the other cannot be opened, the one that was open is
// opened again. Widget-free: it returns success plus the failure and never talks to the user.

#include "store/RecordSet.h"
#include "store/ServerAddress.h"

#include <optional>

namespace vantrel
{

class BookConnection
{
public:
    BookConnection();
    ~BookConnection();
    BookConnection(const BookConnection&) = delete;
    BookConnection& operator=(const BookConnection&) = delete;

    DbConnection& connection() { return m_connection; }
    // The record set on the connection, bound anew whenever the connection was opened.
    RecordSet& records() { return m_records; }
    bool isOpen() const { return m_connection.isConnected(); }
    StoreEngine engine() const { return m_connection.engine(); }
    // The server the book was last opened on; none while the file is open (or nothing was opened).
    const std::optional<ServerAddress>& server() const { return m_server; }

    // Lets go of the open book and opens the SQLite file at `path`, running `check` on it first
    // (DbConnection::connect); `check` is kept and runs again whenever the file is opened again.
    // False, with the failure, when the file cannot be used: what was open before is opened again.
    bool openFile(const QString& path, const DbConnection::FileCheck& check, StoreFailure* failure);
    // The same for the book on the server at `address`.
    bool openServer(const ServerAddress& address, StoreFailure* failure);
    // Opens again what was last opened (after close(), once the file has been replaced).
    bool reopen(StoreFailure* failure);
    // Lets go of the open book (so the file can be replaced): the record set and the connection
    // are closed; what was opened is kept for reopen().
    void close();

private:
    struct Source {
        QString path;
        DbConnection::FileCheck check;
        std::optional<ServerAddress> server;
    };

    bool open(const Source& source, StoreFailure* failure);
    bool switchTo(const Source& source, StoreFailure* failure);
    void remember(const Source& source);

    DbConnection m_connection;
    RecordSet m_records;
    bool m_opened = false; // something was opened, so there is something to open again
    QString m_filePath;
    DbConnection::FileCheck m_fileCheck;
    std::optional<ServerAddress> m_server;
};

} // namespace vantrel
