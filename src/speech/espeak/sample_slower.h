#pragma once

#include "speech/espeak/synthesizer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct sonicStreamStruct;

namespace speech {

// Slows mono 16-bit speech down without lowering its pitch (libsonic), for
// the speeds below what the synthesiser reaches itself. One slower serves one
// run of speech: it holds back a few milliseconds of it, and finish() lets
// the rest out. The same samples give the same slowed samples however they
// are split into blocks, so speech synthesised again from its start can skip
// what was heard already.
class SampleSlower {
public:
    // `speed` below 1: 0.5 makes speech last twice as long.
    SampleSlower(int sampleRate, double speed, SampleSink sink);
    ~SampleSlower();
    SampleSlower(const SampleSlower &) = delete;
    SampleSlower &operator=(const SampleSlower &) = delete;

    // Takes the next block and passes on what is ready of it; false once the
    // sink returned false (or the slower could not start).
    bool write(const std::int16_t *samples, std::size_t count);
    // Passes on what is still held back, at the end of the speech.
    bool finish();

private:
    bool passOn();

    sonicStreamStruct *m_stream = nullptr;
    SampleSink m_sink;
    std::vector<std::int16_t> m_block;
    bool m_stopped = false;
};

} // namespace speech
