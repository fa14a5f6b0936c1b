#pragma once

#include <QMutex>
#include <QString>
#include <functional>

namespace vantrel
{

// Checks of the database file before a run writes to it.

// A check of a database file cheap enough for every start, made before SQLite opens the file:
// the first 100 bytes must be a SQLite header with a sound page size, and the file must hold at
// least the pages the header counts (a file cut short fails). False, with what was found, when
// the file is not whole. A missing file passes (it is made new); a file that cannot be read passes
// too, and its open then reports why.
bool CheckDatabaseHeader(const QString& path, QString* finding);

// Cuts a check short from another thread, as when the program ends before the check of a large
// file is done: a check not yet begun does not begin, a running one stops within moments. Where
// SQLite's own calls cannot be reached (Windows), a running check runs on.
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

// Runs PRAGMA quick_check on the file, on a read-only connection of its own, so that it runs on
// any thread. It holds no write lock: SQLite gives a transaction that read before it writes no
// wait for a lock held elsewhere, so the program's own changes would be refused while it ran.
// False, with the first problems found or why the file could not be read, when the file is
// damaged (or the check was cancelled: `cancel` then says so). `begins`, when given, is called
// just before the check of an opened file starts.
bool CheckWholeFile(const QString& path, QString* finding, CheckCancel* cancel = nullptr,
                    const std::function<void()>& begins = {});

} // namespace vantrel
