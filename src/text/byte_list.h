#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>

namespace text {

// The saved text is kept as its code-page bytes written out as decimal
// numbers with commas between them: "ab" is "97,98". Only digits and commas,
// so any text, whatever its characters, survives an INI file unchanged.
QByteArray 字节集到数字串(QByteArrayView bytes);

// Back from a byte list. Each piece is read as a decimal number, truncated
// toward zero, and its low eight bits are the byte, so a hand-edited 300 is
// 44, -56 is 200 and 3.9 is 3. A zero is a byte like any other: the box may
// hold U+0000, and what follows it is the person's text too. A piece that is
// no number (an empty one after a last comma, letters) ends the text, as it
// always has.
QByteArray 数字串到字节集(QByteArrayView list);

// The same with the text in the ANSI code page at either end. In the list a
// line break is 13,10 (CR LF); in the text it is LF, as in the edit box. Each
// line break, LF, CR LF or a lone CR, becomes CR LF on the way in and LF on
// the way out.
QByteArray 文本到数字串(QStringView text);
// The same list handed to `put` a piece at a time, so a book's list of tens
// of megabytes is never held whole; false when `put` refused a piece.
bool 写出数字串(QStringView text, const std::function<bool(QByteArrayView piece)> &put);
QString 数字串到文本(QByteArrayView list);

} // namespace text
