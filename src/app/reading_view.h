#pragma once

#include "app/find_window.h"
#include "settings/settings_file.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>

#include <array>

namespace app {

class SpacedLineLayout;

// How the book in the box looks to the person reading along: the letter
// size (Ctrl+= or Ctrl++, Ctrl+-, Ctrl+0, Ctrl and the mouse wheel), the
// room between lines (Ctrl+Shift+L and the box's context menu), both
// remembered in the settings file, and finding words in the text (Ctrl+F,
// F3, Shift+F3) in a small window beside the main window.
//
// The box's document gets a layout of ours, which spaces the lines.
class ReadingView final : public QObject {
public:
    static constexpr int kDesignFontSize = 13; // the design's pixels
    static constexpr int kSmallestFontSize = 10;
    static constexpr int kLargestFontSize = 40;
    static constexpr std::array<int, 4> kLineSpacings{100, 130, 160, 200}; // percent

    // The keys work anywhere in `window`; what they did is said on
    // `statusLine` (and in the find window while it is open).
    ReadingView(QWidget &window, QPlainTextEdit &box, QLabel &statusLine, const settings::配置文件 &settings);

    int fontSize() const;
    void setFontSize(int pixels);
    int lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(int percent);

    // Opens the find window with the box's selection as the words to find.
    void openFind();
    // Finds the find window's words after the box's selection, or before it,
    // going round at the end; says what came of it.
    void find(bool backwards);
    查找窗口 *findWindow() const { return m_findWindow; }

    // The find and view entries of the box's context menu.
    void addToMenu(QMenu &menu);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void applyFontSize(int pixels);
    void applyLineSpacing(int percent);
    void nextLineSpacing();
    void say(const QString &text);

    QWidget &m_window;
    QPlainTextEdit &m_box;
    QObject *m_viewport = nullptr; // the box's, kept to compare with
    QLabel &m_statusLine;
    const settings::配置文件 &m_settings;
    SpacedLineLayout *m_layout;
    int m_lineSpacing = 100;
    int m_wheel = 0; // the part of a wheel step not yet turned into a size
    QPointer<查找窗口> m_findWindow;
    QAction *m_larger;
    QAction *m_smaller;
    QAction *m_designSize;
    QAction *m_spacing;
    QAction *m_find;
    QAction *m_findNext;
    QAction *m_findPrevious;
};

} // namespace app
