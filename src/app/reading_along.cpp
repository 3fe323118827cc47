#include "app/reading_along.h"
#include "runtime/prompts.h"
#include "runtime/window_ops.h"
#include "speech/reading/status_rules.h"

#include <QTextCursor>

#include <algorithm>
#include <memory>
#include <utility>

namespace app {
namespace {

const QString 朗读已暂停提示 = QStringLiteral("朗读已暂停，按 F6 继续");
const QString 暂停标题 = QStringLiteral("暂 停 阅 读");
const QString 继续标题 = QStringLiteral("继 续 阅 读");

using State = speech::SpeechEngine::State;

} // namespace

ReadingAlong::ReadingAlong(QWidget &window, QPlainTextEdit &box, QPushButton &pauseButton, QLabel &statusLine,
                           BookInBox &book, ReadingFollower &follower, Hooks hooks)
    : m_window(window)
    , m_box(box)
    , m_pauseButton(pauseButton)
    , m_statusLine(statusLine)
    , m_book(book)
    , m_follower(follower)
    , m_hooks(std::move(hooks))
    , m_actions{
          .pause = runtime::addWindowAction(window, QStringLiteral("暂停朗读"), {QKeySequence(Qt::Key_F6)}),
          .fromCursor = runtime::addWindowAction(window, QStringLiteral("从光标处朗读"), {QKeySequence(Qt::Key_F5)}),
          .selection = runtime::addWindowAction(window, QStringLiteral("朗读选中内容"),
                                                {QKeySequence(Qt::SHIFT | Qt::Key_F5)}),
          .fromLastStop = runtime::addWindowAction(window, QStringLiteral("从上次停止处继续"),
                                                   {QKeySequence(Qt::CTRL | Qt::Key_F5)}),
      }
{
    connect(&m_box, &QPlainTextEdit::selectionChanged, this, &ReadingAlong::update);
    update();
}

State ReadingAlong::state() const
{
    const speech::SpeechEngine *engine = m_hooks.engine();
    return engine ? engine->state() : State::Ready;
}

void ReadingAlong::update()
{
    const State now = state();
    m_actions.pause->setEnabled(m_hooks.reading() && (now == State::Speaking || now == State::Paused));
    m_actions.pause->setText(now == State::Paused ? QStringLiteral("继续朗读") : QStringLiteral("暂停朗读"));
    m_actions.selection->setEnabled(m_box.textCursor().hasSelection());
    m_actions.fromLastStop->setEnabled(m_book.readingPlace().place().has_value());
    updatePauseButton();
}

// One button for what goes on next: pause and resume while reading, and
// "go on from my place" while there is one to go on from.
void ReadingAlong::updatePauseButton()
{
    if (m_hooks.reading()) {
        const bool paused = state() == State::Paused;
        m_pauseButton.setText(paused ? 继续标题 : 暂停标题);
        m_pauseButton.setToolTip(paused ? QStringLiteral("从暂停处继续（F6）") : QStringLiteral("暂停朗读（F6）"));
        m_pauseButton.setEnabled(m_actions.pause->isEnabled());
    } else {
        const bool place = m_book.readingPlace().place().has_value();
        m_pauseButton.setText(place ? 继续标题 : 暂停标题);
        m_pauseButton.setToolTip(place ? QStringLiteral("从上次停止处继续（Ctrl+F5）") : QString());
        m_pauseButton.setEnabled(place);
    }
}

void ReadingAlong::pauseButtonClicked()
{
    if (m_hooks.reading())
        pauseOrResume();
    else
        goOn();
}

// The box's own menu (undo, copy, paste …) with the reading actions below.
void ReadingAlong::showMenu(const QPoint &at)
{
    update();
    std::unique_ptr<QMenu> menu(m_box.createStandardContextMenu(at));
    menu->addSeparator();
    menu->addAction(m_actions.pause);
    menu->addAction(m_actions.fromCursor);
    if (m_actions.selection->isEnabled())
        menu->addAction(m_actions.selection);
    menu->addAction(m_actions.fromLastStop);
    menu->addSeparator();
    m_hooks.moreMenu(*menu);
    menu->exec(m_box.viewport()->mapToGlobal(at));
}

void ReadingAlong::pauseOrResume()
{
    speech::SpeechEngine &engine = *m_hooks.engine();
    if (engine.state() == State::Speaking && engine.pause()) {
        m_hooks.report(朗读已暂停提示);
        m_book.remember();
    } else if (engine.state() == State::Paused && engine.resume()) {
        m_hooks.report(QString::fromUtf16(reading::正在朗读提示));
    }
    update();
}

void ReadingAlong::keepPausedStatus()
{
    if (state() == State::Paused && m_statusLine.text() == QStringView(reading::正在朗读提示))
        m_statusLine.setText(朗读已暂停提示);
}

void ReadingAlong::readFromCursor() { readFrom(m_box.textCursor().position()); }

void ReadingAlong::readSelection()
{
    const QTextCursor cursor = m_box.textCursor();
    if (cursor.hasSelection())
        readFrom(cursor.selectionStart(), cursor.selectionEnd());
}

void ReadingAlong::goOn()
{
    if (const auto place = m_book.readingPlace().place())
        readFrom(*place);
}

// Reads the box from `from` to `to`, without the welcome and closing words;
// the saved text is stored as 开 始 阅 读 stores it.
void ReadingAlong::readFrom(qsizetype from, qsizetype to)
{
    const QString content = m_box.toPlainText();
    from = std::clamp<qsizetype>(from, 0, content.size());
    to = std::clamp<qsizetype>(to, from, content.size());
    const QString text = content.mid(from, to - from);
    if (text.trimmed().isEmpty()) {
        runtime::messageBox(&m_window,
                            from == content.size() && !content.isEmpty()
                                ? QStringLiteral("光标后面没有可以朗读的内容了！")
                                : QStringLiteral("请输入需要朗读的内容！"));
        return;
    }
    if (m_hooks.reading())
        m_hooks.stop(); // what was being read is left where it got to
    if (m_hooks.start(text, {0, from, text.size(), false}))
        m_hooks.store(content);
}

void ReadingAlong::starting(朗读范围 range)
{
    m_range = range;
    m_heardAt.reset();
}

// The engine's word positions are in the text it was given; the box's are
// found through the reading's range. Welcome and closing words are none of
// the box's.
void ReadingAlong::reached(qsizetype position)
{
    if (!m_hooks.reading())
        return;
    const qsizetype inside = position - m_range.prefix;
    if (inside < 0 || inside >= m_range.length)
        return;
    m_heardAt = m_range.boxStart + inside;
    m_follower.heardAt(*m_heardAt);
    // Going on starts with the sentence the voice was in, not inside it.
    const bool inSentence = m_follower.sentenceBegin() <= *m_heardAt && *m_heardAt < m_follower.sentenceEnd();
    m_book.readingPlace().reached(inSentence ? m_follower.sentenceBegin() : *m_heardAt);
    m_hooks.heard(*m_heardAt);
}

} // namespace app
