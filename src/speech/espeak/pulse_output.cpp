/*
 * Plays mono speech through a stereo PulseAudio stream, writing each sample to both channels, and
 * counts how many samples have been heard. Every public method holds the connection's lock.
 * begin() connects and makes or reuses a stream. write() fills the server's buffer and waits on
 * the loop thread's signal while it is full. finish() drains, and silence() flushes. A hold and
 * idling together decide the cork, and the shared SpeechStreamShare holds the stream index from
 * READY until the stream is dropped.
 */
#include "speech/espeak/pulse_output.h"

#include "speech/espeak/pulse_volume.h"
#include "speech/espeak/stream_identity.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace speech {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Bounds both the server connection in begin() and the stream's CREATING wait in createStream().
constexpr auto kConnectTimeout = 1500ms;
// What the server holds ahead of the speaker; a stop drops at most this.
constexpr pa_usec_t kTargetLatency = 150 * PA_USEC_PER_MSEC;
constexpr auto kCheckInterval = std::chrono::milliseconds(PlaybackOutput::kCheckIntervalMs);
// One frame is a left/right pair of 16-bit samples, 4 bytes; write() counts its mono samples as
// frames.
constexpr std::size_t kFrameBytes = 2 * sizeof(std::int16_t);

// Releases an operation whose result nobody waits for; a call that failed gave null, which is
// skipped.
void forget(pa_operation *op)
{
    if (op)
        pa_operation_unref(op);
}

// Ends the own-change window opened in createStream(), so the mixer's reports about the stream
// count as news again.
void volumeApplied(pa_context *, int, void *share) { static_cast<SpeechStreamShare *>(share)->endOwnChange(); }

} // namespace

PulseOutput::PulseOutput(std::shared_ptr<SpeechStreamShare> share)
    : m_share(std::move(share))
{}

PulseOutput::~PulseOutput()
{
    PulseConnection::Locker lock(m_connection);
    dropStream();
}

// Stream callbacks only wake waiters; the waiting thread, under the lock, looks again at what
// changed.
void PulseOutput::onStreamEvent(pa_stream *, void *self) { static_cast<PulseOutput *>(self)->m_connection.signal(); }

void PulseOutput::onStreamRequest(pa_stream *, std::size_t, void *self)
{
    static_cast<PulseOutput *>(self)->m_connection.signal();
}

bool PulseOutput::streamReady() const
{
    // A ready stream on a connection that is no longer ready counts as lost, like a failed stream.
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY && m_connection.isConnected();
}

