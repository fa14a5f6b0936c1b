/*
 * Runs pieces of work one at a time from a queue, each on a new QThread; when a thread finishes,
 * its follow-up runs on the worker's thread and the next piece starts, and idle() is emitted once
 * the queue is empty. runAndWait waits behind a busy dialog in a local event loop. The destructor
 * drops the queued pieces, calls the stops and waits for the running thread.
 */
#include "backup/BackupWorker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

namespace vantrel
{

BackupWorker::BackupWorker(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("backupWorker"));
}

BackupWorker::~BackupWorker()
{
    m_queue.clear();
    for (const Stop& stop : m_stops)
        stop();
    if (m_running) {
        // Disconnected first, so the finished handler cannot run on a worker being destroyed.
        m_running->disconnect(this);
        m_running->wait();
        delete m_running;
    }
}

void BackupWorker::run(Work work, FollowUp followUp)
{
    m_queue.enqueue({std::move(work), std::move(followUp)});
    if (!m_running)
        startNext();
}

void BackupWorker::startNext()
{
    if (m_queue.isEmpty()) {
        emit idle();
        return;
    }
    Piece piece = m_queue.dequeue();
    m_running = QThread::create(std::move(piece.work));
    // m_running is cleared before the follow-up, so a run() from inside it starts its piece at
    // once and the check after it skips startNext.
    connect(m_running, &QThread::finished, this, [this, followUp = std::move(piece.followUp)] {
        m_running->deleteLater();
        m_running = nullptr;
        if (followUp)
            followUp();
        if (!m_running)
            startNext();
    });
    m_running->start();
}

void BackupWorker::runAndWait(QWidget* parent, const QString& label, Work work)
{
    QProgressDialog busy(label, QString(), 0, 0, parent);
    busy.setWindowTitle(QStringLiteral("提示"));
    busy.setWindowModality(Qt::WindowModal);
    busy.setMinimumDuration(0);
    busy.show();
    QEventLoop loop;
    bool done = false;
    run(std::move(work), [&loop, &done] {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool BackupWorker::waitUntilIdle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (isBusy()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace vantrel
