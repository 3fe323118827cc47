#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace base {

// A value of any characters kept on one line of a UTF-8 text file (a path,
// a pattern): a backslash is doubled; control characters, a byte-order
// mark, a surrogate half standing alone and a blank at either end become
// \uXXXX, so the line reads back the same and shows what it holds.
QString escapeLine(const QString &value);
// The value again; none for a backslash not followed by another or by
// u and four hexadecimal digits.
std::optional<QString> unescapeLine(QStringView text);

} // namespace base
