// Reading along: pausing, reading from the cursor, the selection or where
// the last reading stopped, and the sentence being heard highlighted. Pause
// and "go on" have a button of their own; the rest live in the box's
// context menu and on function keys.
#include "app/chapter_list.h"
#include "app/main_window.h"
#include "runtime/prompts.h"
#include "speech/reading/status_rules.h"
#include "ui_main_window.h"

#include <QMenu>
#include <QPushButton>

namespace app {
namespace {

const QString 朗读已暂停提示 = QStringLiteral("朗读已暂停，按 F6 继续");
const QString 暂停标题 = QStringLiteral("暂 停 阅 读");
const QString 继续标题 = QStringLiteral("继 续 阅 读");

using State = speech::SpeechEngine::State;

} // namespace

void 主窗口::设置朗读动作()
{
    暂停 = runtime::addWindowAction(*this, QStringLiteral("暂停朗读"), {QKeySequence(Qt::Key_F6)});
    从光标处 = runtime::addWindowAction(*this, QStringLiteral("从光标处朗读"), {QKeySequence(Qt::Key_F5)});
    选中内容 = runtime::addWindowAction(*this, QStringLiteral("朗读选中内容"), {QKeySequence(Qt::SHIFT | Qt::Key_F5)});
    从上次停止处 = runtime::addWindowAction(*this, QStringLiteral("从上次停止处继续"),
                                            {QKeySequence(Qt::CTRL | Qt::Key_F5)});
    connect(暂停, &QAction::triggered, this, &主窗口::暂停_被触发);
    connect(从光标处, &QAction::triggered, this, &主窗口::从光标处朗读_被触发);
    connect(选中内容, &QAction::triggered, this, &主窗口::朗读选中内容_被触发);
    connect(从上次停止处, &QAction::triggered, this, &主窗口::从上次停止处继续_被触发);
    ChapterList::Hooks chapters;
    chapters.content = [this] { return 文本内容(); };
    chapters.readingKeys = [this](QWidget &window) { 加入朗读按键(window); };
    chapters.placeCaret = [this](qsizetype position) { m_book->placeCaret(position); };
    chapters.readFrom = [this](qsizetype position) { 从位置朗读(position); };
    m_chapters = new ChapterList(*this, std::move(chapters));
    connect(m_ui->文本, &QPlainTextEdit::textChanged, m_chapters, &ChapterList::textChanged);
    章节目录 = runtime::addWindowAction(*this, QStringLiteral("章节目录"), {QKeySequence(Qt::CTRL | Qt::Key_L)});
    connect(章节目录, &QAction::triggered, this, &主窗口::章节目录_被触发);
    章节导出 = runtime::addWindowAction(*this, QStringLiteral("按章节导出声音…"),
                                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)});
    connect(章节导出, &QAction::triggered, this, &主窗口::按章节导出_被触发);
    m_ui->文本->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->文本, &QWidget::customContextMenuRequested, this, &主窗口::文本_菜单被请求);
    connect(m_ui->文本, &QPlainTextEdit::selectionChanged, this, &主窗口::更新朗读动作);
    更新朗读动作();
}

// What each action can do now.
void 主窗口::更新朗读动作()
{
    const State state = m_state.语音对象 ? m_state.语音对象->state() : State::Ready;
    const bool reading = m_ui->停止->isEnabled();
    暂停->setEnabled(reading && (state == State::Speaking || state == State::Paused));
    暂停->setText(state == State::Paused ? QStringLiteral("继续朗读") : QStringLiteral("暂停朗读"));
    选中内容->setEnabled(m_ui->文本->textCursor().hasSelection());
    从上次停止处->setEnabled(m_book->readingPlace().place().has_value());
    if (m_stopAction)
        m_stopAction->setEnabled(reading);
    更新暂停按钮();
}

// One button for what goes on next: pause and resume while reading, and
// "go on from my place" while there is one to go on from.
void 主窗口::更新暂停按钮()
{
    QPushButton &button = *m_ui->暂停;
    const bool reading = m_ui->停止->isEnabled();
    if (reading) {
        const bool paused = m_state.语音对象->state() == State::Paused;
        button.setText(paused ? 继续标题 : 暂停标题);
        button.setToolTip(paused ? QStringLiteral("从暂停处继续（F6）") : QStringLiteral("暂停朗读（F6）"));
        button.setEnabled(暂停->isEnabled());
    } else {
        const bool place = m_book->readingPlace().place().has_value();
        button.setText(place ? 继续标题 : 暂停标题);
        button.setToolTip(place ? QStringLiteral("从上次停止处继续（Ctrl+F5）") : QString());
        button.setEnabled(place);
    }
}

