/*
 * Keeps the edit box's backup in one fixed section and key of an INI file in the program
 * directory: saving writes the text as a byte list through 写出数字串, and loading turns the stored
 * list back into text through 数字串到文本.
 */
#include "text/saved_text.h"

#include "base/ini_file.h"
#include "text/byte_list.h"

namespace text {
namespace {
constexpr QByteArrayView kSection = "LOVE";
constexpr QByteArrayView kKey = "hbq";
} // namespace

备份文件::备份文件(const base::ProgramDirectory &directory)
    : m_path(directory.file(u"\\encounter\\hbq.ini"))
{}

bool 备份文件::保存备份文本(QStringView text) const
{
    return ini::writeItemFrom(m_path, kSection, kKey,
                              [text](const ini::ValuePieces &put) { return 写出数字串(text, put); });
}

std::optional<QString> 备份文件::读取备份文本() const
{
    const auto list = ini::tryReadItemBytes(m_path, kSection, kKey);
    if (!list)
        return std::nullopt;
    return 数字串到文本(*list);
}

} // namespace text
