#pragma once

#include <QString>

namespace speech {

// One piece of a text, [begin, end) in UTF-16 units.
struct TextPiece {
    qsizetype begin = 0;
    qsizetype end = 0;
    // The piece closes a sentence (or the text), so the synthesiser should
    // pause after it; otherwise the next piece continues the same sentence.
    bool sentenceEnd = false;
};

// Walks a text piece by piece so that espeak-ng never sees more than a
// bounded amount at once, however long the text is: no piece is longer than
// `maxLength`. Pieces end at the first sentence end once they are at least
// `minLength` long, taking the closing quotes and brackets after it along as
// far as that length allows; a piece that reaches `maxLength` without one is
// cut after the last clause mark or blank space, and only a run with neither
// is cut hard (never inside a surrogate pair, when `maxLength` leaves room
// for one).
// Holds a shared copy of the text: nothing is scanned ahead of the piece.
class TextChunker {
public:
    TextChunker() = default;
    TextChunker(QString text, qsizetype minLength, qsizetype maxLength);

    bool atEnd() const { return m_pos >= m_text.size(); }
    TextPiece next();

    qsizetype position() const { return m_pos; }
    qsizetype size() const { return m_text.size(); }
    const QString &text() const { return m_text; }

private:
    QString m_text;
    qsizetype m_minLength = 1;
    qsizetype m_maxLength = 1;
    qsizetype m_pos = 0;
};

} // namespace speech
