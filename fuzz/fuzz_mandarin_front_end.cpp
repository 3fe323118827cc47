#include "fuzz_check.h"
#include "mandarin/front_end.h"
#include "mandarin/polyphone_model.h"

#include <algorithm>

// Whatever the text, what espeak-ng is given is pieces in order over all of
// it but the spaces between syllables, none empty. A piece read is one
// syllable and its tone; a piece passed through is the text as it stands.
// Read back, the pieces cover the text from its start to its end without gap
// or overlap, each inside it, but for the syllables of one form said in
// words, which all lead back to the whole form; no Chinese character the
// tables know is passed through unread; and every position of what is said
// inside a piece leads back into the text, in order, a syllable's to its
// character, and one between pieces to the end of the piece before.
namespace {

// Long enough for the model's lines and the numbers' forms; much longer
// texts only slow the fuzzer down.
constexpr qsizetype kLongestText = 2000;

bool isChinese(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x20000 && c <= 0x3134F) || c == 0x3007;
}

mandarin::MandarinFrontEnd &frontEnd()
{
    // A build without its resources would read nothing and find nothing.
    static mandarin::MandarinFrontEnd instance = [] {
        fuzz::require(!mandarin::MandarinFrontEnd::builtIn().readingsOf(U'行').isEmpty(),
                      "the built-in tables are linked in");
        fuzz::require(!mandarin::PolyphoneModel::builtIn().isEmpty(), "the built-in model is linked in");
        return mandarin::MandarinFrontEnd();
    }();
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString text = fuzz::utf8Text(data, size);
    if (text.size() > kLongestText) {
        text.truncate(kLongestText);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    const mandarin::MandarinReading out = frontEnd().read(text);
    const QString &spoken = out.spoken;

    const auto onlySpaces = [](QStringView gap) {
        return std::all_of(gap.begin(), gap.end(), [](QChar c) { return c == u' '; });
    };
    qsizetype said = 0, reach = 0;
    const mandarin::SpokenPiece *before = nullptr;
    for (const mandarin::SpokenPiece &p : out.pieces) {
        fuzz::require(p.spoken >= said && p.spokenLength > 0 && p.spoken + p.spokenLength <= spoken.size(),
                      "a piece is said after the one before it, and is not empty");
        fuzz::require(onlySpaces(QStringView(spoken).sliced(said, p.spoken - said)), "only spaces lie between pieces");
        fuzz::require(p.source >= 0 && p.sourceLength > 0 && p.source + p.sourceLength <= text.size(),
                      "a piece leads back into the text");
        const bool sameForm = before && p.source == before->source && p.sourceLength == before->sourceLength;
        fuzz::require(p.source == reach || sameForm, "the pieces lead back to the text in order, without gap");
        const QStringView piece = QStringView(spoken).sliced(p.spoken, p.spokenLength);
        if (p.passedThrough)
            fuzz::require(piece == QStringView(text).sliced(p.source, p.sourceLength),
                          "a piece passed through is the text as it stands");
        else
            fuzz::require(mandarin::MandarinDictionary::isReading(piece), "a piece read is a syllable and its tone");
        said = p.spoken + p.spokenLength;
        reach = std::max(reach, p.source + p.sourceLength);
        before = &p;
    }
    fuzz::require(onlySpaces(QStringView(spoken).sliced(said)), "nothing but the pieces is said");
    fuzz::require(reach == text.size(), "the pieces lead back to the whole text");

    for (qsizetype at = 0; at < text.size();) {
        const mandarin::CodePoint c = mandarin::codePointAt(text, at);
        const qsizetype end = at + c.length;
        if (isChinese(c.value) && !mandarin::MandarinFrontEnd::builtIn().readingsOf(c.value).isEmpty())
            fuzz::require(std::any_of(out.pieces.begin(), out.pieces.end(),
                                      [&](const mandarin::SpokenPiece &p) {
                                          return !p.passedThrough && p.source <= at && end <= p.source + p.sourceLength;
                                      }),
                          "every Chinese character the tables know is read");
        at = end;
    }

    // Between pieces and after the last, a position is where the piece
    // before it ends: the end of a word espeak-ng names.
    qsizetype last = 0;
    auto piece = out.pieces.begin();
    const mandarin::SpokenPiece *done = nullptr;
    for (qsizetype at = 0; at <= spoken.size(); ++at) {
        while (piece != out.pieces.end() && piece->spoken + piece->spokenLength <= at)
            done = &*piece++;
        const qsizetype source = out.sourcePosition(at);
        if (piece != out.pieces.end() && piece->spoken <= at) {
            const qsizetype expected = piece->passedThrough ? piece->source + (at - piece->spoken) : piece->source;
            fuzz::require(source == expected, "a syllable leads back to its character, text passed through to itself");
            fuzz::require(source >= last, "what is said leads back into the text in order");
            last = source;
        } else {
            fuzz::require(source == (done ? done->source + done->sourceLength : 0),
                          "between pieces, what is said leads after the piece before");
        }
    }
    fuzz::require(out.sourcePosition(spoken.size()) == text.size(), "the end of what is said is the text's end");
    return 0;
}
