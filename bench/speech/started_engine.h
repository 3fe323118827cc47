#pragma once

#include "speech/espeak/espeak_engine.h"

#include <cstdio>
#include <memory>

// The real engine, ready to speak; nothing, with the reason printed, when it
// cannot start.
inline std::unique_ptr<speech::SpeechEngine> startedEngine()
{
    auto engine = speech::EspeakBackend().makeEngine();
    if (!engine->prepare()) {
        std::printf("the speech engine does not start: %s\n", qPrintable(engine->errorString()));
        return nullptr;
    }
    return engine;
}
