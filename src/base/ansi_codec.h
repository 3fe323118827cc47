#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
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

// True when every byte (or character) is below 0x80, which reads the same in
// the code page as in Latin-1 and lets the conversions skip ICU.
[[nodiscard]] bool isAscii(QByteArrayView bytes) noexcept;
[[nodiscard]] bool isAscii(QStringView text) noexcept;

} // namespace ansi
