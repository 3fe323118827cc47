#pragma once

#include <QStringView>
#include <QtGlobal>

namespace base {

// Reads the number at the start of a text the way the handlers expect from
// user-typed fields: blanks skipped, an optional sign, the leading decimal
// digits; whatever follows is ignored ("12abc" is 12, "3.9" is 3). A text
// without digits is 0, and a number too large for 32 bits is held at the
// nearest limit rather than wrapping.
[[nodiscard]] qint32 textToInt(QStringView text) noexcept;

} // namespace base
