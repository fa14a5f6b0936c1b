#pragma once

// Loads a database driver on a thread of its own while the program goes on with other work, so
// that opening the first connection later finds the driver's library already loaded. Loading a
// driver maps its library and the database library it links, which at start-up costs about as
// much as building a large window; on a machine with a second core the two overlap.

#include <QString>

class QThread;

namespace vantrel
{

class DriverPreload
{
public:
    // Starts loading the driver (a Qt SQL driver name such as "QSQLITE").
    explicit DriverPreload(const QString& driverName);
    // Waits for the loading to end.
    ~DriverPreload();

    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

    // Waits for the loading to end; true when the driver was found. Calling it again returns the
    // same answer at once.
    bool finish();

private:
    QThread* m_thread = nullptr;
    bool m_loaded = false;
};

} // namespace vantrel
