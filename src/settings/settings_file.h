#pragma once

#include "base/program_dir.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace settings {

struct 设置项 {
    QStringView 节;
    QStringView 键;
};

inline constexpr 设置项 皮肤项{u"Skin", u"hbq"};       // skin index, "0" … "32" or "-1"
inline constexpr 设置项 音量项{u"Sound", u"size"};     // volume slider position, "1" … "101"
inline constexpr 设置项 速度项{u"HBQ", u"HBQ"};        // speed slider position, "1" … "50"
inline constexpr 设置项 声音项{u"Voice", u"id"};       // the voice chosen, by the engine's id for it
inline constexpr 设置项 文件夹项{u"Files", u"folder"}; // where the last import came from
// The window's place and size, "x,y,width,height", without the panel.
inline constexpr 设置项 窗口位置项{u"Window", u"geometry"};
// The sleep timer's last choice: minutes ("30"), chapters ("c1") or empty
// for none.
inline constexpr 设置项 定时停止项{u"Sleep", u"choice"};
// The box's letter size in pixels, "10" … "40"; empty for the design's 13.
inline constexpr 设置项 字号项{u"View", u"fontSize"};
// The box's line spacing in percent of the letters' height: "100", "130",
// "160" or "200".
inline constexpr 设置项 行距项{u"View", u"lineSpacing"};

// The settings file "Ar-vex.ini" in the program directory. Nothing keeps it
// open or caches it: every access reads or writes one item.
class 配置文件 {
public:
    explicit 配置文件(const base::ProgramDirectory &directory);

    const QString &路径() const { return m_path; }

    // A missing file, section or key and an empty value all read as empty.
    QString 读设置(const 设置项 &item) const;
    // True only when the file was replaced.
    bool 写设置(const 设置项 &item, QStringView value) const;
    bool 写设置(const 设置项 &item, int value) const;

    // Numbers read as the window runtime reads them: the empty text is 0.
    int 读数值设置(const 设置项 &item) const;

private:
    QString m_path;
};

// The stored skin index, compared character for character with "0" … "32":
// "5" is skin 5, while "05", "5.0" or "33" name no skin.
struct 皮肤序号 {
    enum class 种类 { 未存, 有效, 无效 } 种类;
    int 序号 = 0;
};
皮肤序号 解析皮肤序号(QStringView text);

} // namespace settings
