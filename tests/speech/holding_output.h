#pragma once

#include "speech/espeak/playback_output.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// What the fake outputs of the worker tests share: a hold that stops what
// they take until it is released, a finish that waits while held, and what
// was taken counting as heard at once.
class HoldingOutput : public speech::PlaybackOutput {
public:
    bool finish(const speech::CancelCheck &cancelled) override
    {
        std::unique_lock lock(m_mutex);
        while (m_held) {
            if (cancelled())
                return false;
            m_changed.wait_for(lock, std::chrono::milliseconds(5));
        }
        return true;
    }
    void hold() override
    {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release() override
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    // Asked from within `cancelled`, with the lock held.
    std::uint64_t heardSamples() override { return m_taken; }
    void interrupt() override { m_changed.notify_all(); }

protected:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false; // guarded by m_mutex
    std::atomic<std::uint64_t> m_taken{0};
};