void 主窗口::暂停_被单击()
{
    if (m_ui->停止->isEnabled())
        暂停_被触发();
    else
        从上次停止处继续_被触发();
}

// The box's own menu (undo, copy, paste …) with the reading actions below.
void 主窗口::文本_菜单被请求(const QPoint &at)
{
    更新朗读动作();
    std::unique_ptr<QMenu> menu(m_ui->文本->createStandardContextMenu(at));
    menu->addSeparator();
    menu->addAction(暂停);
    menu->addAction(从光标处);
    if (选中内容->isEnabled())
        menu->addAction(选中内容);
    menu->addAction(从上次停止处);
    menu->addSeparator();
    m_book->addRecentMenu(*menu);
    menu->addAction(章节目录);
    menu->addAction(章节导出);
    m_view->addToMenu(*menu);
    menu->exec(m_ui->文本->viewport()->mapToGlobal(at));
}

void 主窗口::暂停_被触发()
{
    speech::SpeechEngine &engine = *m_state.语音对象;
    if (engine.state() == State::Speaking && engine.pause()) {
        报告(朗读已暂停提示);
        m_book->remember();
    } else if (engine.state() == State::Paused && engine.resume()) {
        报告(QString::fromUtf16(reading::正在朗读提示));
    }
    更新朗读动作();
}

// The status rules know nothing of pausing: a paused reading keeps saying so.
void 主窗口::保持暂停提示()
{
    if (m_state.语音对象 && m_state.语音对象->state() == State::Paused
        && m_ui->标签1->text() == QStringView(reading::正在朗读提示))
        m_ui->标签1->setText(朗读已暂停提示);
}

void 主窗口::从光标处朗读_被触发() { 从位置朗读(m_ui->文本->textCursor().position()); }

void 主窗口::朗读选中内容_被触发()
{
    const QTextCursor cursor = m_ui->文本->textCursor();
    if (cursor.hasSelection())
        从位置朗读(cursor.selectionStart(), cursor.selectionEnd());
}

void 主窗口::从上次停止处继续_被触发()
{
    if (const auto place = m_book->readingPlace().place())
        从位置朗读(*place);
}

// Reads the box from `from` to `to`, without the welcome and closing words;
// the saved text is stored as 开 始 阅 读 stores it.
void 主窗口::从位置朗读(qsizetype from, qsizetype to)
{
    const QString content = 文本内容();
    from = std::clamp<qsizetype>(from, 0, content.size());
    to = std::clamp<qsizetype>(to, from, content.size());
    const QString text = content.mid(from, to - from);
    if (text.trimmed().isEmpty()) {
        runtime::messageBox(this,
                            from == content.size() && !content.isEmpty()
                                ? QStringLiteral("光标后面没有可以朗读的内容了！")
                                : QStringLiteral("请输入需要朗读的内容！"));
        return;
    }
    if (m_ui->停止->isEnabled())
        停止_被单击(); // what was being read is left where it got to
    if (开始朗读(text, {0, from, text.size(), false}))
        m_backup.storeLater(content, 0, content.size());
}

// The engine's word positions are in the text it was given; the box's are
// found through the reading's range. Welcome and closing words are none of
// the box's.
void 主窗口::语音_读到(qsizetype position, qsizetype)
{
    if (!m_ui->停止->isEnabled())
        return;
    const qsizetype inside = position - 本次朗读范围.prefix;
    if (inside < 0 || inside >= 本次朗读范围.length)
        return;
    m_heardAt = 本次朗读范围.boxStart + inside;
    m_follower->heardAt(*m_heardAt);
    // Going on starts with the sentence the voice was in, not inside it.
    const bool inSentence = m_follower->sentenceBegin() <= *m_heardAt && *m_heardAt < m_follower->sentenceEnd();
    m_book->readingPlace().reached(inSentence ? m_follower->sentenceBegin() : *m_heardAt);
    m_chapters->heardAt(*m_heardAt);
}

} // namespace app
