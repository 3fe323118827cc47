#pragma once

#include "speech/espeak/playback_output.h"
#include "speech/espeak/pulse_connection.h"
#include "speech/espeak/speech_stream_share.h"

#include <chrono>
#include <cstdint>
#include <memory>

struct pa_stream;

namespace speech {

// The program's speech stream on the PulseAudio server: stereo, so the
// system-volume component can set the two sides apart, with a short target
// latency so a stop is heard at once. Connects when speech begins and again
// after the server went away.
class PulseOutput final : public PlaybackOutput {
public:
    explicit PulseOutput(std::shared_ptr<SpeechStreamShare> share);
    ~PulseOutput() override;

    bool begin(int sampleRate, QString *error) override;
    std::size_t write(const std::int16_t *samples, std::size_t count, const CancelCheck &cancelled) override;
    bool finish(const CancelCheck &cancelled) override;
    void silence() override;
    void hold() override;
    void release() override;
    std::uint64_t heardSamples() override;
    void interrupt() override;

private:
    bool createStream(int sampleRate, QString *error);
    void dropStream();
    bool streamReady() const;
    // Corks or uncorks the stream as the hold and idling ask.
    void applyCork();
    // Waits for the loop thread, at most until `deadline` and never longer
    // than the check interval; false once the deadline passed.
    bool waitAWhile(std::chrono::steady_clock::time_point deadline);
    static void onStreamEvent(pa_stream *, void *self);
    static void onStreamRequest(pa_stream *, std::size_t, void *self);

    // Outlives the connection, whose callbacks reach it.
    std::shared_ptr<SpeechStreamShare> m_share;
    PulseConnection m_connection;
    pa_stream *m_stream = nullptr;
    int m_sampleRate = 0;
    bool m_corked = false;
    // Held by hold(); idle after finish() or silence() until begin().
    bool m_held = false;
    bool m_idle = false;
    // Samples write() took, and those of streams dropped since (heard or
    // gone, either way behind us); the most heard so far.
    std::uint64_t m_written = 0;
    std::uint64_t m_streamBase = 0;
    std::uint64_t m_heard = 0;
};

} // namespace speech
