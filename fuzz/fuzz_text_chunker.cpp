#include "fuzz_check.h"
#include "text_chunker/text_chunker.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>

// Whatever the text and the limits, the pieces follow each other from the
// text's start to its end without gap or overlap, none empty, none longer
// than the longest allowed. A piece closes a sentence only once it is at
// least the shortest allowed (the last piece closes the text, whatever its
// length); one that goes on mid-sentence was cut at its longest, or after a
// clause mark or blank, and never inside a surrogate pair.
//
// The input is the two limits, taken from its end, and the text before them.
// Small limits find the edges fastest; the engine's own lie between 1 and
// 4000, and the limits below 1 show that they are held to 1.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const int minLength = input.ConsumeIntegralInRange(-1, 40);
    const int maxLength = input.ConsumeIntegralInRange(-1, 80);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QString text = fuzz::utf8Text(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    const qsizetype shortest = std::max(1, minLength);
    const qsizetype longest = std::max<qsizetype>(shortest, maxLength);

    speech::TextChunker chunker(text, minLength, maxLength);
    fuzz::require(chunker.text() == text && chunker.size() == text.size(), "the chunker holds the text");
    qsizetype at = 0;
    while (!chunker.atEnd()) {
        const speech::TextPiece piece = chunker.next();
        fuzz::require(piece.begin == at, "a piece starts where the one before it ended");
        fuzz::require(piece.end > piece.begin && piece.end <= text.size(), "a piece is not empty nor past the end");
        fuzz::require(piece.end - piece.begin <= longest, "a piece is no longer than the longest allowed");
        fuzz::require(chunker.position() == piece.end, "the chunker stands after the piece");
        const bool last = piece.end == text.size();
        if (last)
            fuzz::require(piece.sentenceEnd, "the last piece closes the text");
        else if (piece.sentenceEnd)
            fuzz::require(piece.end - piece.begin >= shortest, "a piece closes a sentence only at its shortest");
        if (!piece.sentenceEnd && piece.end - piece.begin < longest - 1) {
            const QChar end = text[piece.end - 1];
            fuzz::require(end.isSpace() || end.isPunct(), "a piece cut short ends with a clause mark or blank");
        }
        // With room for one pair, a piece never ends inside one.
        if (!last && longest >= 2)
            fuzz::require(!(text[piece.end - 1].isHighSurrogate() && text[piece.end].isLowSurrogate()),
                          "a piece never ends inside a surrogate pair");
        at = piece.end;
    }
    fuzz::require(at == text.size(), "the pieces reach the text's end");
    return 0;
}
