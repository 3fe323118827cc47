#pragma once

#include "app/process_state.h"
#include "runtime/window_ops.h"
#include "settings/settings_file.h"
#include "skin_loader/skin_engine.h"
#include "speech/system_volume.h"

#include <QWidget>

#include <memory>

namespace Ui {
class 设置窗口设计;
}

namespace app {

// The small settings window: a skin from the list, applied with "应 用" or
// "确 定" (which also stores it), and the reading volume, which takes effect
// and is stored as the slider moves. Below them, the rules for what is said
// and the corrected readings, each kept as it is changed. It deletes itself
// when closed.
class 设置窗口 final : public QWidget, public runtime::Window {
public:
    设置窗口(ProcessState &state, const Platform &platform, skins::SkinEngine &engine);
    ~设置窗口() override;

    Ui::设置窗口设计 &控件() { return *m_ui; }

    // Fills the window from the settings file and the skin in use.
    void created() override;

    // The mixer control of this window, closed until the slider first moves.
    std::unique_ptr<speech::SystemVolume> 系统音量1;

private:
    void 连接事件();
    void 选用并应用所选皮肤();
    void 显示音量(int position);
    void 显示主页链接();
    void addReadingTabs(const base::ProgramDirectory &directory);
    bool eventFilter(QObject *watched, QEvent *event) override;

    void 按钮1_被单击(); // "确 定"
    void 按钮2_被单击(); // "应 用"
    void 按钮3_被单击(); // "取 消"
    void 滑块条1_位置被改变(int position);
    void 系统音量1_音量被改变();
    void 超级链接框1_被单击();

    ProcessState &m_state;
    skins::SkinEngine &m_engine;
    const settings::配置文件 配置文件;
    std::unique_ptr<Ui::设置窗口设计> m_ui;
};

} // namespace app
