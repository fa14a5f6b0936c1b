#pragma once

#include <QMutex>
#include <QString>

namespace vantrel
{

// Checks of the database file before a run writes to it.

// A check of a database file cheap enough for every start, made before SQLite opens the file:
// the first 100 bytes must be a SQLite header with a sound page size, and the file must hold at
// least the pages the header counts (a file cut short fails). False, with what was found, when
// the file is not whole. A missing file passes (it is made new); a file that cannot be read passes
// too, and its open then reports why.
bool CheckDatabaseHeader(const QString& path, QString* finding);

// Cuts a running check short from another thread, as when the program ends before the check of a
// large file is done. Where SQLite's interruption cannot be reached (Windows), the check runs on.
class CheckCancel
{
public:
    void cancel();
    bool isCancelled() const;

private:
    friend class CheckConnection;
    mutable QMutex m_mutex;
    void* m_handle = nullptr; // the checking connection's SQLite handle while it runs
    bool m_cancelled = false;
};

// Runs PRAGMA quick_check on the file while holding its write lock, so that a write of another
// connection (the program's own) waits until the check is done instead of going into a file not
// yet checked. False, with the first problems found or why the file could not be read, when the
// file is damaged (or the check was cancelled: `cancel` then says so). Opens a connection of its
// own: runs on any thread.
bool CheckHoldingWrites(const QString& path, QString* finding, CheckCancel* cancel = nullptr);

} // namespace vantrel
