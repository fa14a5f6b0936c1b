#pragma once

// Reading a file the user picked without letting it stall the window: only a regular file within
// the reader's size limit is read (ReadRegularFile), on a thread of its own, and a progress dialog
// with 取消 appears when the read takes longer than a moment (a slow network share or USB stick).

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

class QWidget;

namespace vantrel::platform
{

struct ReadRequest {
    QString path;
    qint64 maxBytes = 0; // the reader's limit: a larger file is refused unread
    QString title;       // the progress dialog's title
};

enum class ReadOutcome {
    Read,      // `bytes` holds the whole file
    Refused,   // not read: `error` says why in Chinese
    Cancelled, // the user cancelled: nothing was taken
};

class FileReading
{
public:
    virtual ~FileReading() = default;
    virtual ReadOutcome read(QWidget* parent, const ReadRequest& request, QByteArray* bytes,
                             QString* error) = 0;

    static FileReading& instance();
};

// How long a read may take before its progress dialog is shown.
constexpr int ReadDialogDelayMs = 400;

// What the real service is built on: runs `work` on a thread of its own while the window stays
// painted; after `delayMs` the progress dialog (platform/ProgressDialog) offers 取消. Returns true
// once `work` has finished, false as soon as the user cancels: then `stop` is set for `work`,
// which may still be running (a read the system holds up) but whose results nobody takes. `work`
// must keep what it writes alive itself (shared ownership), as it may outlive this call.
bool RunCancellable(QWidget* parent, const QString& title, const QString& label,
                    std::function<void(const std::atomic_bool& stop)> work, int delayMs = ReadDialogDelayMs);

} // namespace vantrel::platform
