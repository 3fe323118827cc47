/*
 * Maps positions in the spoken text back to the original by binary search over the ordered
 * changes; a position outside every change lies as far past the end of the last change before it
 * as it does in the original.
 */
#include "speech_rules/spoken_text.h"

#include <algorithm>

namespace speech_rules {
namespace {

qsizetype endOf(const Change &c) { return c.spoken + c.spokenLength; }

// The first change that ends after `position`: the one holding it, if any.
std::vector<Change>::const_iterator changeAtOrAfter(const std::vector<Change> &changes, qsizetype position)
{
    return std::partition_point(changes.begin(), changes.end(),
                                [position](const Change &c) { return endOf(c) <= position; });
}

} // namespace

qsizetype SpokenText::sourcePosition(qsizetype spokenPosition) const
{
    const qsizetype p = std::clamp<qsizetype>(spokenPosition, 0, spoken.size());
    const auto next = changeAtOrAfter(changes, p);
    if (next != changes.end() && next->spoken <= p)
        return next->source;
    if (next == changes.begin())
        return std::min(p, sourceLength);
    const Change &before = *std::prev(next);
    // For a change of source 5, length 3 spoken as 1 character at 5 (ending at 6), spoken position
    // 8 gives 5 + 3 + (8 - 6) = 10.
    return std::min(before.source + before.sourceLength + (p - endOf(before)), sourceLength);
}

std::pair<qsizetype, qsizetype> SpokenText::sourceRange(qsizetype spokenStart, qsizetype spokenEnd) const
{
    const qsizetype start = sourcePosition(spokenStart);
    const qsizetype last = std::min(spokenEnd, spoken.size()) - 1;
    // An empty or reversed range, or one starting past `spoken`, collapses to an empty range at
    // `start`.
    if (last < std::max<qsizetype>(spokenStart, 0))
        return {start, start};
    const auto holding = changeAtOrAfter(changes, last);
    // When the last character falls inside a replacement, the range runs to the end of what it
    // replaced.
    if (holding != changes.end() && holding->spoken <= last)
        return {start, holding->source + holding->sourceLength};
    return {start, sourcePosition(last) + 1};
}

} // namespace speech_rules
