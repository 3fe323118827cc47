// The skin and the reading volume as the program starts, and the settings
// window where a person changes them.
#include "app/main_window.h"
#include "app/settings_window.h"
#include "app/skin_steps.h"
#include "app/volume_steps.h"

namespace app {

void 主窗口::读取皮肤序号() { app::读取皮肤序号(m_state, 配置文件); }

void 主窗口::恢复皮肤() { app::恢复皮肤(m_state, *m_skinEngine); }

void 主窗口::恢复朗读音量()
{
    m_state.音量值 = 读取音量位置(配置文件);
    设置系统音量(this, *系统音量1, m_state.音量值);
}

// One settings window at a time: a second click brings it to the front.
void 主窗口::按钮4_被单击()
{
    if (m_settings) {
        runtime::bringToFront(*m_settings);
        return;
    }
    m_settings = new 设置窗口(m_state, m_platform, *m_skinEngine);
    runtime::loadWindow(*m_settings, *m_settings);
}

} // namespace app
