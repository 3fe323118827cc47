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
// then each numbered male and female variant, then Cantonese. Every other
// voice is named in Chinese by its language code, the region or way of
// speaking in parentheses ("en-us": "英语（美国）"), or by espeak-ng's own
// name when the program has no Chinese name for its code; they follow in
// the order: the other Chinese languages, English, then the rest by the
// pinyin of their names, and last those named by espeak-ng. No two voices
// share a name. Only voices that can speak are kept: the plain "cmn"
// voice is left out because it spells Chinese characters as pinyin and reads
// the pinyin as English, MBROLA voices only when `mbrolaUsable` accepts
// their identifier, and every voice only when `dictionaryInstalled` does:
// without its dictionary espeak-ng reads nothing but silence.
std::vector<Voice> buildVoiceCatalogue(const std::vector<EspeakVoiceEntry> &voices,
                                       const std::vector<EspeakVoiceEntry> &variants,
                                       const std::function<bool(const QString &identifier)> &mbrolaUsable,
                                       const std::function<bool(const QString &identifier)> &dictionaryInstalled);

// Whether a voice of the catalogue is one of the Mandarin voices, which read
// tone-numbered pinyin.
bool isMandarinVoice(const QByteArray &id);

// Whether the MBROLA program and the database an "mb/…" voice needs are
// installed.
bool mbrolaVoiceInstalled(const QString &identifier);

// The dictionary espeak-ng loads for a voice, read from the voice file's
// text as espeak-ng reads it: a "dictionary" line, or else the language of
// the first "language" line up to its first '-', or else "en". The
// dictionary "cmn" is the file "cmn_dict" in the data folder.
QString voiceDictionary(const QByteArray &voiceFile);

// The dictionary file ("cmn_dict") the voice `identifier` ("sit/yue") needs
// and the espeak-ng data folder `dataDir` lacks; empty when it is there.
QString missingDictionaryFile(const QString &dataDir, const QString &identifier);

} // namespace speech
