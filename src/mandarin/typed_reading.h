#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace mandarin {

class MandarinDictionary;

// A reading as a person types it for a word, made into the syllables the
// pronunciation file holds ("hang2"), or the reason it cannot be.
struct TypedReading {
    QStringList readings;
    QString error; // in the words the program shows; empty when the reading is good

    bool ok() const { return error.isEmpty(); }
};

// Takes "hang2 zhang3", "háng zhǎng", "HANG2ZHANG3", "lü4", "lv4", "lu:4" and
// mixes of them: syllables apart by spaces or punctuation, or ended by their
// tone digit; 0 and a syllable with neither mark nor digit are the neutral
// tone (5), but a reading of several syllables must mark some tone. Each
// syllable must be one that `known` has for some character, and there must
// be one per character of `word`.
TypedReading readTypedReading(QStringView typed, QStringView word, const MandarinDictionary &known);

// Every character of the text is tried as the start of each listed word
// up to the longest: a whole selected paragraph taken for a word would slow
// every reading after it.
constexpr int kLongestCorrectedWord = 16;

// Why `word` cannot be given a reading of its own, or empty: it must be
// Chinese characters alone, as the front end reads words only among those,
// and at most kLongestCorrectedWord of them.
QString wordProblem(QStringView word);

// "hang2 zhang3" as "háng zhǎng": tone marks on the vowel pinyin puts them
// on, ü for v, the neutral tone unmarked. A reading that is not a syllable
// (an empty one for a character not read) shows as "?".
QString withToneMarks(const QStringList &readings);

} // namespace mandarin
