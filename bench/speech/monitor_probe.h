#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct pa_simple;

// Listens to a sink's monitor in 10 ms blocks and notes when each block
// came in and how loud it was, to time when speech is first heard.
class MonitorProbe {
public:
    using Clock = std::chrono::steady_clock;

    ~MonitorProbe();
    // `source`: a monitor source name, empty for the default sink's monitor.
    bool start(const std::string &source, std::string *error);
    // Seconds from `since` to the first loud block heard after it.
    std::optional<double> waitForSound(Clock::time_point since, std::chrono::milliseconds timeout);
    // Seconds from `since` to the last loud block heard up to `until`; 0
    // when none came after `since`.
    double lastSound(Clock::time_point since, Clock::time_point until);
    // Waits until `quiet` passed without a loud block.
    void waitForSilence(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

private:
    void run();

    pa_simple *m_pa = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_loud; // arrival of each loud block
    Clock::time_point m_lastBlock;
};
