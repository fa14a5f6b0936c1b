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
    QThread* m_running = nullptr;
};

} // namespace vantrel
