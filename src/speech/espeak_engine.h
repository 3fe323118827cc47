#pragma once

#include "speech/speech_engine.h"

namespace speech {

// The engine on espeak-ng and PulseAudio, with espeak-ng's data taken from
// `espeakDataDir` (a folder holding espeak-ng-data, or that folder itself)
// instead of espeak-ng's own search. espeak-ng is set up once per process:
// only the first engine's folder counts.
std::unique_ptr<SpeechEngine> createEspeakEngine(const QString &espeakDataDir);

} // namespace speech
