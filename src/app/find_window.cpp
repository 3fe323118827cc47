/*
 * Builds the find dialog and sends every way of asking for a search to the one 查找 callback with a
 * backwards flag: the next and previous buttons, F3 and Shift+F3, and Enter or Shift+Enter in the
 * words field. 查找 and 已关闭 may be left empty, and each use checks them first. Results come back
 * through 显示结果. Closing the dialog by any route calls 已关闭.
 */
#include "app/find_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QShortcut>

namespace app {

查找窗口::查找窗口(QWidget *owner)
    : QDialog(owner)
    , m_words(new QLineEdit(this))
    , m_next(new QPushButton(QStringLiteral("下一个"), this))
    , m_previous(new QPushButton(QStringLiteral("上一个"), this))
    , m_result(new QLabel(this))
{
    setObjectName(QStringLiteral("查找窗口"));
    setWindowTitle(QStringLiteral("查找"));
    auto *label = new QLabel(QStringLiteral("查找内容(&N)："), this);
    label->setBuddy(m_words);
    m_words->setObjectName(QStringLiteral("查找内容"));
    m_words->setAccessibleName(QStringLiteral("查找内容"));
    m_next->setObjectName(QStringLiteral("查找下一个"));
    m_next->setAccessibleName(QStringLiteral("查找下一个"));
    m_next->setToolTip(QStringLiteral("查找下一个（Enter 或 F3）"));
    m_previous->setObjectName(QStringLiteral("查找上一个"));
    m_previous->setAccessibleName(QStringLiteral("查找上一个"));
    m_previous->setToolTip(QStringLiteral("查找上一个（Shift+F3）"));
    m_result->setObjectName(QStringLiteral("查找结果"));
    m_result->setAccessibleName(QStringLiteral("查找结果"));
    m_result->setMinimumWidth(260);
    for (QPushButton *button : {m_next, m_previous})
        button->setAutoDefault(true); // Return presses the button with the focus

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_words, 0, 1);
    layout->addWidget(m_next, 0, 2);
    layout->addWidget(m_previous, 0, 3);
    layout->addWidget(m_result, 1, 0, 1, 4);
    setTabOrder(m_words, m_next);
    setTabOrder(m_next, m_previous);

    // Presses made before 查找 is assigned do nothing, rather than calling an empty function.
    const auto find = [this](bool backwards) {
        if (查找)
            查找(backwards);
    };
    connect(m_next, &QPushButton::clicked, this, [find] { find(false); });
    connect(m_previous, &QPushButton::clicked, this, [find] { find(true); });
    auto *next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(next, &QShortcut::activated, this, [find] { find(false); });
    connect(previous, &QShortcut::activated, this, [find] { find(true); });
    // Esc goes through close() and not hide(), so closeEvent runs and 已关闭 is told.
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // Enter in the words is caught here, before the field or the dialog sees it; otherwise it
    // would fall to the dialog's default-button handling.
    m_words->installEventFilter(this);
}

void 查找窗口::显示结果(const QString &text)
{
    m_result->setText(text);
    // A screen reader says the words' field again with what came of it.
    m_words->setAccessibleDescription(text);
}

// Enter in the words finds the next place, Shift+Enter the previous one.
bool 查找窗口::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_words && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && 查找) {
            // Shift held turns into backwards = true: Shift+Enter finds the previous place.
            查找(key.modifiers() & Qt::ShiftModifier);
            // The key is used up, so one Enter starts exactly one search.
            return true;
        }
    }
    // Any other key or watched object gets the dialog's usual handling.
    return QDialog::eventFilter(watched, event);
}

void 查找窗口::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (已关闭)
        已关闭();
}

} // namespace app
