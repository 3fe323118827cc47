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
//
// They are found by the box's chapter rule. A rule the person chooses in the
// window is tried on the text first: it is kept only when it works, and a
// pattern that is wrong or too slow for the book is refused with its reason,
// the list and the rule staying as they were.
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
        // The box's chapter rule, and where one the person chose is kept;
        // without them the list keeps the rule itself.
        std::function<text::ChapterRule()> rule;
        std::function<void(const text::ChapterRule &rule)> keepRule;
        // The book's own table of contents while it fits the box (an
        // EPUB's); none: the rule finds the headings.
        std::function<std::vector<text::Chapter>(QStringView content)> ownContents;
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

    // The person chose `rule`: tried, then kept or refused.
    void chooseRule(const text::ChapterRule &rule);
    // The rule in force.
    text::ChapterRule rule() const;

    // The list's window while it is open, else none.
    章节目录窗口 *window() const { return m_window; }

private:
    void search();
    void searched(const text::ChapterRule &rule, bool tried, const text::ChapterSearch &found);
    void show(const std::vector<text::Chapter> &chapters);
    void placeBesideOwner();

    QWidget &m_owner;
    Hooks m_hooks;
    QPointer<章节目录窗口> m_window;
    QTimer m_searchAgain;
    quint64 m_generation = 0;                  // the text and rule the last search was for
    text::ChapterRule m_rule;                  // without the hooks for it
    std::optional<text::ChapterRule> m_trying; // chosen, not yet kept
    std::optional<text::ChapterRule> m_shown;  // in the window's box
};

} // namespace app
