#include "app/reading_session.h"
#include "base/text_to_int.h"
#include "runtime/prompts.h"
#include "runtime/window_ops.h"
#include "speech/reading/speed.h"
#include "speech_rules/rule_set.h"

#include <QTextDocument>

namespace app {
namespace {

using State = speech::SpeechEngine::State;

const QString 欢迎语 = QStringLiteral("欢迎使用糯鸥语音朗读助手！程序即将开始朗读，请稍候。。");
const QString 结束语 = QStringLiteral("。程序朗读完毕！谢谢您的使用！");

// The status rules read the controls themselves, afresh at each test.
class ControlsStatus final : public reading::状态来源 {
public:
    explicit ControlsStatus(const ReadingSession::Controls &controls)
        : m_controls(controls)
    {}
    QString 标题() const override { return m_controls.statusLine.text(); }
    void 设置标题(const QString &caption) override { m_controls.statusLine.setText(caption); }
    bool 朗读可用() const override { return m_controls.read.isEnabled(); }
    bool 停止可用() const override { return m_controls.stop.isEnabled(); }
    // Asked on every mouse movement over a box that may hold a whole book:
    // the document answers without handing out a copy of its text.
    bool 文本为空() const override { return m_controls.box.document()->isEmpty(); }
    int 速度位置() const override { return m_controls.speed.value(); }

private:
    const ReadingSession::Controls &m_controls;
};

} // namespace

ReadingSession::ReadingSession(QWidget &window, Controls controls, ReadingAlong &along, BookInBox &book,
                               ReadingFollower &follower, Hooks hooks)
    : QObject(&window)
    , m_window(window)
    , m_controls(controls)
    , m_along(along)
    , m_book(book)
    , m_follower(follower)
    , m_hooks(std::move(hooks))
{
    m_stopAction = new QAction(QStringLiteral("停止朗读"), &window);
    m_stopAction->setShortcut(Qt::Key_Escape);
    m_stopAction->setShortcutContext(Qt::WindowShortcut);
    m_stopAction->setEnabled(false);
    window.addAction(m_stopAction);
}

void ReadingSession::fillVoices()
{
    speech::SpeechEngine *engine = m_hooks.engine();
    if (!engine)
        return;
    engine->prepare();
    for (const speech::Voice &voice : engine->voices())
        m_controls.voices.addItem(voice.name, QVariant::fromValue(voice));
    m_controls.voices.setCurrentIndex(m_controls.voices.count() > 0 ? 0 : -1);
}

void ReadingSession::chooseVoice()
{
    if (speech::SpeechEngine *engine = m_hooks.engine(); engine && m_controls.voices.currentIndex() >= 0)
        engine->selectVoice(m_controls.voices.currentData().value<speech::Voice>());
}

// The slider takes the stored position without raising its change event, so
// a start alone writes nothing. Nothing stored keeps the normal speed; the
// engine gets the rate of the position shown, so both agree from the start.
void ReadingSession::restoreSpeed(const QString &stored)
{
    if (!stored.isEmpty())
        runtime::setSliderPosition(m_controls.speed, base::textToInt(stored));
    if (speech::SpeechEngine *engine = m_hooks.engine())
        engine->setRate(reading::朗读速率(m_controls.speed.value()));
}

void ReadingSession::speedChanged(int position)
{
    if (speech::SpeechEngine *engine = m_hooks.engine())
        engine->setRate(reading::朗读速率(position));
    m_controls.statusLine.setText(reading::速度标题(position));
}

// The welcome and closing words around the box's text, in one string made
// with one allocation. The engine speaks it and the backup stores its
// middle, so a book is held twice at most, and only for the moment this
// takes.
std::optional<ReadingSession::Framed> ReadingSession::readBox(const QString &content)
{
    if (content.isEmpty()) {
        runtime::messageBox(&m_window, QStringLiteral("请输入需要朗读的内容！"), runtime::MessageKind::Plain,
                            QStringLiteral("HBq"));
        return std::nullopt;
    }
    Framed framed;
    framed.text.reserve(欢迎语.size() + content.size() + 结束语.size());
    framed.text.append(欢迎语).append(content).append(结束语);
    framed.range = {欢迎语.size(), 0, content.size(), true};
    if (!start(framed.text, framed.range))
        return std::nullopt;
    return framed;
}

bool ReadingSession::start(const QString &text, 朗读范围 range)
{
    speech::SpeechEngine *engine = m_hooks.engine();
    if (m_controls.voices.currentIndex() < 0 || !engine) {
        // No voice to choose because the engine cannot work at all: say why.
        if (engine && m_controls.voices.count() == 0 && !engine->prepare())
            warnCannotRead();
        else
            runtime::messageBox(&m_window, QStringLiteral("请选择朗读助手"));
        return false;
    }
    chooseVoice();
    m_along.starting(range);
    const bool buttonHadFocus = readingButtonHasFocus();
    if (!engine->speak(applyRules(text))) {
        enterStopped();
        warnCannotRead();
        return false;
    }
    m_hooks.report(QString::fromUtf16(reading::正在朗读提示));
    m_controls.stop.setEnabled(true);
    m_stopAction->setEnabled(true);
    m_controls.read.setEnabled(false);
    m_book.readingPlace().readingStarted(range.fromTop);
    setBoxReadOnly(true);
    m_follower.restart();
    m_along.update();
    keepFocusOnReadingButtons(buttonHadFocus);
    return true;
}

void ReadingSession::stop()
{
    enterStopped();
    if (speech::SpeechEngine *engine = m_hooks.engine())
        engine->stop();
}

// What a stop leaves, and what the end of speech leaves too, so the status
// rules go on from the same state.
void ReadingSession::enterStopped()
{
    const bool buttonHadFocus = readingButtonHasFocus();
    m_hooks.report(QString::fromUtf16(reading::朗读已终止提示));
    m_controls.read.setEnabled(true);
    m_controls.stop.setEnabled(false);
    m_stopAction->setEnabled(false);
    setBoxReadOnly(false);
    m_book.remember();
    m_follower.clear();
    m_along.update();
    keepFocusOnReadingButtons(buttonHadFocus);
}

// Speech ends by itself when the whole text was heard, or when it cannot go
// on (the sound server went away); only a reading under way follows it.
void ReadingSession::engineStateChanged(State state)
{
    m_along.update();
    if (!reading() || state == State::Speaking || state == State::Paused)
        return;
    enterStopped();
    if (state == State::Error)
        warnCannotRead();
    else
        m_hooks.report(QString::fromUtf16(reading::朗读完毕提示));
}

void ReadingSession::refreshStatus(reading::刷新事件 event)
{
    ControlsStatus status(m_controls);
    reading::刷新状态行(status, event);
    m_along.keepPausedStatus();
}

// Read-only keeps the caret and keyboard selection, so a screen reader still
// follows the sentence being read and a person can still select and copy.
void ReadingSession::setBoxReadOnly(bool readOnly)
{
    m_controls.box.setReadOnly(readOnly);
    if (readOnly)
        m_controls.box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool ReadingSession::readingButtonHasFocus() const
{
    const QWidget *focus = m_window.focusWidget();
    return !focus || focus == &m_controls.read || focus == &m_controls.stop || focus == &m_controls.pause;
}

// A button that the change of state disabled would hand the focus to the
// next control in the Tab order (导入, whose Space opens a dialog); it goes
// to the button that does what comes next instead: 停 止 阅 读 while reading,
// else 继 续 阅 读 when there is a place to go on from, else 开 始 阅 读.
void ReadingSession::keepFocusOnReadingButtons(bool hadFocus)
{
    if (!hadFocus)
        return;
    if (m_controls.stop.isEnabled())
        m_controls.stop.setFocus();
    else if (m_controls.pause.isEnabled())
        m_controls.pause.setFocus();
    else
        m_controls.read.setFocus();
}

// What the voice is given: the text as the rules that are on say it. No
// rule on, the text itself, without a copy of a whole book.
QString ReadingSession::applyRules(const QString &text)
{
    m_rulesApplied = false;
    m_spoken = {};
    if (m_hooks.rulesFile.isEmpty())
        return text;
    QString problem;
    const std::optional<speech_rules::RuleSet> rules = speech_rules::rulesInForce(m_hooks.rulesFile, &problem);
    if (!problem.isEmpty())
        m_hooks.report(problem);
    if (!rules)
        return text;
    speech_rules::Outcome outcome = rules->apply(text);
    for (const std::size_t slow : outcome.tooSlow)
        runtime::messageBox(&m_window, speech_rules::tooSlowMessage(rules->rules()[slow]),
                            runtime::MessageKind::Warning);
    m_spoken = std::move(outcome.text);
    m_rulesApplied = true;
    return m_spoken.spoken;
}

void ReadingSession::warnCannotRead()
{
    const speech::SpeechEngine *engine = m_hooks.engine();
    runtime::messageBox(&m_window, QStringLiteral("无法朗读：") + (engine ? engine->errorString() : QString()),
                        runtime::MessageKind::Warning);
}

} // namespace app
