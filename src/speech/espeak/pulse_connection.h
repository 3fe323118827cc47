#pragma once

#include <QString>

#include <chrono>
#include <functional>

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

    // Lock held. True when connected now or within `timeout`.
    bool ensureConnected(std::chrono::milliseconds timeout, QString *error);
    // Lock held. Whether the context is (still) ready.
    bool isConnected() const;
    // Lock held. Drops the context, e.g. after the server went away.
    void disconnect();
    // Lock held. Called, on the loop thread, when the context fails.
    void setFailureHandler(std::function<void()> handler) { m_onFailure = std::move(handler); }

    pa_context *context() const { return m_context; }
    pa_threaded_mainloop *loop() const { return m_loop; }

    void lock();
    void unlock();
    // Wakes every thread in wait().
    void signal();
    // Lock held. Sleeps until signal() or `deadline`; true unless the
    // deadline passed.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);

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

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    std::function<void()> m_onFailure;
};

} // namespace speech
