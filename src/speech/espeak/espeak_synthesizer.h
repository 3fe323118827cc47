#pragma once

#include "mandarin/front_end.h"
#include "speech/espeak/synthesizer.h"

#include <QByteArray>
#include <QString>

namespace speech {

// espeak-ng in retrieval mode: samples come back through a callback instead
// of going to a sound device. espeak-ng keeps one instance per process, so
// every EspeakSynthesizer shares it and holds a process-wide lock while it
// uses it; the first one to initialise decides where the data comes from.
// Its voices are those whose dictionary the data folder holds; a folder
// without any such voice cannot be used. The Mandarin voices are given
// pinyin with each character's reading (see MandarinFrontEnd).
class EspeakSynthesizer final : public Synthesizer {
public:
    // `dataDir`: a folder holding espeak-ng-data, or the data folder itself;
    // empty for espeak-ng's own search. `pronunciationFile`: the user's
    // corrections to the Mandarin readings, if any.
    explicit EspeakSynthesizer(QString dataDir = {}, QString pronunciationFile = {});

    bool initialize(QString *error) override;
    std::vector<Voice> voices() override;
    int sampleRate() const override { return m_sampleRate; }
    bool selectVoice(const Voice &voice) override;
    void setRateStep(int step) override;
    bool synthesize(const QString &text, bool sentenceEnd, const SampleSink &sink, const MarkSink &marks) override;

    // espeak-ng's phoneme mnemonics for `text` read with the selected voice,
    // clauses joined by spaces; language switches show as "(en)" … "(cmn)".
    QString phonemes(const QString &text);

    // What espeak-ng is given for `text` with the selected voice.
    QString spokenText(const QString &text);

private:
    QString m_dataDir;
    int m_sampleRate = 0;
    QByteArray m_voice;
    bool m_readsPinyin = false;
    mandarin::MandarinFrontEnd m_mandarin;
    int m_wordsPerMinute = 0;
    // Below 1 for the speeds espeak-ng cannot reach itself; see rate_scale.h.
    double m_sampleSpeed = 1.0;
};

} // namespace speech
