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
{
}

bool 备份文件::保存备份文本(const QString &text) const
{
    return ini::writeItemBytes(m_path, kSection, kKey, 文本到数字串(text));
}

QString 备份文件::读取备份文本() const { return 数字串到文本(ini::readItemBytes(m_path, kSection, kKey)); }

} // namespace text
