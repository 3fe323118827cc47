#pragma once

#include <QStringView>

namespace text {

// Where a sentence lies in its paragraph: [begin, end).
struct SentenceRange {
    qsizetype begin = 0;
    qsizetype end = 0;

    friend bool operator==(const SentenceRange &, const SentenceRange &) = default;
};

// The sentence of one paragraph (one line of the box, without its line
// break) that holds the character at `position`; the reading window
// highlights it while it is heard.
//
// A sentence ends after a run of 。！？!?；; and … (so "……" and "？！" end
// one sentence, not two), together with the closing quotes and brackets
// right after it (”’」』）)】》"'). A run of "." alone ends a sentence only
// when a blank or the paragraph's end follows it (after its closers), so
// "3.14", "1.0版" and "www.example" stay whole. The last sentence also ends
// at the paragraph's end.
//
// Blanks before a sentence are not part of it, and a position on them gives
// the sentence after them. Blanks at the end of the paragraph belong to no
// sentence: a position there, at the paragraph's end or past it, gives the
// last sentence. An empty or blank paragraph gives {0, 0}.
//
// Only the text near the position is looked at, so it can be asked for every
// word heard in a long book: a sentence reaching more than kSentenceReach
// characters away from the position is cut there.
inline constexpr qsizetype kSentenceReach = 4096;
SentenceRange sentenceAround(QStringView paragraph, qsizetype position);

} // namespace text
