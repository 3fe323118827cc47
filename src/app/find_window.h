#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace app {

// The small "查找" window beside the main window: the words to find, the
// buttons for the next and the previous place, and a line that says what
// came of the last search. Enter and F3 find the next place, Shift+Enter
// and Shift+F3 the previous one; Esc closes it. It stays hidden once
// closed, keeping the words for the next time. A dialog, not a plain
// window: the skins fill a dialog with the window's colour, while a plain
// widget inside the main window stays see-through.
class 查找窗口 final : public QDialog {
public:
    explicit 查找窗口(QWidget *owner);

    QLineEdit &查找内容() { return *m_words; }
    QLabel &查找结果() { return *m_result; }
    void 显示结果(const QString &text);

    std::function<void(bool backwards)> 查找; // the words of the box, onwards or backwards
    std::function<void()> 已关闭;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLineEdit *m_words;
    QPushButton *m_next;
    QPushButton *m_previous;
    QLabel *m_result;
};

} // namespace app
