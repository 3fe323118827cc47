#pragma once

namespace speech {

// The program's signed speed steps, −12 … 8, on espeak-ng's words-per-minute
// scale: step 0 is espeak-ng's normal speed and every step multiplies it by
// the same factor, 3^(1/10), so ten steps up is three times as fast.
inline constexpr int kSlowestRateStep = -12;
inline constexpr int kFastestRateStep = 8;

// Words per minute espeak-ng speaks `step` at, clamped to the steps above
// and to what espeak-ng accepts: the slow steps below its slowest speed all
// get its slowest speed here, and sampleSpeed() makes up the rest.
int wordsPerMinute(int step);

// The speed espeak-ng's samples are played at for `step`: 1 for every step
// espeak-ng reaches itself; below its slowest speed, the fraction of it the
// step asks for (step −12 plays them at about 0.59 of the speed, so they
// last 1.7 times as long), slowed down with the pitch kept.
double sampleSpeed(int step);

} // namespace speech
