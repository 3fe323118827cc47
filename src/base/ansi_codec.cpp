#include "base/ansi_codec.h"

#include <QStringEncoder>
#include <QtGlobal>

#include <algorithm>
#include <atomic>

namespace ansi {
namespace {

// Qt built without ICU has no GB18030. Texts then still round-trip inside the
// program as UTF-8, but files shared with other programs would be wrong, so
// say so once instead of failing every call.
void warnMissingCodec()
{
    static std::atomic_flag warned = ATOMIC_FLAG_INIT;
    if (!warned.test_and_set())
        qWarning("ansi: no %s converter available, using UTF-8 instead", codecName);
}

} // namespace

namespace {

// Or-ing a block of code units before looking at the result keeps the inner
// loop free of branches, so the compiler vectorises it; a non-ASCII text
// still stops after its first block.
template <typename Unit>
bool allBelow0x80(const Unit *units, qsizetype count) noexcept
{
    constexpr qsizetype block = 4096;
    for (qsizetype at = 0; at < count; at += block) {
        const qsizetype end = std::min(count, at + block);
        unsigned seen = 0;
        for (qsizetype i = at; i < end; ++i)
            seen |= static_cast<unsigned>(units[i]);
        if (seen >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool isAscii(QByteArrayView bytes) noexcept
{
    return allBelow0x80(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

bool isAscii(QStringView text) noexcept { return allBelow0x80(text.utf16(), text.size()); }

QByteArray encode(QStringView text)
{
    // Saved books travel as byte lists tens of megabytes long, all ASCII;
    // the Latin-1 conversion is vectorised and far cheaper than ICU.
    if (isAscii(text))
        return text.toLatin1();
    // A converter keeps state between calls, so each call gets its own.
    QStringEncoder encoder(codecName);
    if (!encoder.isValid()) {
        warnMissingCodec();
        return text.toUtf8();
    }
    return encoder.encode(text);
}

namespace {

// Where a character of the code page starts with a lone 0x80: the Windows
// code page's euro sign, which GB18030 does not have. A two-byte GBK
// character may hold 0x80 as its second byte, so the bytes are walked
// character by character.
qsizetype nextEuro(QByteArrayView bytes, qsizetype from)
{
    qsizetype at = from;
    while (at < bytes.size()) {
        const uchar lead = uchar(bytes[at]);
        if (lead == 0x80)
            return at;
        if (lead < 0x80 || lead == 0xFF || at + 1 == bytes.size()) {
            ++at;
            continue;
        }
        // GB18030's four-byte characters have a digit second.
        const uchar second = uchar(bytes[at + 1]);
        at += (second >= 0x30 && second <= 0x39) ? 4 : 2;
    }
    return -1;
}

} // namespace

QString decodeInPieces(QStringDecoder &decoder, QByteArrayView bytes, qsizetype pieceBytes)
{
    if (bytes.size() <= pieceBytes)
        return decoder.decode(bytes);
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += pieceBytes)
        text += decoder.decode(bytes.sliced(at, std::min(pieceBytes, bytes.size() - at)));
    return text;
}

QString decode(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(codecName);
    if (!decoder.isValid()) {
        warnMissingCodec();
        return QString::fromUtf8(bytes);
    }
    QString text;
    qsizetype from = 0;
    const bool euros = bytes.contains('\x80');
    for (qsizetype euro = euros ? nextEuro(bytes, 0) : -1; euro >= 0; euro = nextEuro(bytes, from)) {
        text += decodeInPieces(decoder, bytes.sliced(from, euro - from));
        text += QChar(0x20AC);
        from = euro + 1;
    }
    text += decodeInPieces(decoder, bytes.sliced(from));
    // A character cut off at the end waits in the converter for bytes that
    // never come; a line break after it makes it show as U+FFFD.
    QString cutOff = decoder.decode("\n");
    cutOff.chop(1);
    if (!cutOff.isEmpty())
        text += cutOff;
    return text;
}

} // namespace ansi
