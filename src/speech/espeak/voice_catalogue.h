#pragma once

#include "speech/voice.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace speech {

// A voice as espeak-ng lists it (espeak_ListVoices), before the program
// names and orders it.
struct EspeakVoiceEntry {
    QString name;       // "Chinese_(Cantonese)"
    QString identifier; // file under espeak-ng-data/voices: "sit/yue"
    QString language;   // first language: "yue"
};

// The voices the program offers are speech::Voice values whose id is what
// espeak_SetVoiceByName takes: "sit/cmn-Latn-pinyin+f2".

// Names and orders espeak-ng's voices: Mandarin first, in its plain form and
// then each numbered male and female variant, then Cantonese, then every
// other voice by name. Only voices that can speak are kept: the plain "cmn"
// voice is left out because it spells Chinese characters as pinyin and reads
// the pinyin as English, and MBROLA voices only when `mbrolaUsable` accepts
// their identifier.
std::vector<Voice> buildVoiceCatalogue(const std::vector<EspeakVoiceEntry> &voices,
                                       const std::vector<EspeakVoiceEntry> &variants,
                                       const std::function<bool(const QString &identifier)> &mbrolaUsable);

// Whether the MBROLA program and the database an "mb/…" voice needs are
// installed.
bool mbrolaVoiceInstalled(const QString &identifier);

} // namespace speech
