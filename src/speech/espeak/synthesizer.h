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

// A word of the text being synthesised: [position, position + length) in
// UTF-16 units of the text given to synthesize(), and the sample, counted
// from the first one this synthesis hands out, where its sound begins.
struct WordMark {
    qsizetype position = 0;
    qsizetype length = 0;
    std::size_t sample = 0;
};
// Takes the words in the order of the text, each before the sample where it
// begins is handed to the SampleSink.
using MarkSink = std::function<void(const WordMark &mark)>;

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
    // what the synthesiser reaches itself arrive already slowed down, and
    // so do the marks' samples. `marks`, when set, is told of each word.
    virtual bool synthesize(const QString &text, bool sentenceEnd, const SampleSink &sink, const MarkSink &marks) = 0;
};

} // namespace speech
