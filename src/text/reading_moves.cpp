/*
 * Works out where a listener's position moves for each reading move: to the next or previous
 * sentence, paragraph or chapter. Lines end at \n or \r, a paragraph is a line that is not blank,
 * and sentences come from sentenceAround run on one line at a time, so a sentence never crosses a
 * line. moveTarget clamps the heard position, steps from a blank line to the paragraph before it,
 * and then hands the line and sentence to the helpers. chapterAt needs chapters sorted by
 * position, as its binary search does.
 */
#include "text/reading_moves.h"
#include "text/sentence.h"

#include <algorithm>

namespace text {
namespace {

// A line of the text, without its line break: [begin, end).
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
};

bool isBreak(QChar c) { return c == u'\n' || c == u'\r'; }

// A position on a break character gives the line that ends there: in "ab\ncd", position 2 gives
// [0, 2) and position 3 gives [3, 5).
Line lineAt(QStringView text, qsizetype position)
{
    Line line{position, position};
    while (line.begin > 0 && !isBreak(text[line.begin - 1]))
        --line.begin;
    while (line.end < text.size() && !isBreak(text[line.end]))
        ++line.end;
    return line;
}

// An empty line counts as blank.
bool isBlank(QStringView text, Line line)
{
    return std::all_of(text.begin() + line.begin, text.begin() + line.end, [](QChar c) { return c.isSpace(); });
}

// The start of the first sentence of the line: its blanks skipped.
qsizetype startOf(QStringView text, Line line)
{
    return line.begin + sentenceAround(text.sliced(line.begin, line.end - line.begin), 0).begin;
}

// The next line that is not blank, after `line`; none at the text's end.
std::optional<Line> nextParagraph(QStringView text, Line line)
{
    // Each run of breaks is skipped whole, so empty lines, and the "\r\n" pair, cost no lookup;
    // lines holding only blanks are tested and stepped over.
    for (qsizetype at = line.end; at < text.size();) {
        while (at < text.size() && isBreak(text[at]))
            ++at;
        if (at >= text.size())
            break;
        const Line next = lineAt(text, at);
        if (!isBlank(text, next))
            return next;
        at = next.end;
    }
    return std::nullopt;
}

// The last line that is not blank, before `line`; none at the text's start.
std::optional<Line> previousParagraph(QStringView text, Line line)
{
    for (qsizetype at = line.begin; at > 0;) {
        while (at > 0 && isBreak(text[at - 1]))
            --at;
        if (at == 0)
            break;
        // at - 1 is the last character before the break run, so this is the line ending at `at`.
        const Line previous = lineAt(text, at - 1);
        if (!isBlank(text, previous))
            return previous;
        at = previous.begin;
    }
    return std::nullopt;
}

SentenceRange sentenceIn(QStringView text, Line line, qsizetype position)
{
    // The slice is searched with a line-relative position, and the found range is shifted back to
    // text indexes.
    const SentenceRange inLine = sentenceAround(text.sliced(line.begin, line.end - line.begin), position - line.begin);
    return {line.begin + inLine.begin, line.begin + inLine.end};
}

std::optional<qsizetype> nextSentence(QStringView text, Line line, SentenceRange sentence)
{
    if (sentence.end < line.end) {
        const SentenceRange next = sentenceIn(text, line, sentence.end);
        // When the rest of the line gives back the same sentence, one that starts earlier, or an
        // empty range, the move goes on to the next paragraph instead.
        if (next.begin >= sentence.end && next != sentence && next.begin < next.end)
            return next.begin;
    }
    if (const auto paragraph = nextParagraph(text, line))
        return startOf(text, *paragraph);
    return std::nullopt;
}

qsizetype previousSentence(QStringView text, Line line, SentenceRange sentence)
{
    // Not yet at the line's first sentence: the sentence holding the character just before this
    // one.
    if (sentence.begin > startOf(text, line))
        return sentenceIn(text, line, sentence.begin - 1).begin;
    if (const auto paragraph = previousParagraph(text, line))
        return sentenceIn(text, *paragraph, paragraph->end).begin;
    // At the text's first sentence, the move stays where it is.
    return sentence.begin;
}

} // namespace

std::size_t chapterAt(std::span<const Chapter> chapters, qsizetype position)
{
    // upper_bound finds the first chapter starting after the position, and the one before it holds
    // the position: with starts 0, 500 and 900, position 600 gives index 1; a position before
    // every start gives 0.
    const auto after = std::upper_bound(chapters.begin(), chapters.end(), position,
                                        [](qsizetype at, const Chapter &chapter) { return at < chapter.position; });
    return after == chapters.begin() ? 0 : std::size_t(after - chapters.begin() - 1);
}

std::optional<qsizetype> moveTarget(QStringView text, std::span<const Chapter> chapters, qsizetype heard, Move move)
{
    if (text.isEmpty())
        return std::nullopt;
    // A position past the text's end counts as its last character.
    heard = std::clamp<qsizetype>(heard, 0, text.size() - 1);
    Line line = lineAt(text, heard);
    const bool betweenParagraphs = isBlank(text, line);
    // Heard on a blank line: the paragraph before it was read to its end.
    if (betweenParagraphs) {
        if (const auto previous = previousParagraph(text, line))
            line = *previous;
        else if (const auto next = nextParagraph(text, line))
            return startOf(text, *next); // before the first paragraph, every move starts it
        else
            return std::nullopt;
        // Chapter moves then look from the end of that paragraph.
        heard = line.end;
    }
    // Past the last sentence of its paragraph, back goes to that sentence.
    const SentenceRange sentence = betweenParagraphs ? SentenceRange{line.end, line.end}
                                                     : sentenceIn(text, line, heard);
    switch (move) {
    case Move::NextSentence: return nextSentence(text, line, sentence);
    case Move::PreviousSentence: return previousSentence(text, line, sentence);
    case Move::NextParagraph:
        if (const auto next = nextParagraph(text, line))
            return startOf(text, *next);
        return std::nullopt;
    case Move::PreviousParagraph:
        if (const auto previous = previousParagraph(text, line))
            return startOf(text, *previous);
        // In the first paragraph, going back starts it again.
        return startOf(text, line);
    case Move::NextChapter: {
        if (chapters.empty())
            return std::nullopt;
        const std::size_t at = chapterAt(chapters, heard);
        // chapterAt gives 0 for a position before the first chapter, so that chapter is the next.
        if (chapters[at].position > heard)
            return chapters[at].position; // before the first chapter
        if (at + 1 < chapters.size())
            return chapters[at + 1].position;
        return std::nullopt;
    }
    case Move::PreviousChapter: {
        if (chapters.empty())
            return 0;
        const std::size_t at = chapterAt(chapters, heard);
        // Goes to the chapter before the current one; in the first chapter it stays at the first
        // chapter's start.
        return chapters[at == 0 ? 0 : at - 1].position;
    }
    }
    return std::nullopt;
}

} // namespace text
