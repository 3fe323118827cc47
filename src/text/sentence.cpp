#include "text/sentence.h"

#include <algorithm>

namespace text {

namespace {

// Marks that end a sentence wherever they stand.
bool isStrongMark(QChar c)
{
    switch (c.unicode()) {
    case u'。':
    case u'！':
    case u'？':
    case u'!':
    case u'?':
    case u'；':
    case u';':
    case u'…': return true;
    default: return false;
    }
}

bool isMark(QChar c) { return c == u'.' || isStrongMark(c); }

bool isCloser(QChar c)
{
    switch (c.unicode()) {
    case u'”':
    case u'’':
    case u'」':
    case u'』':
    case u'）':
    case u')':
    case u'】':
    case u'》':
    case u'"':
    case u'\'': return true;
    default: return false;
    }
}

struct MarkRun {
    qsizetype end; // after the marks and their closers
    bool endsSentence;
};

// The run of marks starting at `at` and the closers after it.
MarkRun markRun(QStringView text, qsizetype at)
{
    qsizetype i = at;
    bool strong = false;
    for (; i < text.size() && isMark(text[i]); ++i)
        strong = strong || isStrongMark(text[i]);
    while (i < text.size() && isCloser(text[i]))
        ++i;
    return {i, strong || i == text.size() || text[i].isSpace()};
}

// The first sentence end after `from`, which is a sentence's begin; the
// text's end when there is none.
qsizetype nextEnd(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size();) {
        if (!isMark(text[i])) {
            ++i;
            continue;
        }
        const MarkRun run = markRun(text, i);
        if (run.endsSentence)
            return run.end;
        i = run.end;
    }
    return text.size();
}

// The last sentence end at or before `position`; 0 when there is none. A
// stretch of marks and closers is read forward from its start, as nextEnd
// reads it, so both agree on where the ends are; a closer without a mark
// before it ends nothing.
qsizetype lastEndAtOrBefore(QStringView text, qsizetype position)
{
    for (qsizetype k = position - 1; k >= 0; --k) {
        if (!isMark(text[k]))
            continue;
        qsizetype start = k;
        while (start > 0 && (isMark(text[start - 1]) || isCloser(text[start - 1])))
            --start;
        qsizetype i = start;
        while (i < text.size() && isCloser(text[i]))
            ++i;
        qsizetype last = -1;
        while (i < text.size() && isMark(text[i])) {
            const MarkRun run = markRun(text, i);
            if (run.end > position)
                break;
            if (run.endsSentence)
                last = run.end;
            i = run.end;
        }
        if (last >= 0)
            return last;
        k = start; // the loop steps to the character before the stretch
    }
    return 0;
}

qsizetype skipBlanks(QStringView text, qsizetype from)
{
    while (from < text.size() && text[from].isSpace())
        ++from;
    return from;
}

qsizetype dropTrailingBlanks(QStringView text, qsizetype begin, qsizetype end)
{
    while (end > begin && text[end - 1].isSpace())
        --end;
    return end;
}

} // namespace

SentenceRange sentenceAround(QStringView paragraph, qsizetype position)
{
    if (paragraph.isEmpty())
        return {};
    const qsizetype at = std::clamp<qsizetype>(position, 0, paragraph.size() - 1);
    const qsizetype windowBegin = std::max<qsizetype>(0, at - kSentenceReach);
    const qsizetype windowEnd = std::min(paragraph.size(), at + kSentenceReach);
    const QStringView text = paragraph.sliced(windowBegin, windowEnd - windowBegin);
    const qsizetype p = at - windowBegin;

    qsizetype begin = lastEndAtOrBefore(text, p);
    qsizetype end = nextEnd(text, begin);
    if (skipBlanks(text, begin) == end) {
        // Only blanks from here to the end: the paragraph's trailing blanks
        // (a sentence end always follows something that is not a blank).
        if (begin == 0)
            return {windowBegin, windowBegin};
        end = begin;
        begin = lastEndAtOrBefore(text, begin - 1);
    }
    begin = skipBlanks(text, begin);
    if (end == text.size() && windowEnd == paragraph.size())
        end = dropTrailingBlanks(text, begin, end);
    return {windowBegin + begin, windowBegin + end};
}

} // namespace text
