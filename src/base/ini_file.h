#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// Items of INI files, with the behaviour of the classic private-profile calls
// the handlers were written against:
//  - section and key names match without regard to ASCII case (Chinese names
//    match exactly), and blanks around names and values do not count;
//  - a missing file, section or key reads as an empty value;
//  - with duplicate sections or keys the first one counts, for reads and
//    writes alike; later duplicates are left alone;
//  - lines that are neither sections nor items (comments, stray text) are
//    skipped on reading and kept untouched on writing;
//  - a value in one pair of quotes (" or ') reads without them.
//
// A value reads back as it was written: one that would lose something on
// reading - blanks at either end, or one pair of quotes around it - is
// written inside double quotes. Every other value is written as it stands.
//
// A write rewrites only what it has to: the value of an existing item, or a
// new item line at the end of its section, or a new section at the end of
// the file. Every other byte stays as it was, line endings included. The file
// is replaced in one step (temporary file beside it, flushed to disk, then
// renamed over it), so a failed write leaves the old file whole.
//
// Files are in the ANSI code page (see ansi_codec.h). Values may be tens of
// megabytes long - a saved book is kept as one item - so the work is done on
// the file's bytes without splitting it into lines. Only a regular file is
// read (anything else in its place reads as no file), and none past 2 GiB;
// a write that would make a larger file fails.

namespace ini {

// Text level: names and values are converted with the ANSI codec.
[[nodiscard]] QString readItem(const QString &file, QStringView section, QStringView key);
// True only when the file was replaced with the new content. Creates the file,
// the section and the key as needed, never a missing folder.
[[nodiscard]] bool writeItem(const QString &file, QStringView section, QStringView key, QStringView value);

// Byte level, for callers that already hold code-page bytes.
// The value, empty when the file, section or key is missing; nothing when the
// file is there but cannot be read.
[[nodiscard]] std::optional<QByteArray> tryReadItemBytes(const QString &file, QByteArrayView section,
                                                         QByteArrayView key);
[[nodiscard]] QByteArray readItemBytes(const QString &file, QByteArrayView section, QByteArrayView key);
[[nodiscard]] bool writeItemBytes(const QString &file, QByteArrayView section, QByteArrayView key,
                                  QByteArrayView value);

// Writes a value that is made piece by piece, so a value of many megabytes
// is never held whole: `source` hands each piece to `put`, which says
// whether it was taken. A piece may hold no line break. The pieces go into
// the file as they come, never in quotes, so the value should start and end
// with neither a blank nor a quote (a byte list never does).
using ValuePieces = std::function<bool(QByteArrayView piece)>;
[[nodiscard]] bool writeItemFrom(const QString &file, QByteArrayView section, QByteArrayView key,
                                 const std::function<bool(const ValuePieces &put)> &source);

// The same rules on a file's content held in memory.

// The value of the item, or nothing when the section or key is missing.
// The view points into `content`.
[[nodiscard]] std::optional<QByteArrayView> findItem(QByteArrayView content, QByteArrayView section,
                                                     QByteArrayView key);

// The content with the item set, or nothing when the item cannot be written:
// an empty name, a line break anywhere, a key holding '=' or starting like a
// comment or section, a section name holding ']'.
[[nodiscard]] std::optional<QByteArray> withItem(QByteArrayView content, QByteArrayView section, QByteArrayView key,
                                                 QByteArrayView value);

} // namespace ini
