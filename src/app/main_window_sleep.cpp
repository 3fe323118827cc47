// The sleep timer (定时停止), which SleepTimer keeps: its menu in the box's
// menu and on Ctrl+T, its choice kept in the settings file, and the voice
// faded through the reading volume.
#include "app/main_window.h"
#include "app/sleep_timer.h"
#include "app/volume_steps.h"
#include "text/reading_moves.h"
#include "ui_main_window.h"

#include <QDeadlineTimer>

namespace app {

void 主窗口::设置定时停止()
{
    const auto engineIn = [this](speech::SpeechEngine::State state) {
        return m_state.语音对象 && m_state.语音对象->state() == state;
    };
    m_sleep = new SleepTimer(
        {
            .now = [] { return QDeadlineTimer::current().deadline(); },
            .reading = [this] { return m_reading->reading(); },
            .speaking = [engineIn] { return engineIn(speech::SpeechEngine::State::Speaking); },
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
                [this, engineIn] {
                    if (engineIn(speech::SpeechEngine::State::Speaking))
                        m_along->pauseOrResume();
                },
            .report =
                [this](const QString &status, bool announce) {
                    if (announce)
                        报告(status);
                    else
                        m_ui->标签1->setText(status);
                },
            .keep =
                [this](const SleepTimer::Choice &choice) { 配置文件.写设置(settings::定时停止项, choice.stored()); },
        },
        this);
    m_sleep->restore(SleepTimer::Choice::fromStored(配置文件.读设置(settings::定时停止项)));
    qApp->installEventFilter(m_sleep);
    定时停止 = new QAction(QStringLiteral("定时停止…"), this);
    定时停止->setShortcut(Qt::CTRL | Qt::Key_T);
    定时停止->setShortcutContext(Qt::WindowShortcut);
    addAction(定时停止);
    connect(定时停止, &QAction::triggered, this, &主窗口::定时停止_被触发);
}

// Ctrl+T: the choices, under the pause button.
void 主窗口::定时停止_被触发()
{
    QMenu menu(this);
    m_sleep->addMenu(menu);
    if (QMenu *choices = menu.actions().value(0)->menu())
        choices->exec(m_ui->暂停->mapToGlobal(QPoint(0, m_ui->暂停->height())));
}

// Where the chapter `count` chapters on from the one holding `position`
// starts; none past the last.
std::optional<qsizetype> 主窗口::chapterAfter(qsizetype position, int count) const
{
    const std::vector<text::Chapter> chapters = m_book->chapters(文本内容());
    if (chapters.empty())
        return std::nullopt;
    const std::size_t next = text::chapterAt(chapters, position) + std::size_t(count);
    if (next >= chapters.size())
        return std::nullopt;
    return chapters[next].position;
}

} // namespace app
