#include "text/saved_text.h"

#include "app/runtime/ini_file.h"
#include "app/runtime/program_dir.h"
#include "text/byte_list.h"

namespace text {
namespace {
constexpr QByteArrayView kSection = "LOVE";
constexpr QByteArrayView kKey = "hbq";
} // namespace

QString 备份文件路径() { return runtime::programFile(u"\\encounter\\hbq.ini"); }

bool 保存备份文本(const QString &text)
{
    return writeIniItemBytes(备份文件路径(), kSection, kKey, 文本到数字串(text));
}

QString 读取备份文本() { return 数字串到文本(readIniItemBytes(备份文件路径(), kSection, kKey)); }

} // namespace text
