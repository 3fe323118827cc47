#pragma once

#include <QString>

namespace text {

// The one-slot backup of the edit box, in "encounter/hbq.ini" beside the
// program. The folder belongs to the installation; the program never
// creates it.
QString 备份文件路径();

// Stores the text as its byte list. True only when the file was replaced,
// so a caller can keep the text when the backup could not be written.
bool 保存备份文本(const QString &text);

// The stored text; empty when nothing is stored.
QString 读取备份文本();

} // namespace text