void PulseOutput::dropStream()
{
    if (!m_stream)
        return;
    // Taken away first, so volume changes no longer go to this index.
    m_share->withdrawStream(pa_stream_get_index(m_stream));
    // A new stream's time starts at zero, so heardSamples() adds it to this base: 48000 samples
    // written, then 0.5 s heard on a new 24000 Hz stream, gives 60000.
    m_streamBase = m_written;
    // Callbacks are cleared before the unref, so none reaches this object once the stream is
    // dropped.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

bool PulseOutput::createStream(int sampleRate, QString *error)
{
    // Stereo at the engine's rate, so the two sides' volumes can be set apart; write() fills both
    // channels.
    const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(sampleRate), 2};
    pa_channel_map map;
    pa_channel_map_init_stereo(&map);
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_NAME, kSpeechMediaName);
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, kApplicationName);
    m_stream = pa_stream_new_with_proplist(m_connection.context(), kSpeechMediaName, &format, &map, props);
    pa_proplist_free(props);
    if (!m_stream) {
        *error = QStringLiteral("声音服务器无法播放：建立声音流失败");
        return false;
    }
    pa_stream_set_state_callback(m_stream, onStreamEvent, this);
    pa_stream_set_write_callback(m_stream, onStreamRequest, this);

    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    // Only the target length is set, 150 ms worth of bytes (at 22050 Hz, 13230); -1 leaves the
    // rest to the server.
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatency, &format));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // A stream starts with the volume the program last set or was told of.
    SpeechStreamShare &share = *m_share;
    const StereoVolume startVolume = share.volume();
    const pa_cvolume volume = toCVolume(startVolume);
    // Timing kept up to date and interpolated between updates, so that
    // heardSamples() knows which sample is being heard at any moment.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING
                                                      | PA_STREAM_AUTO_TIMING_UPDATE
                                                      | (m_held ? PA_STREAM_START_CORKED : 0));
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, &volume, nullptr) < 0) {
        *error = QStringLiteral("声音服务器无法播放：接通声音流失败");
        dropStream();
        return false;
    }
    const auto deadline = Clock::now() + kConnectTimeout;
    while (pa_stream_get_state(m_stream) == PA_STREAM_CREATING) {
        // Wakes on onStreamEvent's signal; leaves only once the state changed or the deadline
        // passed.
        if (!m_connection.waitUntil(deadline) && Clock::now() >= deadline)
            break;
    }
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        *error = QStringLiteral("声音服务器拒绝播放朗读的声音");
        dropStream();
        return false;
    }
    m_sampleRate = sampleRate;
    // Matches PA_STREAM_START_CORKED above, so applyCork() knows the stream's real state.
    m_corked = m_held;
    const std::uint32_t index = pa_stream_get_index(m_stream);
    share.publishStream(index);
    // The volume may have been set while the stream was on its way.
    const StereoVolume now = share.volume();
    if (!(now == startVolume)) {
        const pa_cvolume v = toCVolume(now);
        // Marked before the request, so reports between the request and volumeApplied() are not
        // taken as news; a request that could not be made ends the mark at once.
        share.beginOwnChange();
        pa_operation *op = pa_context_set_sink_input_volume(m_connection.context(), index, &v, volumeApplied,
                                                            m_share.get());
        if (!op)
            share.endOwnChange();
        forget(op);
    }
    return true;
}

bool PulseOutput::begin(int sampleRate, QString *error)
{
    PulseConnection::Locker lock(m_connection);
    // A stream belongs to its context, so one on a lost connection is dropped before reconnecting.
    if (!m_connection.isConnected())
        dropStream();
    if (!m_connection.ensureConnected(kConnectTimeout, error))
        return false;
    // Kept only when still ready and at the same rate; otherwise a new stream is made.
    if (m_stream && (!streamReady() || m_sampleRate != sampleRate))
        dropStream();
    // Cleared so applyCork() uncorks unless the speech is held.
    m_idle = false;
    if (!m_stream && !createStream(sampleRate, error))
        return false;
    applyCork();
    return true;
}

void PulseOutput::applyCork()
{
    const bool corked = m_held || m_idle;
    if (!streamReady() || corked == m_corked)
        return;
    forget(pa_stream_cork(m_stream, corked ? 1 : 0, nullptr, nullptr));
    m_corked = corked;
}

bool PulseOutput::waitAWhile(Clock::time_point deadline)
{
    // Returns at a signal or after one check interval, whichever comes first; the caller checks
    // cancellation and state again.
    m_connection.waitUntil(std::min(deadline, Clock::now() + kCheckInterval));
    return Clock::now() < deadline;
}

