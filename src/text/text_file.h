#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

namespace text {

// Opens a file for an import. The handle stays with the caller, who keeps
// the last imported file open until the next import.
std::unique_ptr<QFile> 打开导入文件(const QString &path);

// The file's text from its start up to its end or its first zero byte, as
// code-page bytes; nothing when it cannot be read.
std::optional<QByteArray> 读到零字节为止(QFile &file);

// What an export writes: the thank-you header, the content, the footer with
// the contact address, all in the code page.
QByteArray 导出文本字节(const QString &content);

// Replaces the file in one step (temporary file beside it, then renamed),
// so a failure leaves any old file whole. True when the file was written.
bool 整体写入(const QString &path, QByteArrayView bytes);

} // namespace text
