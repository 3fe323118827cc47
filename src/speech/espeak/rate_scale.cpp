/*
 * Maps speed steps to espeak-ng's words per minute on a geometric scale, and gives a slower
 * playback factor for steps below its minimum.
 */
#include "speech/espeak/rate_scale.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>

namespace speech {
namespace {

double scaleWordsPerMinute(int step)
{
    step = std::clamp(step, kSlowestRateStep, kFastestRateStep);
    return espeakRATE_NORMAL * std::pow(3.0, step / 10.0);
}

} // namespace

int wordsPerMinute(int step)
{
    return std::clamp(static_cast<int>(std::lround(scaleWordsPerMinute(step))), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

double sampleSpeed(int step)
{
    const double wpm = scaleWordsPerMinute(step);
    // At or above espeak-ng's minimum this is 1; below it, a ratio under 1.
    return wpm < espeakRATE_MINIMUM ? wpm / espeakRATE_MINIMUM : 1.0;
}

} // namespace speech
