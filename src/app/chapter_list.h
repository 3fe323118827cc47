#pragma once

#include "app/chapter_window.h"
#include "text/chapters.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace app {

// The chapters of the box's text in the "章节目录" window (Ctrl+L), beside
// the window that opens it. They are found when it opens and, while it is
// open, again a while after each change of the text: a book's on a worker,
// so typing stays quick. Nobody else needs them meanwhile, so a closed list
// costs nothing.
class ChapterList final : public QObject {
public:
    // What the list needs of the window it serves: the box's text, the
    // reading keys for the list's own window, and what choosing a chapter
    // does: picking one moves the caret there, Enter reads from there.
    struct Hooks {
        std::function<QString()> content;
        std::function<void(QWidget &window)> readingKeys;
        std::function<void(qsizetype position)> placeCaret;
        std::function<void(qsizetype position)> readFrom;
    };

    static constexpr int kSearchAgainAfter = 300; // ms after the last change
    // Up to this many characters the search is quicker than handing it over.
    static constexpr qsizetype kSearchedAtOnce = 200'000;

    // `window` owns the list and its window, which stands beside it.
    ChapterList(QWidget &window, Hooks hooks);

    // Opens the list, or brings it to the front; `heard` is the box position
    // being read, if a reading is under way.
    void open(std::optional<qsizetype> heard);
    // The box's text changed.
    void textChanged();
    // The word at this box position is being heard.
    void heardAt(qsizetype position);

    // The list's window while it is open, else none.
    章节目录窗口 *window() const { return m_window; }

private:
    void search();
    void show(const std::vector<text::Chapter> &chapters);
    void placeBesideOwner();

    QWidget &m_owner;
    Hooks m_hooks;
    QPointer<章节目录窗口> m_window;
    QTimer m_searchAgain;
    quint64 m_generation = 0; // the text the last search was for
};

} // namespace app
