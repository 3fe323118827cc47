#include "fuzz_check.h"
#include "mandarin/numbers.h"

// Whatever the text, the pieces cover it and the text said from its start
// to its end, in order, without gap or overlap; a piece kept is the same
// characters, a piece replaced is said in Chinese characters, and every
// position of the text said leads back inside the piece it belongs to.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::utf8Text(data, size);
    const mandarin::SaidNumbers out = mandarin::sayNumbers(text);
    qsizetype source = 0, said = 0;
    for (const mandarin::WrittenPiece &p : out.pieces) {
        fuzz::require(p.source == source && p.said == said, "a piece starts where the one before it ended");
        fuzz::require(p.sourceLength > 0 && p.saidLength > 0, "no piece is empty");
        const QStringView written = QStringView(text).mid(p.source, p.sourceLength);
        const QStringView spoken = QStringView(out.said).mid(p.said, p.saidLength);
        if (p.replaced) {
            for (QChar c : spoken)
                fuzz::require(c >= u'\x3400' && c <= u'\x9FFF', "a replaced form is said in Chinese characters");
        } else {
            fuzz::require(written == spoken, "a kept piece is the text as it stands");
        }
        for (qsizetype at = p.said; at < p.said + p.saidLength; ++at) {
            const auto [begin, end] = out.sourceRange(at, at + 1);
            fuzz::require(begin >= p.source && end <= p.source + p.sourceLength && begin < end,
                          "a character said leads back into its piece");
        }
        source += p.sourceLength;
        said += p.saidLength;
    }
    fuzz::require(source == text.size(), "the pieces cover the whole text");
    fuzz::require(said == out.said.size(), "the pieces cover the whole text said");
    return 0;
}
