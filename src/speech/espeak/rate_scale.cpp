#include "speech/espeak/rate_scale.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>

namespace speech {

int wordsPerMinute(int step)
{
    step = std::clamp(step, kSlowestRateStep, kFastestRateStep);
    const double wpm = espeakRATE_NORMAL * std::pow(3.0, step / 10.0);
    return std::clamp(static_cast<int>(std::lround(wpm)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

} // namespace speech
