#include "app/chapter_list.h"
#include "runtime/window_ops.h"

#include <QFutureWatcher>
#include <QScreen>
#include <QtConcurrent>

#include <algorithm>

namespace app {

ChapterList::ChapterList(QWidget &window, Hooks hooks)
    : QObject(&window)
    , m_owner(window)
    , m_hooks(std::move(hooks))
{
    m_searchAgain.setSingleShot(true);
    m_searchAgain.setInterval(kSearchAgainAfter);
    connect(&m_searchAgain, &QTimer::timeout, this, &ChapterList::search);
}

void ChapterList::open(std::optional<qsizetype> heard)
{
    if (!m_window) {
        m_window = new 章节目录窗口(&m_owner);
        runtime::announceAsWindow(*m_window);
        m_hooks.readingKeys(*m_window);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->定位 = m_hooks.placeCaret;
        m_window->朗读 = m_hooks.readFrom;
        search();
        placeBesideOwner();
        if (heard)
            m_window->标记正在朗读(*heard);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Where it leaves the text in view: on the right, or on the left when the
// screen ends there.
void ChapterList::placeBesideOwner()
{
    const QRect screen = m_owner.screen()->availableGeometry();
    const QRect owner = m_owner.frameGeometry();
    QPoint at = owner.topRight() + QPoint(8, 0);
    if (at.x() + m_window->width() > screen.right())
        at.setX(std::max(screen.left(), owner.left() - 8 - m_window->width()));
    m_window->move(at);
}

void ChapterList::textChanged()
{
    if (m_window)
        m_searchAgain.start();
}

void ChapterList::heardAt(qsizetype position)
{
    if (m_window)
        m_window->标记正在朗读(position);
}

void ChapterList::search()
{
    m_searchAgain.stop();
    if (!m_window)
        return;
    const quint64 generation = ++m_generation;
    QString content = m_hooks.content();
    if (content.size() <= kSearchedAtOnce) {
        show(text::findChapters(content));
        return;
    }
    auto *watcher = new QFutureWatcher<std::vector<text::Chapter>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == m_generation) // the text has not changed since
            show(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([content = std::move(content)] { return text::findChapters(content); }));
}

void ChapterList::show(const std::vector<text::Chapter> &chapters)
{
    if (m_window)
        m_window->显示章节(chapters);
}

} // namespace app
