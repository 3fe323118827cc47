/*
 * Times when sound is heard on a PulseAudio monitor source. start() opens a 16-bit stereo
 * recording stream and starts a thread that reads it block by block. For each block the thread
 * takes the peak sample and, under the mutex, notes the arrival time of every block louder than
 * kLoudPeak. The waiting and lookup methods search that list of times from the caller's thread.
 * The destructor stops and joins the thread before freeing the stream.
 */
#include "monitor_probe.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kRate = 44100;
// 441 frames: 10 ms at 44.1 kHz.
constexpr int kBlockFrames = kRate / 100;
constexpr int kLoudPeak = 300;
} // namespace

MonitorProbe::~MonitorProbe()
{
    // The thread checks the flag only between reads, so joining waits for the read in progress to
    // return.
    m_quit = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_pa)
        pa_simple_free(m_pa);
}

bool MonitorProbe::start(const std::string &source, std::string *error)
{
    const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 2};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // Bytes per fragment: 441 stereo 16-bit frames are 1764 bytes, one block.
    attr.fragsize = kBlockFrames * 4;
    int err = 0;
    m_pa = pa_simple_new(nullptr, "speech benchmark", PA_STREAM_RECORD,
                         source.empty() ? "@DEFAULT_MONITOR@" : source.c_str(), "monitor", &format, nullptr, &attr,
                         &err);
    if (!m_pa) {
        *error = pa_strerror(err);
        return false;
    }
    m_thread = std::thread([this] { run(); });
    return true;
}

void MonitorProbe::run()
{
    std::vector<std::int16_t> block(kBlockFrames * 2);
    while (!m_quit) {
        int err = 0;
        // A failed read ends the thread; the loud times already noted stay for the waiters.
        if (pa_simple_read(m_pa, block.data(), block.size() * 2, &err) < 0)
            return;
        const auto now = Clock::now();
        int peak = 0;
        for (std::int16_t s : block)
            peak = std::max(peak, std::abs(int(s)));
        std::lock_guard lock(m_mutex);
        m_lastBlock = now;
        if (peak > kLoudPeak)
            m_loud.push_back(now);
    }
}

std::optional<double> MonitorProbe::waitForSound(Clock::time_point since, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        {
            std::lock_guard lock(m_mutex);
            // Times are appended in arrival order, so the list is sorted and upper_bound finds the
            // first loud block strictly after since.
            const auto it = std::upper_bound(m_loud.begin(), m_loud.end(), since);
            if (it != m_loud.end())
                return std::chrono::duration<double>(*it - since).count();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

double MonitorProbe::lastSound(Clock::time_point since, Clock::time_point until)
{
    std::lock_guard lock(m_mutex);
    const auto it = std::upper_bound(m_loud.begin(), m_loud.end(), until);
    if (it == m_loud.begin() || *std::prev(it) <= since)
        return 0;
    return std::chrono::duration<double>(*std::prev(it) - since).count();
}

void MonitorProbe::waitForSilence(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        {
            std::lock_guard lock(m_mutex);
            if (m_loud.empty() || Clock::now() - m_loud.back() > quiet)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
