#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// A skin block: the program's skins as the skin engine takes them.
//
//   bytes 0 … 3   ".SHE"
//   bytes 4 … 5   format version, little-endian (1)
//   bytes 6 … 9   length of the style sheet in bytes, little-endian
//   bytes 10 …    the style sheet, UTF-8, exactly that long, no zero byte
namespace skin {

inline constexpr char kMagic[4] = {'.', 'S', 'H', 'E'};
inline constexpr quint16 kVersion = 1;
inline constexpr qsizetype kHeaderBytes = 10;

// The block for a style sheet.
[[nodiscard]] QByteArray makeSkinBlock(QStringView styleSheet);

// The style sheet a block carries; none when the bytes are not a whole,
// valid block of this version.
[[nodiscard]] std::optional<QString> readSkinBlock(QByteArrayView block);

} // namespace skin
