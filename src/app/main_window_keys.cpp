// The keys a reader expects: Esc stops a reading, Ctrl+O imports, Return
// presses the button that has the focus, and the reading keys work in every
// window of the program, where Esc closes the secondary ones. While the
// voice reads, the box is read-only: Space there pauses and resumes.
#include "app/main_window.h"
#include "app/move_keys.h"
#include "ui_main_window.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

namespace app {
namespace {

const QString 朗读时只读提示 = QStringLiteral("朗读时不能修改内容：按空格暂停，按 Esc 停止");

// Push buttons outside dialogs answer only Space; a person on the keyboard
// presses Return as well.
void 回车也按按钮(QWidget &window)
{
    for (QPushButton *button : window.findChildren<QPushButton *>())
        button->setAutoDefault(true);
}

} // namespace

void 主窗口::设置按键()
{
    m_importAction = new QAction(QStringLiteral("导入文本…"), this);
    m_importAction->setShortcut(QKeySequence::Open);
    m_importAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_importAction);
    connect(m_importAction, &QAction::triggered, this, &主窗口::按钮1_被单击);

    connect(m_ui->暂停, &QPushButton::clicked, this, &主窗口::暂停_被单击);
    回车也按按钮(*this);
    m_ui->文本->installEventFilter(this);
    // Drops reach the box's viewport; the window takes them elsewhere.
    m_ui->文本->viewport()->installEventFilter(this);
    setAcceptDrops(true);
}

// A window the program opens beside the main window hears the reading keys
// too, and closes on Esc.
void 主窗口::加入朗读按键(QWidget &window)
{
    const ReadingAlong::Actions &actions = m_along->actions();
    window.addActions({actions.pause, actions.fromCursor, actions.selection, actions.fromLastStop});
    for (QAction *move : m_moves->actions())
        window.addAction(move);
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    connect(close, &QShortcut::activated, &window, &QWidget::close);
    回车也按按钮(window);
}

bool 主窗口::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->文本->viewport() && fileDropped(*event))
        return true;
    if (watched == m_ui->文本 && event->type() == QEvent::KeyPress && 文本_按键(*static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// True when the key was taken: while reading, Space pauses or resumes, and
// a key that would edit says why it does nothing.
bool 主窗口::文本_按键(QKeyEvent &event)
{
    if (!m_reading->reading())
        return false;
    if (event.key() == Qt::Key_Space && event.modifiers() == Qt::NoModifier) {
        暂停_被触发();
        return true;
    }
    const bool edits = (!event.text().isEmpty() && event.text().at(0).isPrint()
                        && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        || event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete || event.key() == Qt::Key_Return
        || event.key() == Qt::Key_Enter || event.matches(QKeySequence::Paste) || event.matches(QKeySequence::Cut);
    if (edits)
        m_ui->标签1->setText(朗读时只读提示);
    return edits;
}

} // namespace app
