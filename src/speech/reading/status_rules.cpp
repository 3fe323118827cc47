#include "speech/reading/status_rules.h"

#include "speech/reading/speed.h"

#include <array>

namespace reading {
namespace {

// The caption a rule starts from: a fixed text, or (null) the speed caption
// for the slider's present position.
struct 规则 {
    const char16_t *标题;
    bool 朗读可用;
    bool 文本为空;
    bool 停止可用;
    const char16_t *新标题;
};

constexpr const char16_t *任一速度标题 = nullptr;

// Reading: 朗读 off, text, 停止 on. Idle and empty: 朗读 on, no text, 停止 off.
// Idle with text: 朗读 on, text, 停止 off.
// A reading that ended by itself leaves the same state as one stopped, and
// an edit moves on from it alike.
constexpr std::array<规则, 15> 状态规则表{{
    {任一速度标题, false, false, true, 正在朗读提示},
    {任一速度标题, true, true, false, 请输入文字提示},
    {任一速度标题, true, false, false, 可以朗读提示},
    {正常速度标题, false, false, true, 正在朗读提示},
    {正常速度标题, true, true, false, 请输入文字提示},
    {正常速度标题, true, false, false, 可以朗读提示},
    {请输入文字提示, false, false, true, 正在朗读提示},
    {请输入文字提示, true, true, false, 请输入文字提示},
    {请输入文字提示, true, false, false, 可以朗读提示},
    {朗读已终止提示, false, false, true, 正在朗读提示},
    {朗读已终止提示, true, true, false, 请输入文字提示},
    {朗读已终止提示, true, false, false, 可以朗读提示},
    {朗读完毕提示, false, false, true, 正在朗读提示},
    {朗读完毕提示, true, true, false, 请输入文字提示},
    {朗读完毕提示, true, false, false, 可以朗读提示},
}};

bool 标题相符(const 规则 &rule, const 状态来源 &controls)
{
    const QString caption = controls.标题();
    if (rule.标题 == 任一速度标题)
        return caption == 速度状态文本(controls.速度位置());
    return caption == QStringView(rule.标题);
}

// The conditions in their order, each stopping the test when it fails.
bool 适用(const 规则 &rule, const 状态来源 &controls)
{
    return 标题相符(rule, controls) && controls.朗读可用() == rule.朗读可用 && controls.文本为空() == rule.文本为空
        && controls.停止可用() == rule.停止可用;
}

} // namespace

void 刷新状态行(状态来源 &controls, 刷新事件 event)
{
    const std::size_t count = event == 刷新事件::文本改变 ? 状态规则表.size() : 6;
    for (std::size_t i = 0; i < count; ++i)
        if (适用(状态规则表[i], controls))
            controls.设置标题(QString::fromUtf16(状态规则表[i].新标题));
}

} // namespace reading
