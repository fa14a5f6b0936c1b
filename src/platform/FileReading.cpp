#include "platform/FileReading.h"

#include "platform/ProgressDialog.h"
#include "platform/SafeFiles.h"
#include "platform/Service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>
#include <thread>

namespace vantrel::platform
{
namespace
{

// How often the window's thread looks whether the work is done or cancelled.
constexpr int PollMs = 20;

struct Job {
    std::atomic_bool stop = false;
    std::atomic_bool done = false;
};

struct ReadResult {
    bool ok = false;
    QByteArray bytes;
    QString error;
};

class ThreadedFileReading final : public FileReading
{
public:
    ReadOutcome read(QWidget* parent, const ReadRequest& request, QByteArray* bytes, QString* error) override
    {
        auto result = std::make_shared<ReadResult>();
        const QString label = QStringLiteral("正在读取 %1 …").arg(QDir::toNativeSeparators(request.path));
        const bool finished =
            RunCancellable(parent, request.title, label, [result, request](const std::atomic_bool& stop) {
                result->ok =
                    ReadRegularFile(request.path, request.maxBytes, &result->bytes, &result->error, &stop);
            });
        if (!finished)
            return ReadOutcome::Cancelled;
        if (!result->ok) {
            if (error)
                *error = result->error;
            return ReadOutcome::Refused;
        }
        *bytes = std::move(result->bytes);
        return ReadOutcome::Read;
    }
};

} // namespace

bool RunCancellable(QWidget* parent, const QString& title, const QString& label,
                    std::function<void(const std::atomic_bool& stop)> work, int delayMs)
{
    auto job = std::make_shared<Job>();
    // Detached: a read the system holds up (a hung network share) must not hold up the program.
    std::thread([job, work = std::move(work)] {
        work(job->stop);
        job->done.store(true);
    }).detach();

    QEventLoop loop;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    ProgressDialog& progress = ProgressDialog::instance();
    bool shown = false;
    bool cancelled = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (job->done.load()) {
            loop.quit();
            return;
        }
        if (!shown && waited.elapsed() >= delayMs) {
            progress.open(parent, title, label);
            shown = true;
            loop.quit(); // waits again, now taking the dialog's clicks
            return;
        }
        // A busy bar: how long a slow medium takes is unknown.
        if (shown && !progress.advance(0, 0)) {
            cancelled = true;
            job->stop.store(true);
            loop.quit();
        }
    });
    poll.start(PollMs);
    // Until the dialog shows, keys and clicks wait for the read to end; the dialog is modal, so
    // once it shows only its 取消 takes them.
    while (!job->done.load() && !cancelled)
        loop.exec(shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (shown)
        progress.close();
    return !cancelled && job->done.load();
}

FileReading& FileReading::instance()
{
    static ThreadedFileReading real;
    return Replacement<FileReading>::current ? *Replacement<FileReading>::current : real;
}

} // namespace vantrel::platform
