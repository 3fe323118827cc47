#include "speech/espeak/pulse_system_volume.h"

#include "speech/espeak/pulse_connection.h"
#include "speech/espeak/pulse_volume.h"

#include <QMetaObject>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

namespace speech {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// open() runs on the window's thread at every move of the volume slider: it
// answers within this, setting up included, or the mixer counts as out of
// reach for now.
constexpr auto kOpenBound = 100ms;
// Of that, what waking up after the wait and returning may take.
constexpr auto kWakeUpAllowance = 10ms;
// A live server answers a new client within milliseconds; an attempt still
// unanswered after this is stuck (a hung server holds it) and the next
// open() starts over rather than wait on it again.
constexpr auto kStuckAttempt = 2s;

pa_volume_t toPulse(int level)
{
    level = std::min(level, SystemVolume::kFullLevel);
    return static_cast<pa_volume_t>(std::lround(double(level) / SystemVolume::kFullLevel * PA_VOLUME_NORM));
}

int toLevel(pa_volume_t volume)
{
    const long level = std::lround(double(volume) / PA_VOLUME_NORM * SystemVolume::kFullLevel);
    return static_cast<int>(std::min<long>(level, SystemVolume::kFullLevel));
}

void ownChangeDone(pa_context *, int, void *share) { static_cast<SpeechStreamShare *>(share)->endOwnChange(); }

} // namespace

struct PulseSystemVolume::Listener {
    static void onInfo(pa_context *, const pa_sink_input_info *info, int eol, void *self)
    {
        if (eol || !info)
            return;
        auto *target = static_cast<PulseSystemVolume *>(self);
        SpeechStreamShare &share = *target->m_share;
        // While a change of ours is on its way, what the server says may be
        // the volume before it: not news.
        if (share.ownChangePending() || info->index != share.streamIndex())
            return;
        const StereoVolume now = fromCVolume(info->volume);
        if (now == share.volume())
            return;
        share.setVolume(now);
        QMetaObject::invokeMethod(
            target, [target, now] { emit target->volumeChanged(toLevel(now.left), toLevel(now.right)); },
            Qt::QueuedConnection);
    }

    static void onEvent(pa_context *c, pa_subscription_event_type_t type, std::uint32_t index, void *self)
    {
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT
            || (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE
            || index != static_cast<PulseSystemVolume *>(self)->m_share->streamIndex())
            return;
        if (pa_operation *op = pa_context_get_sink_input_info(c, index, onInfo, self))
            pa_operation_unref(op);
    }
};

// The connection is set going at once, so that the server's answer, a few
// round trips, is usually in before the first open(): the window is built
// in between, and a busy machine then does not make open() miss its bound.
PulseSystemVolume::PulseSystemVolume(std::shared_ptr<SpeechStreamShare> share, QObject *parent)
    : SystemVolume(parent)
    , m_share(std::move(share))
    , m_connection(std::make_unique<PulseConnection>())
{
    PulseConnection::Locker lock(*m_connection);
    // Every connection, the first and those after the server came back,
    // listens to the mixer from its start.
    m_connection->setReadyHandler([this] {
        pa_context *c = m_connection->context();
        pa_context_set_subscribe_callback(c, Listener::onEvent, this);
        if (pa_operation *op = pa_context_subscribe(c, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
            pa_operation_unref(op);
    });
    m_connection->startConnecting(nullptr);
}

PulseSystemVolume::~PulseSystemVolume() = default;

bool PulseSystemVolume::open()
{
    const auto deadline = Clock::now() + kOpenBound - kWakeUpAllowance;
    PulseConnection::Locker lock(*m_connection);
    if (!m_connection->isConnected()) {
        // An attempt on its way goes on, here and after a failed open(): a
        // slow server's answer then counts for the next open().
        if (m_connection->isConnecting() && Clock::now() - m_connection->attemptStarted() > kStuckAttempt)
            m_connection->disconnect();
        if (m_connection->startConnecting(nullptr)) {
            while (m_connection->isConnecting() && m_connection->waitForStateChange(deadline)) {}
        }
    }
    m_opened = m_connection->isConnected();
    return m_opened;
}

bool PulseSystemVolume::isOpen() const
{
    PulseConnection::Locker lock(*m_connection);
    return m_opened && m_connection->isConnected();
}

void PulseSystemVolume::setLevels(int left, int right)
{
    // Under the loop's lock, so that the listener never sees the new level
    // without the change being counted as the program's own: a report of
    // the old level on its way would otherwise count as news.
    PulseConnection::Locker lock(*m_connection);
    SpeechStreamShare &share = *m_share;
    const StereoVolume was = share.volume();
    const StereoVolume next{left < 0 ? was.left : toPulse(left), right < 0 ? was.right : toPulse(right)};
    if (next == was)
        return;
    const std::uint32_t index = share.streamIndex();
    const bool toServer = m_connection->isConnected() && index != SpeechStreamShare::kNoStream;
    if (toServer)
        share.beginOwnChange();
    share.setVolume(next);
    if (!toServer)
        return;
    const pa_cvolume volume = toCVolume(next);
    pa_operation *op = pa_context_set_sink_input_volume(m_connection->context(), index, &volume, ownChangeDone,
                                                        m_share.get());
    if (op)
        pa_operation_unref(op);
    else
        share.endOwnChange();
}

} // namespace speech
