/*
 * Turns a shared ExportTicket into Qt signals on the thread that owns the job, and also lets a
 * caller block on the same ticket with wait(). The worker's listener only queues deliver() onto
 * this object's thread. deliver() acknowledges the news before it reads a snapshot, so a change
 * that lands after the read brings a fresh listener call rather than being lost.
 */
#include "speech/export_job.h"

#include "speech/export_ticket.h"

#include <QMetaObject>

namespace speech {

ExportJob::ExportJob(std::shared_ptr<ExportTicket> ticket, QObject *parent)
    : QObject(parent)
    , m_ticket(std::move(ticket))
{
    // The listener runs on the worker; it only posts to this object's
    // thread, and it is removed before this object goes away.
    m_ticket->setListener([this] { QMetaObject::invokeMethod(this, &ExportJob::deliver, Qt::QueuedConnection); });
}

ExportJob::~ExportJob()
{
    m_ticket->setListener({});
    m_ticket->cancel();
}

void ExportJob::cancel() { m_ticket->cancel(); }

bool ExportJob::cancelRequested() const { return m_ticket->cancelled(); }

bool ExportJob::isFinished() const { return m_ticket->snapshot().done; }

bool ExportJob::succeeded() const
{
    const auto s = m_ticket->snapshot();
    return s.done && s.ok;
}

double ExportJob::progress() const { return m_ticket->snapshot().share; }

QString ExportJob::errorString() const { return m_ticket->snapshot().error; }

void ExportJob::deliver()
{
    m_ticket->newsTaken();
    const auto s = m_ticket->snapshot();
    // Only growth is signalled, and finished() is emitted once, however many queued deliver()
    // calls pile up.
    if (s.share > m_shownShare) {
        m_shownShare = s.share;
        emit progressChanged(s.share);
    }
    if (s.done && !m_finishedShown) {
        m_finishedShown = true;
        emit finished(s.ok);
    }
}

bool ExportJob::wait(const ExportProgress &progress)
{
    using namespace std::chrono_literals;
    // Each turn reads the state, hands the share to `progress`, then sleeps until the ticket
    // changes or 50 ms pass; a finished ticket returns before `progress` is called again.
    for (;;) {
        const auto s = m_ticket->snapshot();
        if (s.done)
            return s.ok;
        if (progress && !m_ticket->cancelled() && !progress(s.share))
            m_ticket->cancel();
        m_ticket->waitForChange(50ms);
    }
}

} // namespace speech