std::size_t PulseOutput::write(const std::int16_t *samples, std::size_t count, const CancelCheck &cancelled)
{
    PulseConnection::Locker lock(m_connection);
    std::size_t taken = 0;
    while (count > 0) {
        // Checked under the lock that silence() takes: nothing of a
        // stopped speech reaches the stream after its flush.
        if (cancelled() || !streamReady())
            return taken;
        const std::size_t writable = pa_stream_writable_size(m_stream);
        // -1 is how PulseAudio reports an error here.
        if (writable == static_cast<std::size_t>(-1))
            return taken;
        if (writable < kFrameBytes) {
            // A full stream waits, however long: on a hold, a suspended sink
            // or a server that stopped for a while. Only a stream or context
            // that failed is a lost server, and streamReady() sees that.
            waitAWhile(Clock::now() + kCheckInterval);
            continue;
        }
        void *buffer = nullptr;
        // The server may hand back a smaller buffer than asked for, so frames are taken from the
        // returned size.
        std::size_t bytes = std::min(writable, count * kFrameBytes);
        if (pa_stream_begin_write(m_stream, &buffer, &bytes) < 0 || !buffer)
            return taken;
        const std::size_t frames = std::min(count, bytes / kFrameBytes);
        auto *out = static_cast<std::int16_t *>(buffer);
        for (std::size_t i = 0; i < frames; ++i)
            out[2 * i] = out[2 * i + 1] = samples[i];
        if (pa_stream_write(m_stream, buffer, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return taken;
        samples += frames;
        count -= frames;
        taken += frames;
        // Counts across every stream, unlike the stream's own time.
        m_written += frames;
    }
    return taken;
}

bool PulseOutput::finish(const CancelCheck &cancelled)
{
    PulseConnection::Locker lock(m_connection);
    // With no stream or after a drain or flush, there is nothing left to drain.
    if (!streamReady() || m_idle)
        return true;
    // A held stream is corked and would never drain, so this waits for release(); a lost stream
    // counts as finished.
    while (m_held) {
        if (cancelled())
            return false;
        if (!streamReady())
            return true;
        waitAWhile(Clock::now() + kCheckInterval);
    }
    pa_operation *drain = pa_stream_drain(
        m_stream, [](pa_stream *, int, void *self) { static_cast<PulseOutput *>(self)->m_connection.signal(); }, this);
    // A hold, a suspended sink or a stopped server holds the drain up as
    // long as it lasts, as it does write().
    bool drained = drain == nullptr;
    // A null drain counts as done; cancellation or a lost stream ends the wait.
    while (!drained) {
        if (cancelled())
            break;
        drained = pa_operation_get_state(drain) != PA_OPERATION_RUNNING || !streamReady();
        if (!drained)
            waitAWhile(Clock::now() + kCheckInterval);
    }
    if (drain) {
        // Still running only after cancellation, so the drain is called off.
        if (pa_operation_get_state(drain) == PA_OPERATION_RUNNING)
            pa_operation_cancel(drain);
        pa_operation_unref(drain);
    }
    if (!drained)
        return false;
    m_idle = true;
    applyCork();
    return true;
}

void PulseOutput::silence()
{
    PulseConnection::Locker lock(m_connection);
    if (streamReady())
        forget(pa_stream_flush(m_stream, nullptr, nullptr));
    m_held = false;
    m_idle = true;
    applyCork();
    // Flushed samples count as heard, so heardSamples() skips ahead past them.
    m_heard = m_written;
    // Wakes a write() or finish() that is waiting, so it sees the cancellation under this same
    // lock.
    m_connection.signal();
}

void PulseOutput::hold()
{
    PulseConnection::Locker lock(m_connection);
    m_held = true;
    applyCork();
    m_connection.signal();
}

void PulseOutput::release()
{
    PulseConnection::Locker lock(m_connection);
    m_held = false;
    applyCork();
    m_connection.signal();
}

std::uint64_t PulseOutput::heardSamples()
{
    PulseConnection::Locker lock(m_connection);
    std::uint64_t heard = m_streamBase;
    pa_usec_t time = 0;
    // The stream's time is that of the sample at the speaker now: its
    // read index less the sink's latency, interpolated between updates.
    if (streamReady() && pa_stream_get_time(m_stream, &time) >= 0)
        heard += time * static_cast<std::uint64_t>(m_sampleRate) / PA_USEC_PER_SEC;
    // Capped at what was written and never lower than before, so the count never goes back.
    m_heard = std::max(m_heard, std::min(heard, m_written));
    return m_heard;
}

void PulseOutput::interrupt()
{
    PulseConnection::Locker lock(m_connection);
    // Only wakes waiters, which then check their cancel callbacks.
    m_connection.signal();
}

} // namespace speech
