/*
 * Keeps the speech stream's shared state (the volume of both channels, the stream's index in the
 * sound server, and a count of the program's own volume changes still in flight) behind one mutex.
 * Every getter and setter takes that lock, so the speech output and the system-volume code can
 * call them from different threads.
 */
#include "speech/espeak/speech_stream_share.h"

#include <pulse/volume.h>

namespace speech {

// Both channels start at PA_VOLUME_NORM, normal full volume, until someone sets another.
SpeechStreamShare::SpeechStreamShare()
    : m_volume{PA_VOLUME_NORM, PA_VOLUME_NORM}
{}

StereoVolume SpeechStreamShare::volume() const
{
    std::lock_guard lock(m_mutex);
    return m_volume;
}

void SpeechStreamShare::setVolume(StereoVolume volume)
{
    std::lock_guard lock(m_mutex);
    m_volume = volume;
}

std::uint32_t SpeechStreamShare::streamIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_index;
}

void SpeechStreamShare::publishStream(std::uint32_t index)
{
    std::lock_guard lock(m_mutex);
    m_index = index;
}

void SpeechStreamShare::withdrawStream(std::uint32_t index)
{
    std::lock_guard lock(m_mutex);
    // Only the stream still published is withdrawn: a late withdrawal of an older index leaves a
    // newer published index in place.
    if (m_index == index)
        m_index = kNoStream;
}

void SpeechStreamShare::beginOwnChange()
{
    std::lock_guard lock(m_mutex);
    ++m_ownChanges;
}

void SpeechStreamShare::endOwnChange()
{
    std::lock_guard lock(m_mutex);
    // The count never drops below zero, so an end without a matching begin is ignored.
    if (m_ownChanges > 0)
        --m_ownChanges;
}

bool SpeechStreamShare::ownChangePending() const
{
    std::lock_guard lock(m_mutex);
    return m_ownChanges > 0;
}

} // namespace speech
