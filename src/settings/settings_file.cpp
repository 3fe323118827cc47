/*
 * Reads and writes single items of the settings file in the program directory through the ini
 * helpers, and turns the stored skin text into a kind and an index.
 */
#include "settings/settings_file.h"

#include "base/ini_file.h"
#include "base/text_to_int.h"

namespace settings {

namespace {
// Skins are numbered 0 … 32, so "32" is found at the last index, while "33" matches no index and
// gives 无效.
constexpr int kSkinCount = 33;
}

配置文件::配置文件(const base::ProgramDirectory &directory)
    : m_path(directory.file(u"\\Ar-vex.ini"))
{}

QString 配置文件::读设置(const 设置项 &item) const { return ini::readItem(m_path, item.节, item.键); }

bool 配置文件::写设置(const 设置项 &item, QStringView value) const
{
    return ini::writeItem(m_path, item.节, item.键, value);
}

bool 配置文件::写设置(const 设置项 &item, int value) const { return 写设置(item, QString::number(value)); }

int 配置文件::读数值设置(const 设置项 &item) const { return base::textToInt(读设置(item)); }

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
