#pragma once

#include <QString>

namespace reading {

inline constexpr auto 请输入文字提示 = u"请输入需要阅读的文字";
inline constexpr auto 可以朗读提示 = u"点击 开始朗读 即可开始朗读内容";
inline constexpr auto 正在朗读提示 = u"正在朗读中……";
inline constexpr auto 朗读已终止提示 = u"朗读已终止！";
inline constexpr auto 朗读完毕提示 = u"朗读完毕"; // the voice read to the end

// The controls the status line is refreshed from. Every rule asks again at
// the moment of its test, so a caption written by one rule is what the next
// one sees.
class 状态来源 {
public:
    virtual ~状态来源() = default;
    virtual QString 标题() const = 0;
    virtual void 设置标题(const QString &caption) = 0;
    virtual bool 朗读可用() const = 0;
    virtual bool 停止可用() const = 0;
    virtual bool 文本为空() const = 0;
    virtual int 速度位置() const = 0;
};

enum class 刷新事件 {
    文本改变, // rules 1 … 12
    鼠标移动, // rules 1 … 6: only the speed captions are cleared
};

// Turns a stale status caption back into the one that fits the reading state.
void 刷新状态行(状态来源 &controls, 刷新事件 event);

} // namespace reading
