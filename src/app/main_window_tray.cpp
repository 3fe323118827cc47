// The notification icon: shown at start with a welcome balloon once, shown
// again when a tray comes back, taken away when the window goes.
#include "app/main_window.h"

#include "program_settings.h"

namespace app {
namespace {

const QString 托盘提示 = QStringLiteral("Ar-vex");
const QString 气球标题 = QStringLiteral("【糯鸥语音朗读助手】");

QString 气球文本()
{
    return QStringLiteral("欢迎使用糯鸥语音朗读助手！\n\nE-mail：")
        + QString::fromUtf16(settings::build::kContactEmail);
}

} // namespace

// The icon goes with the window. Connected on the area: an area that went
// first is not called.
void 主窗口::子类化主窗口()
{
    if (m_area)
        connect(this, &QObject::destroyed, m_area, &shell::NotificationArea::hide);
}

// A tray that comes back gets the icon again, but no second balloon.
void 主窗口::注册任务栏重建消息()
{
    if (m_area)
        connect(m_area, &shell::NotificationArea::appeared, this, &主窗口::添加托盘图标);
}

void 主窗口::添加托盘图标()
{
    if (m_area)
        m_area->show(windowIcon(), 书名.isEmpty() ? 托盘提示 : 托盘提示 + QStringLiteral(" - ") + 书名);
}

void 主窗口::显示书名(const QString &title)
{
    if (title == 书名)
        return;
    if (书名.isEmpty())
        m_designTitle = windowTitle();
    书名 = title;
    setWindowTitle(书名.isEmpty() ? m_designTitle : m_designTitle + QStringLiteral(" - ") + 书名);
    添加托盘图标();
}

void 主窗口::显示欢迎气球()
{
    if (m_area)
        m_area->showMessage(气球标题, 气球文本());
}

} // namespace app
