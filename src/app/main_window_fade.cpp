// The window fades in at start and out when closed: two 10 ms timers count
// the opacity up and down by 2, and the close waits for the fade-out.
#include "app/main_window.h"

#include <algorithm>

namespace app {
namespace {

constexpr int kFadeTick = 10; // ms between two steps
constexpr int kFadeStep = 2;  // opacity levels per step
constexpr int kOpaque = 255;
constexpr int kClosingWait = 1980; // the fade-out's 128 steps fit in it

} // namespace

// Before the window is first shown, so it appears fully transparent.
void 主窗口::开始淡入()
{
    runtime::setOpacity(runtime::windowHandle(*this), 0);
    runtime::setTimerInterval(时钟1, kFadeTick);
    透明度 = 0;
}

void 主窗口::时钟1_周期事件()
{
    if (透明度 < kOpaque) {
        透明度 += kFadeStep;
        runtime::setOpacity(runtime::windowHandle(*this), std::min(透明度, kOpaque));
    } else {
        runtime::setTimerInterval(时钟1, 0);
    }
}

// Never stopped: it ticks without effect until the window is gone.
void 主窗口::时钟2_周期事件()
{
    if (透明度 > 0) {
        透明度 -= kFadeStep;
        runtime::setOpacity(runtime::windowHandle(*this), std::max(透明度, 0));
    }
}

// Speech stops at once; the window fades out while events go on being
// handled, and the close box's accept then destroys it.
void 主窗口::关闭请求()
{
    m_closing = true;
    if (m_state.语音对象)
        m_state.语音对象->stop();
    透明度 = kOpaque;
    runtime::setTimerInterval(时钟2, kFadeTick);
    runtime::waitDispatching(kClosingWait);
}

} // namespace app
