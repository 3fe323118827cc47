// The skin and the reading volume as the program starts, and the settings
// window where a person changes them.
#include "app/main_window.h"
#include "app/settings_window.h"
#include "app/skin_steps.h"
#include "app/volume_steps.h"
#include "ui_main_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace app {

void 主窗口::读取皮肤序号() { app::读取皮肤序号(m_state, 配置文件); }

void 主窗口::恢复皮肤() { app::恢复皮肤(m_state, *m_skinEngine); }

void 主窗口::恢复朗读音量()
{
    m_state.音量值 = 读取音量位置(配置文件);
    设置系统音量(this, *系统音量1, m_state.音量值);
}

// The voice chosen last time, found by its id: names can change with the
// engine's version, ids do not. An unknown id keeps the first voice.
void 主窗口::恢复声音()
{
    const QByteArray id = 配置文件.读设置(settings::声音项).toUtf8();
    for (int i = 0; !id.isEmpty() && i < m_ui->助手->count(); ++i)
        if (m_ui->助手->itemData(i).value<speech::Voice>().id == id)
            m_ui->助手->setCurrentIndex(i);
    connect(m_ui->助手, &QComboBox::activated, this, &主窗口::助手_被选择);
}

void 主窗口::助手_被选择(int index)
{
    if (index >= 0)
        配置文件.写设置(settings::声音项, QString::fromUtf8(m_ui->助手->itemData(index).value<speech::Voice>().id));
}

// The window comes back where it was and as large, as far as it still fits
// on a screen; the design's place otherwise.
void 主窗口::恢复窗口位置()
{
    const QStringList parts = 配置文件.读设置(settings::窗口位置项).split(u',');
    if (parts.size() != 4)
        return;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    const QRect stored(values[0], values[1], values[2], values[3]);
    const QScreen *screen = QGuiApplication::screenAt(stored.center());
    if (!screen || stored.width() < 100 || stored.height() < 100)
        return;
    const QRect room = screen->availableGeometry();
    const QSize size(std::min(stored.width(), room.width()), std::min(stored.height(), room.height()));
    // The inside's place, as stored: the frame a window manager draws is not
    // known before the window is shown, so a place with the frame would put
    // the window lower by its title bar at every start.
    setGeometry(QRect(QPoint(std::clamp(stored.x(), room.left(), std::max(room.left(), room.right() - size.width())),
                             std::clamp(stored.y(), room.top(), std::max(room.top(), room.bottom() - size.height()))),
                      size));
}

void 主窗口::记住窗口位置()
{
    if (isMinimized() || isMaximized() || isFullScreen())
        return;
    const QRect inside = geometry();
    配置文件.写设置(settings::窗口位置项,
                    QStringLiteral("%1,%2,%3,%4")
                        .arg(inside.x())
                        .arg(inside.y())
                        .arg(inside.width() - 面板宽度())
                        .arg(inside.height()));
}

// One settings window at a time: a second click brings it to the front.
void 主窗口::按钮4_被单击()
{
    if (m_settings) {
        runtime::bringToFront(*m_settings);
        return;
    }
    m_settings = new 设置窗口(m_state, m_platform, *m_skinEngine);
    加入朗读按键(*m_settings);
    runtime::loadWindow(*m_settings, *m_settings);
}

} // namespace app
