#pragma once

#include "speech/espeak/speech_stream_share.h"

#include <pulse/volume.h>

namespace speech {

inline pa_cvolume toCVolume(StereoVolume v)
{
    pa_cvolume c;
    pa_cvolume_init(&c);
    c.channels = 2;
    c.values[0] = v.left;
    c.values[1] = v.right;
    return c;
}

// A mono stream would report one channel; it counts for both.
inline StereoVolume fromCVolume(const pa_cvolume &c)
{
    if (c.channels == 0)
        return {};
    return {c.values[0], c.values[c.channels > 1 ? 1 : 0]};
}

} // namespace speech
