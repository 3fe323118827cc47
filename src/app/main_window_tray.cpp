// The notification icon: the main window's own procedure in front of its
// event handling keeps the icon when a tray comes back and removes it when
// the window goes; at start the icon shows a welcome balloon once.
#include "app/main_window.h"

#include "program_settings.h"

namespace app {
namespace {

constexpr quint32 托盘回调消息 = 12345;
constexpr quint32 图标编号 = 1;
const QString 托盘提示 = QStringLiteral("Ar-vex");
const QString 气球标题 = QStringLiteral("【糯鸥语音朗读助手】");

QString 气球文本()
{
    return QStringLiteral("欢迎使用糯鸥语音朗读助手！\r\n\r\nE-mail：")
        + QString::fromUtf16(settings::build::kContactEmail);
}

constexpr quint32 kAddFlags = shell::kTipMember | shell::kIconMember | shell::kMessageMember;

// Runs for every message to the main window, also after the window object
// is gone (its last message), so it holds only what outlives the window.
shell::WindowProcedure 主窗口过程(ProcessState &state, shell::Shell &desktop)
{
    return [&state, &desktop](quintptr window, quint32 message, quintptr wParam, qintptr lParam) {
        托盘图标记录 &record = *state.托盘图标数据;
        if (message == state.任务栏重建消息) {
            // A new tray knows nothing of the icon; the balloon stays shown once.
            desktop.notifyIcon(shell::kDeleteIcon, record);
            record.uFlags = kAddFlags;
            desktop.notifyIcon(shell::kAddIcon, record);
        } else if (message == shell::kDestroyMessage) {
            desktop.notifyIcon(shell::kDeleteIcon, record);
        }
        return state.原窗口过程(window, message, wParam, lParam);
    };
}

} // namespace

void 主窗口::子类化主窗口()
{
    m_state.原窗口过程 = m_desktop.setWindowProcedure(runtime::windowHandle(*this), 主窗口过程(m_state, m_desktop));
}

void 主窗口::注册任务栏重建消息() { m_state.任务栏重建消息 = m_desktop.registerWindowMessage("TaskbarCreated"); }

void 主窗口::添加托盘图标()
{
    托盘图标记录 &record = *m_state.托盘图标数据;
    record.cbSize = shell::kRecordBytes;
    record.hWnd = runtime::windowHandle(*this);
    record.hIcon = quintptr(m_desktop.sendMessage(record.hWnd, shell::kGetIconMessage, shell::kSmallIcon, 0));
    record.uID = 图标编号;
    record.uFlags = kAddFlags;
    record.uCallbackMessage = 托盘回调消息;
    shell::复制到数组(record.szTip.get(), 托盘图标记录::kTipBytes, 托盘提示);
    m_desktop.notifyIcon(shell::kAddIcon, record);
}

void 主窗口::显示欢迎气球()
{
    托盘图标记录 &record = *m_state.托盘图标数据;
    record.uFlags = shell::kBalloonMembers;
    shell::复制到数组(record.szInfo.get(), 托盘图标记录::kInfoBytes, 气球文本());
    shell::复制到数组(record.szInfoTitle.get(), 托盘图标记录::kInfoTitleBytes, 气球标题);
    record.dwInfoFlags = shell::kInformationIcon;
    m_desktop.notifyIcon(shell::kModifyIcon, record);
}

} // namespace app
