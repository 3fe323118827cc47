/*
 * Owns a PulseAudio threaded main loop and one context that connects to the sound server through
 * it. The loop runs on its own thread from construction. The context's state callback reports each
 * change to m_onReady or m_onFailure, counts it and wakes both kinds of waiter: waitUntil(), which
 * sleeps in the loop's own wait, and waitForStateChange(), which sleeps on a condition variable.
 * Both waits expect the caller to hold the loop lock. startConnecting() only begins an attempt;
 * ensureConnected() begins a fresh one and waits for it until a deadline. With no loop, each step
 * fails or does nothing.
 */
#include "speech/espeak/pulse_connection.h"

#include "speech/espeak/stream_identity.h"

#include <pulse/pulseaudio.h>

namespace speech {
namespace {

struct Alarm {
    pa_threaded_mainloop *loop;
    bool rang = false;
};

void ring(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *userdata)
{
    auto *alarm = static_cast<Alarm *>(userdata);
    alarm->rang = true;
    pa_threaded_mainloop_signal(alarm->loop, 0);
}

} // namespace

PulseConnection::PulseConnection()
{
    m_loop = pa_threaded_mainloop_new();
    // If the loop cannot start it is freed, and a null m_loop then makes every other method fail
    // or do nothing.
    if (m_loop && pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

PulseConnection::~PulseConnection()
{
    if (!m_loop)
        return;
    lock();
    disconnect();
    unlock();
    // Unlocks first: stopping waits for the loop's thread, which may need the lock to finish.
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseConnection::lock()
{
    if (m_loop)
        pa_threaded_mainloop_lock(m_loop);
}

void PulseConnection::unlock()
{
    if (m_loop)
        pa_threaded_mainloop_unlock(m_loop);
}

void PulseConnection::signal()
{
    if (m_loop)
        pa_threaded_mainloop_signal(m_loop, 0);
}

bool PulseConnection::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    const auto left = duration_cast<microseconds>(deadline - steady_clock::now());
    if (left.count() <= 0 || !m_loop)
        return false;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    Alarm alarm{m_loop};
    struct timeval when;
    // The loop's timers use wall-clock time, so the steady-clock time still left is added to now.
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(left.count()));
    pa_time_event *event = api->time_new(api, &when, ring, &alarm);
    // The wait gives up the loop lock and wakes at any signal: this alarm, a context state change,
    // or any other signal on the loop.
    pa_threaded_mainloop_wait(m_loop);
    api->time_free(event);
    // True means something other than the alarm woke the wait. False means the deadline passed, or
    // had already passed when the call began.
    return !alarm.rang;
}

bool PulseConnection::waitForStateChange(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock state(m_stateMutex);
    // The count is read before the loop is unlocked, so a change made just after unlock() is still
    // seen as a change.
    const std::uint64_t seen = m_stateChanges;
    unlock();
    const bool changed = m_stateChanged.wait_until(state, deadline, [&] { return m_stateChanges != seen; });
    // The state mutex is dropped before relocking the loop. The callback takes it while holding
    // the loop lock, so holding both here in the other order could deadlock.
    state.unlock();
    lock();
    return changed;
}

bool PulseConnection::isConnected() const { return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY; }

bool PulseConnection::isConnecting() const
{
    if (!m_context)
        return false;
    const pa_context_state_t state = pa_context_get_state(m_context);
    return state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state);
}

void PulseConnection::disconnect()
{
    if (!m_context)
        return;
    // The callback is cleared first so that the TERMINATED state produced by disconnecting never
    // reaches onContextState or m_onFailure.
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseConnection::onContextState(pa_context *c, void *self)
{
    auto *conn = static_cast<PulseConnection *>(self);
    const pa_context_state_t state = pa_context_get_state(c);
    if ((state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) && conn->m_onFailure)
        conn->m_onFailure();
    if (state == PA_CONTEXT_READY && conn->m_onReady)
        conn->m_onReady();
    {
        std::lock_guard counting(conn->m_stateMutex);
        ++conn->m_stateChanges;
    }
    // Wakes waitForStateChange() through the condition variable and waitUntil() through the loop's
    // signal.
    conn->m_stateChanged.notify_all();
    conn->signal();
}

bool PulseConnection::giveUp(const QString &why, QString *error)
{
    if (error)
        *error = why;
    disconnect();
    return false;
}

bool PulseConnection::startConnecting(QString *error)
{
    auto fail = [&](const QString &why) { return giveUp(why, error); };
    if (!m_loop)
        return fail(QStringLiteral("无法连接声音服务器：PulseAudio 的事件循环没有启动"));
    // An attempt already under way is left to run; only a failed or ended context is replaced.
    if (isConnected() || isConnecting())
        return true;
    disconnect();

    m_attemptStarted = std::chrono::steady_clock::now();
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, kApplicationName);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, kApplicationId);
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), kApplicationName, props);
    pa_proplist_free(props);
    if (!m_context)
        return fail(QStringLiteral("无法连接声音服务器：PulseAudio 连接建立失败"));
    pa_context_set_state_callback(m_context, onContextState, this);
    // NOAUTOSPAWN: a server that is not running is not started, and the attempt fails instead.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return fail(
            QStringLiteral("找不到声音服务器：%1").arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
    // True means the attempt has begun; the outcome arrives later through onContextState.
    return true;
}

bool PulseConnection::ensureConnected(std::chrono::milliseconds timeout, QString *error)
{
    if (isConnected())
        return true;
    // A fresh attempt, so the whole of `timeout` is the server's.
    disconnect();
    if (!startConnecting(error))
        return false;
    auto fail = [&](const QString &why) { return giveUp(why, error); };
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state))
            return fail(QStringLiteral("找不到声音服务器：%1")
                            .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
        // waitUntil() returns after any signal, so the loop checks the state again. Only a wait
        // that reached the deadline without READY fails. For example, with a 2000 ms timeout and a
        // server answering at 300 ms, the state callback wakes the wait and the next pass returns
        // true.
        if (!waitUntil(deadline) && pa_context_get_state(m_context) != PA_CONTEXT_READY)
            return fail(QStringLiteral("声音服务器没有应答"));
    }
}

} // namespace speech
