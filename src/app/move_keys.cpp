/*
 * Turns the six sentence, paragraph and chapter moves into window-wide Alt shortcuts and a 跳转
 * submenu. It carries a move out by asking text::moveTarget for a target, starting from the
 * position heard last. kMoveKeys lists the moves in text::Move order, and both the action list and
 * the lookup of the message for a failed move rely on that order. Whether a reading exists, where
 * it stands and how to read on are all left to the Hooks.
 */
#include "app/move_keys.h"

namespace app {
namespace {

// One row per move: its caption for the action, its shortcut, and what is reported when moveTarget
// finds nothing.
struct MoveKey {
    text::Move move;
    const char16_t *caption;
    QKeyCombination key;
    const char16_t *nowhere; // what is said when there is nothing that way
};

// Rows must follow the order of text::Move's values, because move() indexes this array with
// int(move).
constexpr MoveKey kMoveKeys[] = {
    {text::Move::PreviousSentence, u"上一句", Qt::ALT | Qt::Key_Left, u""},
    {text::Move::NextSentence, u"下一句", Qt::ALT | Qt::Key_Right, u"已经是最后一句了"},
    {text::Move::PreviousParagraph, u"上一段", Qt::ALT | Qt::Key_Up, u""},
    {text::Move::NextParagraph, u"下一段", Qt::ALT | Qt::Key_Down, u"已经是最后一段了"},
    {text::Move::PreviousChapter, u"上一章", Qt::ALT | Qt::Key_PageUp, u""},
    {text::Move::NextChapter, u"下一章", Qt::ALT | Qt::Key_PageDown, u"已经是最后一章了"},
};

} // namespace

MoveKeys::MoveKeys(QWidget &window, QPlainTextEdit &box, Hooks hooks)
    : QObject(&window)
    , m_box(box)
    , m_hooks(std::move(hooks))
{
    // Each action is parented to the window, so the window owns it. Its lambda captures the move
    // by value.
    for (const MoveKey &key : kMoveKeys) {
        auto *action = new QAction(QString::fromUtf16(key.caption), &window);
        action->setShortcut(key.key);
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
        // The capture named move hides the member function, hence this->move.
        connect(action, &QAction::triggered, this, [this, move = key.move] { this->move(move); });
        m_actions.push_back(action);
    }
}

void MoveKeys::addMenu(QMenu &menu)
{
    QMenu *moves = menu.addMenu(QStringLiteral("跳转"));
    for (QAction *action : m_actions)
        moves->addAction(action);
    // The submenu is still added while nothing is being read, only disabled. The shortcuts stay
    // enabled, and move() reports instead.
    moves->setEnabled(m_hooks.reading());
}

void MoveKeys::move(text::Move move)
{
    if (!m_hooks.reading()) {
        m_hooks.report(QStringLiteral("朗读时才能跳转"));
        return;
    }
    const QString content = m_box.toPlainText();
    const qsizetype from = m_hooks.heard();
    // Chapters are fetched only for the two chapter moves. Sentence and paragraph moves pass an
    // empty list.
    const bool byChapter = move == text::Move::PreviousChapter || move == text::Move::NextChapter;
    const std::vector<text::Chapter> chapters = byChapter ? m_hooks.chapters(content) : std::vector<text::Chapter>{};
    if (const auto target = text::moveTarget(content, chapters, from, move))
        m_hooks.readFrom(*target);
    else
        m_hooks.report(QString::fromUtf16(kMoveKeys[int(move)].nowhere));
}

} // namespace app
