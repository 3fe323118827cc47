// Reading aloud: the voice list, start and stop, the speed slider and the
// status line that follows them.
#include "app/main_window.h"
#include "base/text_to_int.h"
#include "runtime/prompts.h"
#include "runtime/window_ops.h"
#include "settings/settings_file.h"
#include "speech/reading/speed.h"
#include "speech/reading/status_rules.h"
#include "text/saved_text.h"
#include "ui_main_window.h"

#include <QTextDocument>

namespace app {
namespace {

const QString 欢迎语 = QStringLiteral("欢迎使用糯鸥语音朗读助手！程序即将开始朗读，请稍候。。");
const QString 结束语 = QStringLiteral("。程序朗读完毕！谢谢您的使用！");

// The status rules read the controls themselves, afresh at each test.
class 主窗口状态 final : public reading::状态来源 {
public:
    explicit 主窗口状态(Ui::主窗口设计 &ui)
        : m_ui(ui)
    {}
    QString 标题() const override { return m_ui.标签1->text(); }
    void 设置标题(const QString &caption) override { m_ui.标签1->setText(caption); }
    bool 朗读可用() const override { return m_ui.朗读->isEnabled(); }
    bool 停止可用() const override { return m_ui.停止->isEnabled(); }
    // Asked on every mouse movement over a box that may hold a whole book:
    // the document answers without handing out a copy of its text.
    bool 文本为空() const override { return m_ui.文本->document()->isEmpty(); }
    int 速度位置() const override { return m_ui.速度->value(); }

private:
    Ui::主窗口设计 &m_ui;
};

} // namespace

void 主窗口::填充声音列表()
{
    m_state.语音对象->prepare();
    for (const speech::Voice &voice : m_state.语音对象->voices())
        m_ui->助手->addItem(voice.name, QVariant::fromValue(voice));
    m_ui->助手->setCurrentIndex(m_ui->助手->count() > 0 ? 0 : -1);
}

// The slider takes the stored position without raising its change event, so
// a start alone writes nothing. Nothing stored keeps the normal speed; the
// engine gets the rate of the position shown, so both agree from the start.
void 主窗口::恢复朗读速度()
{
    const QString stored = 配置文件.读设置(settings::速度项);
    if (!stored.isEmpty())
        runtime::setSliderPosition(*m_ui->速度, base::textToInt(stored));
    m_state.语音对象->setRate(reading::朗读速率(m_ui->速度->value()));
}

// The text to speak: the welcome and closing words around the box's text,
// in one string made with one allocation. The engine speaks it and the
// backup stores its middle, so a book is held twice at most, and only for
// the moment this takes.
QString 主窗口::朗读文本() const
{
    const QString content = 文本内容();
    QString text;
    text.reserve(欢迎语.size() + content.size() + 结束语.size());
    text.append(欢迎语).append(content).append(结束语);
    return text;
}

void 主窗口::朗读_被单击()
{
    if (m_ui->文本->document()->isEmpty()) {
        // An empty box is never stored: it would overwrite the one saved text.
        设置文本内容({});
        runtime::messageBox(this, QStringLiteral("请输入需要朗读的内容！"), runtime::MessageKind::Plain,
                            QStringLiteral("HBq"));
        return;
    }
    const QString text = 朗读文本();
    const qsizetype length = text.size() - 欢迎语.size() - 结束语.size();
    if (!开始朗读(text, {欢迎语.size(), 0, length, true}))
        return;
    // Stored behind the window's back: the window goes on at once, and
    // the backup shares the text the engine speaks.
    m_backup.storeLater(text, 欢迎语.size(), length);
}

// Every way of reading goes through here: a voice must be chosen, and the
// window enters the reading state.
bool 主窗口::开始朗读(const QString &text, 朗读范围 range)
{
    if (m_ui->助手->currentIndex() < 0) {
        // No voice to choose because the engine cannot work at all: say why.
        if (m_ui->助手->count() == 0 && !m_state.语音对象->prepare())
            runtime::messageBox(this, QStringLiteral("无法朗读：") + m_state.语音对象->errorString(),
                                runtime::MessageKind::Warning);
        else
            runtime::messageBox(this, QStringLiteral("请选择朗读助手"));
        return false;
    }
    选用所选声音();
    m_along->starting(range);
    const bool buttonHadFocus = 朗读按钮有焦点();
    if (!m_state.语音对象->speak(text)) {
        进入停止状态();
        runtime::messageBox(this, QStringLiteral("无法朗读：") + m_state.语音对象->errorString(),
                            runtime::MessageKind::Warning);
        return false;
    }
    报告(QString::fromUtf16(reading::正在朗读提示));
    m_ui->停止->setEnabled(true);
    m_stopAction->setEnabled(true);
    m_ui->朗读->setEnabled(false);
    m_book->readingPlace().readingStarted(range.fromTop);
    设为只读(true);
    m_follower->restart();
    m_along->update();
    焦点留在朗读按钮(buttonHadFocus);
    return true;
}

bool 主窗口::朗读按钮有焦点() const
{
    const QWidget *focus = focusWidget();
    return !focus || focus == m_ui->朗读 || focus == m_ui->停止 || focus == m_ui->暂停;
}

// A button that the change of state disabled would hand the focus to the
// next control in the Tab order (导入, whose Space opens a dialog); it goes
// to the button that does what comes next instead: 停 止 阅 读 while reading,
// else 继 续 阅 读 when there is a place to go on from, else 开 始 阅 读.
void 主窗口::焦点留在朗读按钮(bool hadFocus)
{
    if (!hadFocus)
        return;
    if (m_ui->停止->isEnabled())
        m_ui->停止->setFocus();
    else if (m_ui->暂停->isEnabled())
        m_ui->暂停->setFocus();
    else
        m_ui->朗读->setFocus();
}

void 主窗口::选用所选声音()
{
    if (m_ui->助手->currentIndex() >= 0)
        m_state.语音对象->selectVoice(m_ui->助手->currentData().value<speech::Voice>());
}

void 主窗口::停止_被单击()
{
    进入停止状态();
    m_state.语音对象->stop();
}

// What 停止 leaves, and what the end of speech leaves too, so the status
// rules go on from the same state.
void 主窗口::进入停止状态()
{
    const bool buttonHadFocus = 朗读按钮有焦点();
    报告(QString::fromUtf16(reading::朗读已终止提示));
    m_ui->朗读->setEnabled(true);
    m_ui->停止->setEnabled(false);
    m_stopAction->setEnabled(false);
    设为只读(false);
    m_book->remember();
    m_follower->clear();
    m_along->update();
    焦点留在朗读按钮(buttonHadFocus);
}

// Speech ends by itself when the whole text was heard, or when it cannot go
// on (the sound server went away); only a reading under way follows it.
void 主窗口::语音状态改变(speech::SpeechEngine::State state)
{
    m_along->update();
    if (!m_ui->停止->isEnabled() || state == speech::SpeechEngine::State::Speaking
        || state == speech::SpeechEngine::State::Paused)
        return;
    进入停止状态();
    if (state == speech::SpeechEngine::State::Error)
        runtime::messageBox(this, QStringLiteral("无法朗读：") + m_state.语音对象->errorString(),
                            runtime::MessageKind::Warning);
    else
        报告(QString::fromUtf16(reading::朗读完毕提示));
}

void 主窗口::速度_位置被改变(int position)
{
    配置文件.写设置(settings::速度项, position);
    m_state.语音对象->setRate(reading::朗读速率(position));
    m_ui->标签1->setText(reading::速度标题(position));
}

void 主窗口::文本_内容被改变()
{
    主窗口状态 controls(*m_ui);
    reading::刷新状态行(controls, reading::刷新事件::文本改变);
    m_along->keepPausedStatus();
}

void 主窗口::主窗口_鼠标位置被移动()
{
    主窗口状态 controls(*m_ui);
    reading::刷新状态行(controls, reading::刷新事件::鼠标移动);
    m_along->keepPausedStatus();
}

} // namespace app
