#pragma once

#include "speech/espeak/render_farm.h"
#include "speech/espeak/speech_stream_share.h"
#include "speech/speech_engine.h"
#include "speech/system_volume.h"

#include <QString>

#include <memory>

namespace speech {

// The speech engine on espeak-ng and PulseAudio, and the system volume of
// its stream: engines and volumes made by one back end share the stream.
// espeak-ng's data comes from `espeakDataDir` (a folder holding
// espeak-ng-data, or that folder itself), or from espeak-ng's own search
// when it is empty. espeak-ng is set up once per process: only the first
// engine's folder counts. `pronunciationFile` holds the user's corrections
// to the Mandarin readings, read again whenever it changes. Renders to a
// file run on every core through `renderProcess` (nuoou-render) when it is
// given and there, and on the engine's own worker otherwise.
class EspeakBackend {
public:
    explicit EspeakBackend(QString espeakDataDir = {}, QString pronunciationFile = {}, QString renderProcess = {});

    std::unique_ptr<SpeechEngine> makeEngine() const;
    std::unique_ptr<SystemVolume> makeVolume() const;

private:
    QString m_dataDir;
    QString m_pronunciationFile;
    std::shared_ptr<SpeechStreamShare> m_share;
    std::shared_ptr<const RenderFarm> m_farm;
};

} // namespace speech
