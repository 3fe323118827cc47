#pragma once

#include <cstdint>
#include <mutex>

namespace speech {

// Volume of the two channels in PulseAudio's scale (PA_VOLUME_NORM = 100 %).
struct StereoVolume {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    bool operator==(const StereoVolume &) const = default;
};

// What the speech output and the system-volume component share about the
// program's speech stream: the volume it has (or gets when it starts), its
// index in the sound server while it exists, and how many volume changes
// the program itself still has on their way to the server. The engine's
// output and the system volume hold the same one.
class SpeechStreamShare {
public:
    SpeechStreamShare();

    static constexpr std::uint32_t kNoStream = UINT32_MAX;

    StereoVolume volume() const;
    void setVolume(StereoVolume volume);

    std::uint32_t streamIndex() const;
    void publishStream(std::uint32_t index);
    void withdrawStream(std::uint32_t index);

    void beginOwnChange();
    void endOwnChange();
    bool ownChangePending() const;

private:
    mutable std::mutex m_mutex;
    StereoVolume m_volume;
    std::uint32_t m_index = kNoStream;
    int m_ownChanges = 0;
};

} // namespace speech
