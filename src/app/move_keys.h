#pragma once

#include "text/reading_moves.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace app {

// The keys that move a reading under way, or paused, back or on by a
// sentence (Alt+←/→), a paragraph (Alt+↑/↓) or a chapter (Alt+PgUp/PgDn):
// the voice goes on at once from the start of that part. They work anywhere
// in the window, and in a submenu of the box's menu, which is shown only
// while there is a reading to move.
class MoveKeys final : public QObject {
public:
    struct Hooks {
        // A reading is under way, or paused.
        std::function<bool()> reading;
        // Where the reading stands in the box: the word heard last.
        std::function<qsizetype()> heard;
        // Reads the box from this position to its end.
        std::function<void(qsizetype position)> readFrom;
        // Says there is nowhere to go.
        std::function<void(const QString &status)> report;
        // The chapters of the box's text, as its book's rule finds them.
        std::function<std::vector<text::Chapter>(QStringView content)> chapters;
    };

    MoveKeys(QWidget &window, QPlainTextEdit &box, Hooks hooks);

    void addMenu(QMenu &menu);
    void move(text::Move move);
    const std::vector<QAction *> &actions() const { return m_actions; }

private:
    QPlainTextEdit &m_box;
    Hooks m_hooks;
    std::vector<QAction *> m_actions; // owned by the window, in the order of text::Move
};

} // namespace app
