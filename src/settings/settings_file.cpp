#include "settings/settings_file.h"

#include "app/runtime/ini_file.h"
#include "app/runtime/program_dir.h"
#include "app/runtime/text_to_int.h"

namespace settings {

namespace {
constexpr int kSkinCount = 33;
}

QString 配置文件路径() { return runtime::programFile(u"\\Ar-vex.ini"); }

QString 读设置(const 设置项 &item) { return readIniItem(配置文件路径(), item.节, item.键); }

bool 写设置(const 设置项 &item, QStringView value)
{
    return writeIniItem(配置文件路径(), item.节, item.键, value);
}

bool 写设置(const 设置项 &item, int value) { return 写设置(item, QString::number(value)); }

int 读数值设置(const 设置项 &item) { return textToInt(读设置(item)); }

皮肤序号 解析皮肤序号(QStringView text)
{
    if (text.isEmpty())
        return {皮肤序号::种类::未存};
    for (int index = 0; index < kSkinCount; ++index)
        if (text == QString::number(index))
            return {皮肤序号::种类::有效, index};
    return {皮肤序号::种类::无效};
}

} // namespace settings
