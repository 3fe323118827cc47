// Reading aloud, which ReadingSession keeps: the voice list, start and
// stop, the speed slider and the status line that follows them.
#include "app/desktop_media.h"
#include "app/main_window.h"
#include "app/move_keys.h"
#include "settings/settings_file.h"
#include "speech_rules/rules_file.h"
#include "ui_main_window.h"

#include <QTextDocument>

namespace app {

void 主窗口::设置朗读()
{
    m_reading = new ReadingSession(*this,
                                   {
                                       .read = *m_ui->朗读,
                                       .stop = *m_ui->停止,
                                       .pause = *m_ui->暂停,
                                       .voices = *m_ui->助手,
                                       .speed = *m_ui->速度,
                                       .box = *m_ui->文本,
                                       .statusLine = *m_ui->标签1,
                                   },
                                   *m_along, *m_book, *m_follower,
                                   {
                                       .engine = [this] { return m_state.语音对象.get(); },
                                       .report = [this](const QString &status) { 报告(status); },
                                       .rulesFile = m_platform.programDirectory.file(speech_rules::kRulesFileName),
                                   });
    connect(&m_reading->stopAction(), &QAction::triggered, this, &主窗口::停止_被单击);
    m_moves = new MoveKeys(*this, *m_ui->文本,
                           {
                               .reading = [this] { return m_reading->reading(); },
                               .heard = [this] { return m_along->readingAt(); },
                               .readFrom = [this](qsizetype position) { m_along->readFrom(position); },
                               .report = [this](const QString &status) { 报告(status); },
                               .chapters = [this](QStringView content) { return m_book->chapters(content); },
                           });
}

void 主窗口::填充声音列表() { m_reading->fillVoices(); }
void 主窗口::恢复朗读速度() { m_reading->restoreSpeed(配置文件.读设置(settings::速度项)); }

void 主窗口::朗读_被单击()
{
    // An empty box is never stored: it would overwrite the one saved text.
    if (m_ui->文本->document()->isEmpty())
        设置文本内容({});
    // Stored behind the window's back: the window goes on at once, and the
    // backup shares the text the engine speaks.
    if (const auto framed = m_reading->readBox(文本内容()))
        m_backup.storeLater(framed->text, framed->range.prefix, framed->range.length);
}

void 主窗口::停止_被单击() { m_reading->stop(); }
void 主窗口::语音状态改变(speech::SpeechEngine::State state)
{
    m_reading->engineStateChanged(state);
    m_media->stateChanged(state);
    if (state == speech::SpeechEngine::State::Speaking)
        m_sleep->readingStarted();
}

void 主窗口::速度_位置被改变(int position)
{
    配置文件.写设置(settings::速度项, position);
    m_reading->speedChanged(position);
}

void 主窗口::文本_内容被改变() { m_reading->refreshStatus(reading::刷新事件::文本改变); }
void 主窗口::主窗口_鼠标位置被移动() { m_reading->refreshStatus(reading::刷新事件::鼠标移动); }

} // namespace app
