/*
 * Keeps the chapter window's list in step with the box's text. open builds the window once, and
 * textChanged (through the timer) and chooseRule both lead to search. search picks the rule and
 * finds the chapters, at once for short text and on a worker for long text, then hands them to
 * searched. A generation counter, raised on every search, lets a worker's late result be dropped
 * once a newer search has begun. m_trying holds a chosen rule until searched either keeps it or
 * refuses it. m_shown remembers which rule the window's box shows, so the box is set only when
 * that changes.
 */
#include "app/chapter_list.h"
#include "runtime/window_ops.h"

#include <QFutureWatcher>
#include <QScreen>
#include <QtConcurrent>

#include <algorithm>

namespace app {

// Parented to the window, so the list is deleted with it. The single-shot timer restarts on each
// change, so a search runs 300 ms after the last edit of a burst.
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
    // The window deletes itself on close, and the QPointer then reads null. A later open therefore
    // builds a fresh window, wires it again and clears m_shown so that its rule box gets set.
    if (!m_window) {
        m_window = new 章节目录窗口(&m_owner);
        runtime::announceAsWindow(*m_window);
        m_hooks.readingKeys(*m_window);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->定位 = m_hooks.placeCaret;
        m_window->朗读 = m_hooks.readFrom;
        m_window->ruleChosen = [this](const text::ChapterRule &rule) { chooseRule(rule); };
        m_shown.reset();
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
    // Example: with the screen 0–1919 wide, the owner at 1200–1900 and the list 300 wide, 1908+300
    // passes the edge, so x becomes max(0, 1200−8−300) = 892.
    if (at.x() + m_window->width() > screen.right())
        at.setX(std::max(screen.left(), owner.left() - 8 - m_window->width()));
    m_window->move(at);
}

void ChapterList::textChanged()
{
    // Nothing is searched while the list is closed; open searches anew.
    if (m_window)
        m_searchAgain.start();
}

void ChapterList::heardAt(qsizetype position)
{
    if (m_window)
        m_window->标记正在朗读(position);
}

text::ChapterRule ChapterList::rule() const { return m_hooks.rule ? m_hooks.rule() : m_rule; }

void ChapterList::chooseRule(const text::ChapterRule &rule)
{
    if (!m_window)
        return;
    // The chosen rule is only held here; searched decides whether it replaces the rule in force.
    m_trying = rule;
    search();
}

// A rule being tried fails on its own; the rule in force, which may have
// become too slow for the text as it is now, falls back on the built-in one.
void ChapterList::search()
{
    m_searchAgain.stop();
    if (!m_window)
        return;
    // Raising the generation here makes any worker still running for an earlier text or rule drop
    // its result.
    const quint64 generation = ++m_generation;
    const bool trying = m_trying.has_value();
    const text::ChapterRule rule = m_trying.value_or(this->rule());
    // The box is set only to the rule in force, and only when it differs from what the box shows,
    // so a rule being tried is not overwritten.
    if (!trying && m_shown != rule) {
        m_window->showRule(rule);
        m_shown = rule;
    }
    const auto find = [rule, trying](QStringView content) {
        text::ChapterSearch found = text::searchChapters(content, rule);
        if (!found.failure.isEmpty() && !trying)
            found.chapters = text::findChapters(content);
        return found;
    };
    QString content = m_hooks.content();
    // The book's own table is used only with the rule in force; a rule being tried is always run
    // on the text.
    if (!trying && m_hooks.ownContents) {
        if (std::vector<text::Chapter> own = m_hooks.ownContents(content); !own.empty()) {
            show(own);
            return;
        }
    }
    // Up to 200 000 characters the search runs here; longer text is moved into the worker's
    // lambda, so later edits to the box cannot reach it.
    if (content.size() <= kSearchedAtOnce) {
        searched(rule, trying, find(content));
        return;
    }
    auto *watcher = new QFutureWatcher<text::ChapterSearch>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, rule, trying] {
        // The watcher is parented to this list, so it is freed here or with the list.
        watcher->deleteLater();
        if (generation == m_generation) // neither the text nor the rule has changed since
            searched(rule, trying, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([content = std::move(content), find] { return find(content); }));
}

void ChapterList::searched(const text::ChapterRule &rule, bool tried, const text::ChapterSearch &found)
{
    if (!m_window)
        return;
    if (!tried) {
        show(found.chapters);
        return;
    }
    // A tried rule ends here whether it is kept or refused; on refusal the list already shown
    // stays.
    m_trying.reset();
    if (!found.failure.isEmpty()) {
        m_window->showRuleProblem(found.failure + QStringLiteral("；目录仍按原来的规则列出"));
        return;
    }
    m_rule = rule;
    if (m_hooks.keepRule)
        m_hooks.keepRule(rule);
    // The box already shows the chosen rule, so recording it stops the next search from setting it
    // again.
    m_shown = rule;
    m_window->showRuleProblem({});
    show(found.chapters);
    m_window->announce(QStringLiteral("找到 %1 个章节").arg(found.chapters.size()));
}

void ChapterList::show(const std::vector<text::Chapter> &chapters)
{
    if (m_window)
        m_window->显示章节(chapters);
}

} // namespace app
