// The chapters of the box's text, shown in the "章节目录" window (Ctrl+L):
// found when it opens and, while it is open, again a while after each
// change, on a worker for a book. Nobody else needs them meanwhile.
#include "app/main_window.h"
#include "ui_main_window.h"

#include <QFutureWatcher>
#include <QScreen>
#include <QtConcurrent>

namespace app {
namespace {

// Up to this many characters the search is quicker than handing it over.
constexpr qsizetype kSearchedAtOnce = 200'000;

} // namespace

void 主窗口::章节目录_被触发()
{
    if (!章节窗口) {
        章节窗口 = new 章节目录窗口(this);
        runtime::announceAsWindow(*章节窗口);
        加入朗读按键(*章节窗口);
        章节窗口->setAttribute(Qt::WA_DeleteOnClose);
        章节窗口->定位 = [this](qsizetype position) { 定位到(position); };
        章节窗口->朗读 = [this](qsizetype position) { 从位置朗读(position); };
        查找章节();
        // Beside the main window, where it leaves the text in view.
        const QRect screen = this->screen()->availableGeometry();
        QPoint at = frameGeometry().topRight() + QPoint(8, 0);
        if (at.x() + 章节窗口->width() > screen.right())
            at.setX(std::max(screen.left(), frameGeometry().left() - 8 - 章节窗口->width()));
        章节窗口->move(at);
        if (m_ui->停止->isEnabled() && m_heardAt)
            章节窗口->标记正在朗读(*m_heardAt);
    }
    章节窗口->show();
    章节窗口->raise();
    章节窗口->activateWindow();
}

void 主窗口::查找章节()
{
    章节计时.stop();
    if (!章节窗口)
        return;
    const quint64 generation = ++章节代;
    QString content = 文本内容();
    if (content.size() <= kSearchedAtOnce) {
        显示章节(text::findChapters(content));
        return;
    }
    auto *watcher = new QFutureWatcher<std::vector<text::Chapter>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == 章节代) // the text has not changed since
            显示章节(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([content = std::move(content)] { return text::findChapters(content); }));
}

void 主窗口::显示章节(const std::vector<text::Chapter> &chapters)
{
    if (章节窗口)
        章节窗口->显示章节(chapters);
}

} // namespace app
