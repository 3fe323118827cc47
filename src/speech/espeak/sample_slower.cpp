/*
 * Feeds speech through a libsonic stream. write() passes it in at most kBlock samples at a time
 * and, after each one, hands the sink whatever libsonic has ready; finish() flushes the stream and
 * hands on the rest. Once the stream could not be made, libsonic refuses input or the sink returns
 * false, m_stopped stays set and each later call returns false.
 */
#include "speech/espeak/sample_slower.h"

#include <sonic.h>

#include <algorithm>

namespace speech {
namespace {

// Samples handed to libsonic, and taken from it, at a time.
constexpr int kBlock = 4096;

} // namespace

SampleSlower::SampleSlower(int sampleRate, double speed, SampleSink sink)
    : m_stream(sonicCreateStream(sampleRate, 1))
    , m_sink(std::move(sink))
    , m_block(kBlock)
{
    if (m_stream)
        sonicSetSpeed(m_stream, static_cast<float>(speed));
    // Without a stream the slower is stopped from the start, so no call touches a null stream.
    m_stopped = !m_stream;
}

SampleSlower::~SampleSlower()
{
    if (m_stream)
        sonicDestroyStream(m_stream);
}

bool SampleSlower::write(const std::int16_t *samples, std::size_t count)
{
    while (count > 0 && !m_stopped) {
        const int n = static_cast<int>(std::min<std::size_t>(count, kBlock));
        // libsonic copies what it is given; the pointer is only read.
        if (!sonicWriteShortToStream(m_stream, const_cast<short *>(samples), n))
            m_stopped = true;
        else
            passOn();
        samples += n;
        count -= static_cast<std::size_t>(n);
    }
    return !m_stopped;
}

bool SampleSlower::finish()
{
    if (!m_stopped && !sonicFlushStream(m_stream))
        m_stopped = true;
    return passOn();
}

bool SampleSlower::passOn()
{
    while (!m_stopped) {
        const int n = sonicReadShortFromStream(m_stream, m_block.data(), kBlock);
        // Zero means nothing more is ready for now.
        if (n <= 0)
            break;
        if (!m_sink(m_block.data(), static_cast<std::size_t>(n)))
            m_stopped = true;
    }
    return !m_stopped;
}

} // namespace speech
