/*
 * Guards one export's state with a mutex: the worker writes through report() and complete(), and
 * the owner reads with snapshot() or blocks in waitForChange(). Each change bumps a version
 * counter and wakes every waiter. The listener is called only when no earlier call still waits to
 * be acknowledged by newsTaken().
 */
#include "speech/export_ticket.h"

namespace speech {

void ExportTicket::notifyLocked()
{
    ++m_version;
    m_changed.notify_all();
    if (m_listener && !m_newsPending) {
        m_newsPending = true;
        m_listener();
    }
}

void ExportTicket::report(double share)
{
    std::lock_guard lock(m_mutex);
    // Progress never goes backwards and nothing changes after completion; report(0.3) after 0.5 is
    // ignored.
    if (m_state.done || share <= m_state.share)
        return;
    m_state.share = share;
    notifyLocked();
}

void ExportTicket::complete(bool ok, const QString &error)
{
    std::lock_guard lock(m_mutex);
    if (m_state.done)
        return;
    m_state.done = true;
    m_state.ok = ok;
    m_state.error = error;
    // A success reads as complete; a failure keeps the share it had reached.
    if (ok)
        m_state.share = 1.0;
    notifyLocked();
}

ExportTicket::Snapshot ExportTicket::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void ExportTicket::waitForChange(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Only a change made after this point ends the wait early; otherwise it returns once the
    // timeout has passed.
    const unsigned seen = m_version;
    m_changed.wait_for(lock, timeout, [&] { return m_version != seen; });
}

void ExportTicket::setListener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
    m_newsPending = false;
    // A listener set after progress or completion is told at once, so news from before it was set
    // still reaches the owner.
    if (m_listener && (m_state.done || m_state.share > 0)) {
        m_newsPending = true;
        m_listener();
    }
}

void ExportTicket::newsTaken()
{
    std::lock_guard lock(m_mutex);
    m_newsPending = false;
}

} // namespace speech
