/*
 * Splits a text into pieces for speech, one call of next() at a time. Each call starts at the
 * stored position and looks for a sentence end between the minimum and the maximum length. Failing
 * that, it cuts after the last clause mark, and failing that too it cuts hard. The position moves
 * to the end of the piece, so pieces come out in order and atEnd() says when the text is used up.
 */
#include "text_chunker/text_chunker.h"

#include <algorithm>

namespace speech {
namespace {

bool isFullStopMark(QChar c)
{
    switch (c.unicode()) {
    case u'。':
    case u'！':
    case u'？':
    case u'；':
    case u'…':
    case u'\n':
    case u'\r':
    case 0x2029: // paragraph separator
        return true;
    default: return false;
    }
}

// '.', '!' and '?' end a sentence only before blank space: "3.14" and
// "e.g.x" go on.
bool isLatinFullStop(QChar c) { return c == u'.' || c == u'!' || c == u'?' || c == u';'; }

bool isClosingMark(QChar c)
{
    switch (c.unicode()) {
    case u'"':
    case u'\'':
    case u')':
    case u']':
    case u'”':
    case u'’':
    case u'」':
    case u'』':
    case u'）':
    case u'》':
    case u'】': return true;
    default: return false;
    }
}

bool isClauseMark(QChar c)
{
    switch (c.unicode()) {
    case u'，':
    case u'、':
    case u'：':
    case u',':
    case u':': return true;
    default: return c.isSpace();
    }
}

} // namespace

TextChunker::TextChunker(QString text, qsizetype minLength, qsizetype maxLength)
    : m_text(std::move(text))
    , m_minLength(std::max<qsizetype>(1, minLength))
    , m_maxLength(std::max(m_minLength, maxLength))
{}

TextPiece TextChunker::next()
{
    const qsizetype begin = m_pos;
    const qsizetype size = m_text.size();
    const qsizetype limit = std::min(size, begin + m_maxLength);
    const QChar *s = m_text.constData();

    auto finish = [&](qsizetype end, bool sentenceEnd) {
        m_pos = end;
        return TextPiece{begin, end, sentenceEnd};
    };

    // The search starts at the piece's minLength-th character, so an earlier mark is passed over:
    // with begin 10 and minLength 3, the first character looked at is 12.
    for (qsizetype i = begin + m_minLength - 1; i < limit; ++i) {
        qsizetype end = -1;
        if (isFullStopMark(s[i])) {
            end = i + 1;
        } else if (isLatinFullStop(s[i]) && (i + 1 == size || s[i + 1].isSpace() || isClosingMark(s[i + 1]))) {
            end = i + 1;
        }
        if (end < 0)
            continue;
        // Closers are taken only up to `limit`, so a piece never grows past maxLength, even when
        // that leaves a closer for the next piece.
        while (end < limit && isClosingMark(s[end]))
            ++end;
        return finish(end, true);
    }
    // No sentence end, but the text ends within reach: the rest is the last piece, marked as a
    // sentence end. At the text's end this gives an empty piece.
    if (limit == size)
        return finish(size, true);

    // The loop stops above `begin`, so a clause cut leaves at least two units, and the position
    // always moves on.
    for (qsizetype i = limit - 1; i > begin; --i) {
        if (isClauseMark(s[i]))
            return finish(i + 1, false);
    }
    qsizetype end = limit;
    // A hard cut backs off one unit rather than split a surrogate pair, unless that would leave
    // the piece empty.
    if (end > begin + 1 && s[end - 1].isHighSurrogate())
        --end;
    return finish(end, false);
}

} // namespace speech
