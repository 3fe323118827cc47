#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace speech_rules {

// A stretch of the original text said otherwise: the `sourceLength`
// characters at `source` became the `spokenLength` characters at `spoken`
// (none: the stretch is skipped). A change never replaces nothing.
struct Change {
    qsizetype source = 0;
    qsizetype sourceLength = 0;
    qsizetype spoken = 0;
    qsizetype spokenLength = 0;

    friend bool operator==(const Change &, const Change &) = default;
};

// What the voice is given, and the way back to the text in the box. Outside
// the changes the spoken text is the original, character for character, so a
// text no rule touched costs no map at all.
struct SpokenText {
    QString spoken;
    std::vector<Change> changes; // in order, none overlapping another
    qsizetype sourceLength = 0;  // of the original text

    // Where in the original text a position of `spoken` lies: inside a
    // replacement, at the start of what it replaced; right after a skipped
    // stretch, after it; the end of `spoken`, at the end of the original.
    // Never decreasing, never outside the original.
    qsizetype sourcePosition(qsizetype spokenPosition) const;

    // The stretch of the original that [spokenStart, spokenEnd) of `spoken`
    // stands for. A replacement it touches counts whole, so a highlight
    // placed from what the voice says covers the words it replaced.
    std::pair<qsizetype, qsizetype> sourceRange(qsizetype spokenStart, qsizetype spokenEnd) const;
};

} // namespace speech_rules
