#pragma once

#include <QString>

namespace reading {

// The speed slider runs from 1 to 50; 25 is the engine's normal rate.
inline constexpr int kNormalPosition = 25;
inline constexpr auto 速度标题前缀 = u"朗读速度：";
inline constexpr auto 正常速度标题 = u"朗读速度：正常速度";

// The engine rate for a slider position: the offset from the middle divided
// by 3 on the fast side and by 2 on the slow side, truncated toward zero, so
// positions 1 … 50 give −12 … 8.
int 朗读速率(int position);

// "朗读速度：" followed by the offset from the middle, e.g. "朗读速度：-3".
QString 速度状态文本(int position);

// What the status line shows after the slider moved to `position`: the
// offset, or "朗读速度：正常速度" in the middle.
QString 速度标题(int position);

} // namespace reading
