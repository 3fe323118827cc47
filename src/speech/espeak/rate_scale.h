#pragma once

namespace speech {

// The program's signed speed steps, −12 … 8, on espeak-ng's words-per-minute
// scale: step 0 is espeak-ng's normal speed and every step multiplies it by
// the same factor, 3^(1/10), so ten steps up is three times as fast.
inline constexpr int kSlowestRateStep = -12;
inline constexpr int kFastestRateStep = 8;

// Words per minute for `step`, clamped to the steps above and to what
// espeak-ng accepts.
int wordsPerMinute(int step);

} // namespace speech
