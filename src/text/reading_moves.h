#pragma once

#include "text/chapters.h"

#include <QStringView>

#include <optional>
#include <span>

namespace text {

// Where a person can send a reading that is under way: back or on by a
// sentence, a paragraph (a line that is not blank) or a chapter.
enum class Move {
    PreviousSentence,
    NextSentence,
    PreviousParagraph,
    NextParagraph,
    PreviousChapter,
    NextChapter,
};

// Where the reading goes on after `move`, from the word heard at `heard`
// in `text`: the start of the sentence, paragraph or chapter before or
// after the one holding it (`chapters` are findChapters' for `text`). Going
// back from the first one starts it again, as a player's "previous" does;
// going on from the last one gives none, for there is nothing to go to.
// Sentences and paragraphs are found near `heard` only (a paragraph may
// hold a whole book): a step looks at the paragraphs around it, not the
// text before them.
// The chapter holding `position`: the last that starts at or before it;
// text before the first one counts as the first. `chapters` is not empty.
std::size_t chapterAt(std::span<const Chapter> chapters, qsizetype position);

std::optional<qsizetype> moveTarget(QStringView text, std::span<const Chapter> chapters, qsizetype heard, Move move);

} // namespace text
