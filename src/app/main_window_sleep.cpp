// The sleep timer (定时停止), which SleepTimer keeps: its menu in the box's
// menu and on Ctrl+T, its choice kept in the settings file, and the voice
// faded through the reading volume.
#include "app/main_window.h"
#include "app/sleep_timer.h"
#include "app/volume_steps.h"
#include "text/chapters.h"
#include "ui_main_window.h"

#include <QActionGroup>
#include <QDeadlineTimer>
#include <QKeyEvent>

#include <algorithm>

namespace app {

void 主窗口::设置定时停止()
{
    m_sleep = new SleepTimer(
        {
            .now = [] { return QDeadlineTimer::current().deadline(); },
            .reading = [this] { return m_reading->reading(); },
            .speaking =
                [this] {
                    return m_state.语音对象 && m_state.语音对象->state() == speech::SpeechEngine::State::Speaking;
                },
            .readingAt = [this] { return m_along->readingAt(); },
            .chapterAfter = [this](qsizetype position, int count) { return chapterAfter(position, count); },
            .volume =
                [this](double share) {
                    if (系统音量1->isOpen()) {
                        const int level = int(音量级别(m_state.音量值) * share);
                        系统音量1->setLevels(level, level);
                    }
                },
            .pause =
                [this] {
                    if (m_state.语音对象->state() == speech::SpeechEngine::State::Speaking)
                        m_along->pauseOrResume();
                },
            .report =
                [this](const QString &status, bool announce) {
                    if (announce)
                        报告(status);
                    else
                        m_ui->标签1->setText(status);
                },
        },
        this);
    m_sleep->restore(SleepTimer::Choice::fromStored(配置文件.读设置(settings::定时停止项)));
    定时停止 = new QAction(QStringLiteral("定时停止…"), this);
    定时停止->setShortcut(Qt::CTRL | Qt::Key_T);
    定时停止->setShortcutContext(Qt::WindowShortcut);
    addAction(定时停止);
    connect(定时停止, &QAction::triggered, this, &主窗口::定时停止_被触发);
    qApp->installEventFilter(this);
}

// The choices, the one in force checked.
void 主窗口::addSleepMenu(QMenu &menu)
{
    QMenu *choices = menu.addMenu(QStringLiteral("定时停止"));
    auto *group = new QActionGroup(choices);
    for (const SleepTimer::Choice &choice : SleepTimer::choices()) {
        QAction *action = choices->addAction(choice.caption());
        action->setCheckable(true);
        action->setChecked(choice == m_sleep->choice());
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, choice] { chooseSleep(choice); });
    }
}

// Ctrl+T: the same choices, under the pause button.
void 主窗口::定时停止_被触发()
{
    QMenu menu(this);
    addSleepMenu(menu);
    QMenu *choices = menu.actions().value(0) ? menu.actions().value(0)->menu() : nullptr;
    if (choices)
        choices->exec(m_ui->暂停->mapToGlobal(QPoint(0, m_ui->暂停->height())));
}

void 主窗口::chooseSleep(const SleepTimer::Choice &choice)
{
    配置文件.写设置(settings::定时停止项, choice.stored());
    m_sleep->choose(choice);
}

// Where the chapter `count` chapters on from the one holding `position`
// starts; none past the last.
std::optional<qsizetype> 主窗口::chapterAfter(qsizetype position, int count) const
{
    const std::vector<text::Chapter> chapters = text::findChapters(文本内容());
    const auto after = std::upper_bound(
        chapters.begin(), chapters.end(), position,
        [](qsizetype at, const text::Chapter &chapter) { return at < chapter.position; });
    // Text before the first heading counts as the first chapter's.
    const qsizetype holding = std::max<qsizetype>(0, after - chapters.begin() - 1);
    const qsizetype next = holding + count;
    if (next >= qsizetype(chapters.size()))
        return std::nullopt;
    return chapters[next].position;
}

// A key or a click anywhere in the program while the voice fades keeps
// it reading.
bool 主窗口::sleepKey(QEvent &event)
{
    if (!m_sleep || !m_sleep->fading())
        return false;
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::MouseButtonPress)
        m_sleep->cancelFade();
    return false;
}

} // namespace app
