#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

struct pa_context;
struct pa_threaded_mainloop;

namespace speech {

// A connection to the PulseAudio server on a threaded main loop of its own.
// Callbacks run on that loop's thread; every other use of the context, and
// of streams on it, happens between lock() and unlock(). Never autospawns a
// server, and never waits longer than it is told.
class PulseConnection {
public:
    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection &) = delete;
    PulseConnection &operator=(const PulseConnection &) = delete;

    // Lock held. True when connected now or within `timeout`; an attempt
    // that takes longer is given up.
    bool ensureConnected(std::chrono::milliseconds timeout, QString *error);
    // Lock held. Sets an attempt going, unless one is on its way or done,
    // and returns without waiting for the server; false when it cannot even
    // start (no event loop, no server to try).
    bool startConnecting(QString *error);
    // Lock held. Whether the context is (still) ready.
    bool isConnected() const;
    // Lock held. Whether an attempt is on its way: neither ready nor failed.
    bool isConnecting() const;
    // Lock held. When the present attempt (or the connection it made) began.
    std::chrono::steady_clock::time_point attemptStarted() const { return m_attemptStarted; }
    // Lock held. Drops the context, e.g. after the server went away.
    void disconnect();
    // Lock held. Called, on the loop thread, when the context fails.
    void setFailureHandler(std::function<void()> handler) { m_onFailure = std::move(handler); }
    // Lock held. Called, on the loop thread, when the context becomes ready.
    void setReadyHandler(std::function<void()> handler) { m_onReady = std::move(handler); }

    pa_context *context() const { return m_context; }
    pa_threaded_mainloop *loop() const { return m_loop; }

    void lock();
    void unlock();
    // Wakes every thread in wait().
    void signal();
    // Lock held. Sleeps until signal() or `deadline`; true unless the
    // deadline passed.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    // Lock held. Sleeps until the context's state changes or `deadline`;
    // true unless the deadline passed. The deadline is kept by the waiting
    // thread itself, so it holds even while the loop thread is slow to run.
    bool waitForStateChange(std::chrono::steady_clock::time_point deadline);

    class Locker {
    public:
        explicit Locker(PulseConnection &c)
            : m_c(c)
        {
            m_c.lock();
        }
        ~Locker() { m_c.unlock(); }
        Locker(const Locker &) = delete;
        Locker &operator=(const Locker &) = delete;

    private:
        PulseConnection &m_c;
    };

private:
    static void onContextState(pa_context *c, void *self);
    // Drops the context and tells why; always false.
    bool giveUp(const QString &why, QString *error);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    std::function<void()> m_onFailure;
    std::function<void()> m_onReady;
    std::chrono::steady_clock::time_point m_attemptStarted;
    // Counts the context's state changes, for waitForStateChange(); taken
    // after the loop's lock, never before it.
    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    std::uint64_t m_stateChanges = 0;
};

} // namespace speech
