#pragma once

#include "speech/espeak/voice_catalogue.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace speech {

// Takes the next block of mono 16-bit samples; returning false stops the
// synthesis at once.
using SampleSink = std::function<bool(const std::int16_t *samples, std::size_t count)>;

// The text-to-speech library behind the engine. Every call comes from the
// one worker thread that owns it.
class Synthesizer {
public:
    virtual ~Synthesizer() = default;

    // False, with a reason, when the synthesiser cannot work (e.g. its data
    // is missing); nothing else may be called then.
    virtual bool initialize(QString *error) = 0;
    virtual std::vector<Voice> voices() = 0;
    virtual int sampleRate() const = 0;

    virtual bool selectVoice(const Voice &voice) = 0;
    // −12 … 8, see rate_scale.h.
    virtual void setRateStep(int step) = 0;

    // Speaks `text` into `sink`; true when all of it was delivered.
    // `sentenceEnd` adds the pause that closes a sentence. Speeds below
    // what the synthesiser reaches itself arrive already slowed down.
    virtual bool synthesize(const QString &text, bool sentenceEnd, const SampleSink &sink) = 0;
};

} // namespace speech
