#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

// Texts that leave or enter the program as bytes (INI files, byte lists,
// clipboard fallbacks) are in the Chinese ANSI code page. We read and write
// GB18030: for every GBK character it gives exactly the GBK bytes, and it can
// still carry characters GBK lacks (emoji, rare ideographs) without loss.
namespace ansi {

// The code page's name as ICU knows it.
inline constexpr const char *codecName = "GB18030";

[[nodiscard]] QByteArray encode(QStringView text);
[[nodiscard]] QString decode(QByteArrayView bytes);

// Decodes `bytes` through `decoder` (a code page's, which Qt hands to ICU)
// a piece of at most `pieceBytes` at a time: given 2^29 bytes or more at
// once, it returns nothing at all, and a novel of 512 MB would import as an
// empty box. The decoder carries a character cut at a piece's end over to
// the next piece, so the pieces decode as the whole would.
inline constexpr qsizetype kDecodePieceBytes = qsizetype(16) << 20;
[[nodiscard]] QString decodeInPieces(QStringDecoder &decoder, QByteArrayView bytes,
                                     qsizetype pieceBytes = kDecodePieceBytes);

// True when every byte (or character) is below 0x80, which reads the same in
// the code page as in Latin-1 and lets the conversions skip ICU.
[[nodiscard]] bool isAscii(QByteArrayView bytes) noexcept;
[[nodiscard]] bool isAscii(QStringView text) noexcept;

} // namespace ansi
