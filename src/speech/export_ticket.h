#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace speech {

// The state of one export to a file, shared between the worker that does it
// and the ExportJob that shows it: progress, outcome and a cancel flag.
class ExportTicket {
public:
    struct Snapshot {
        double share = 0;
        bool done = false;
        bool ok = false;
        QString error;
    };

    // Worker side.
    void report(double share);
    void complete(bool ok, const QString &error = {});
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // Owner side.
    void cancel() { m_cancelled = true; }
    Snapshot snapshot() const;
    // Waits until something changed or `timeout` passed.
    void waitForChange(std::chrono::milliseconds timeout);
    // Called from the worker, lock held, when there is news; while one call
    // is not yet acknowledged by newsTaken() no further call is made, so a
    // fast export does not flood the owner with notifications.
    void setListener(std::function<void()> listener);
    void newsTaken();

private:
    void notifyLocked();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Snapshot m_state;
    unsigned m_version = 0;
    std::function<void()> m_listener;
    bool m_newsPending = false;
    std::atomic<bool> m_cancelled{false};
};

} // namespace speech
