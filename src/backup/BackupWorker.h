#pragma once

#include <QObject>
#include <QQueue>
#include <functional>

class QThread;
class QWidget;

namespace vantrel
{

// Runs backup work on a thread of its own, one piece after another, so that the window and
// changes are never held up by a copy or a check. Work must not touch widgets or the program's
// connection: it opens connections of its own. The follow-up of each piece runs on this
// object's thread once the work is done.
class BackupWorker : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<void()>;
    using FollowUp = std::function<void()>;

    explicit BackupWorker(QObject* parent);
    // Waits for running work; follow-ups of work not yet done are dropped.
    ~BackupWorker() override;

    void run(Work work, FollowUp followUp = {});
    // Runs `work` behind any queued work while a modal busy indicator with `label` is shown over
    // `parent`, and returns when it is done.
    void runAndWait(QWidget* parent, const QString& label, Work work);

    // Called when the worker goes, before it waits for running work: cuts short work that need
    // not finish (a check whose result nobody will read).
    using Stop = std::function<void()>;
    void onStop(Stop stop) { m_stops.append(std::move(stop)); }

    bool isBusy() const { return m_running != nullptr || !m_queue.isEmpty(); }
    // Handles events until no work is left; false when `timeoutMs` passed first.
    bool waitUntilIdle(int timeoutMs);

signals:
    void idle();

private:
    void startNext();

    struct Piece {
        Work work;
        FollowUp followUp;
    };
    QQueue<Piece> m_queue;
    QList<Stop> m_stops;
    QThread* m_running = nullptr;
};

} // namespace vantrel
