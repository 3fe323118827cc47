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

constexpr auto kOpenTimeout = 2000ms;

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

PulseSystemVolume::PulseSystemVolume(std::shared_ptr<SpeechStreamShare> share, QObject *parent)
    : SystemVolume(parent)
    , m_share(std::move(share))
{}

PulseSystemVolume::~PulseSystemVolume() = default;

bool PulseSystemVolume::open()
{
    if (!m_connection)
        m_connection = std::make_unique<PulseConnection>();
    PulseConnection::Locker lock(*m_connection);
    if (m_connection->isConnected())
        return true;
    if (!m_connection->ensureConnected(kOpenTimeout, nullptr))
        return false;
    pa_context *c = m_connection->context();
    pa_context_set_subscribe_callback(c, Listener::onEvent, this);
    if (pa_operation *op = pa_context_subscribe(c, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
        pa_operation_unref(op);
    return true;
}

bool PulseSystemVolume::isOpen() const
{
    if (!m_connection)
        return false;
    PulseConnection::Locker lock(*m_connection);
    return m_connection->isConnected();
}

void PulseSystemVolume::setLevels(int left, int right)
{
    SpeechStreamShare &share = *m_share;
    const StereoVolume was = share.volume();
    const StereoVolume next{left < 0 ? was.left : toPulse(left), right < 0 ? was.right : toPulse(right)};
    if (next == was)
        return;
    share.setVolume(next);
    if (!m_connection)
        return;
    PulseConnection::Locker lock(*m_connection);
    const std::uint32_t index = share.streamIndex();
    if (!m_connection->isConnected() || index == SpeechStreamShare::kNoStream)
        return;
    const pa_cvolume volume = toCVolume(next);
    share.beginOwnChange();
    pa_operation *op = pa_context_set_sink_input_volume(m_connection->context(), index, &volume, ownChangeDone,
                                                        m_share.get());
    if (op)
        pa_operation_unref(op);
    else
        share.endOwnChange();
}

} // namespace speech
