#pragma once

namespace speech {

// How the program's speech shows in the sound server, e.g. in
// `pactl list sink-inputs` and in mixer applications.
inline constexpr char kApplicationName[] = "nuoou-reader";
inline constexpr char kApplicationId[] = "nuoou.reader";
inline constexpr char kSpeechMediaName[] = "nuoou-reader speech";

} // namespace speech
