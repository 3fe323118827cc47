#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

namespace text {

// Opens a file for an import. Only a regular file (or a link to one) is
// opened: a named pipe or a device would hold the program up, waiting for a
// writer or for an end that never comes, so it counts as a file that cannot
// be opened. The handle stays with the caller, who keeps the last imported
// file open until the next import.
std::unique_ptr<QFile> 打开导入文件(const QString &path);

// The file's bytes from its start up to where its text ends: its end, or its
// first zero byte, or, behind a UTF-16 or UTF-32 byte-order mark, its first
// zero code unit (there every ASCII letter carries a zero byte). Nothing when
// the file cannot be read.
std::optional<QByteArray> 读到零字节为止(QFile &file);

// The text of an imported file's bytes, up to where it ends as above. A
// byte-order mark says the encoding (UTF-8, UTF-16, UTF-32; a UTF-32 unit
// that is no character reads as U+FFFD). Otherwise ASCII reads as ASCII,
// valid UTF-8 as UTF-8, a file the detector takes for Big5 as Big5, and
// everything else in the code page (GB18030, so a GBK file reads as it
// always has). Bytes that are plain GB2312 throughout stay in the code
// page even where they could be UTF-8 ("为" is CE AA, a Greek letter in
// UTF-8) or Big5, and so do files the detector names some other code page
// for: it names one at random for a short GBK text.
QString 导入文件文本(QByteArrayView bytes);

// What an export writes: the thank-you header, the content, the footer with
// the contact address, all in the code page. Every line ends in CR LF, as
// the fixed header and footer always have: the content's LF, CR LF or lone
// CR each become one CR LF, and nothing else of it changes.
QByteArray 导出文本字节(const QString &content);

// Replaces the file in one step (temporary file beside it, then renamed),
// so a failure leaves any old file whole. True when the file was written.
bool 整体写入(const QString &path, QByteArrayView bytes);

} // namespace text
