/*
 * Turns a shared RenderTicket into Qt signals on the thread that owns the job, while wait() lets a
 * caller block on the same ticket. The worker's listener only queues deliver() onto this object's
 * thread. deliver() clears the pending flag before it takes its snapshot, so a change arriving
 * afterwards triggers another queued call instead of being dropped.
 */
#include "speech/render_job.h"

#include "speech/render_ticket.h"

#include <QMetaObject>

namespace speech {

RenderJob::RenderJob(std::shared_ptr<RenderTicket> ticket, QObject *parent)
    : QObject(parent)
    , m_ticket(std::move(ticket))
{
    // The listener runs on the worker; it only posts to this object's
    // thread, and it is removed before this object goes away.
    m_ticket->setListener([this] { QMetaObject::invokeMethod(this, &RenderJob::deliver, Qt::QueuedConnection); });
}

RenderJob::~RenderJob()
{
    m_ticket->setListener({});
    m_ticket->cancel();
}

void RenderJob::cancel() { m_ticket->cancel(); }

bool RenderJob::cancelRequested() const { return m_ticket->cancelled(); }

bool RenderJob::isFinished() const { return m_ticket->snapshot().done; }

bool RenderJob::succeeded() const
{
    const auto s = m_ticket->snapshot();
    return s.done && s.ok;
}

double RenderJob::progress() const { return m_ticket->snapshot().share; }

QString RenderJob::errorString() const { return m_ticket->snapshot().error; }

void RenderJob::deliver()
{
    m_ticket->newsTaken();
    const auto s = m_ticket->snapshot();
    // Signals only a grown share, and finished() once at most, however many queued calls arrive.
    if (s.share > m_shownShare) {
        m_shownShare = s.share;
        emit progressChanged(s.share);
    }
    if (s.done && !m_finishedShown) {
        m_finishedShown = true;
        emit finished(s.ok);
    }
}

bool RenderJob::wait(const RenderProgress &progress)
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
