#pragma once

#include "app/book_in_box.h"
#include "app/reading_follower.h"
#include "speech/speech_engine.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <limits>
#include <optional>

namespace app {

// Where a reading's text stands in the box: its characters from `prefix`
// on, `length` of them, are the box's from `boxStart` on. A reading from
// the top of the box leaves a place further on standing.
struct 朗读范围 {
    qsizetype prefix = 0;
    qsizetype boxStart = 0;
    qsizetype length = 0;
    bool fromTop = false;
};

// Reading along: pausing, reading from the cursor, the selection or where
// the last reading stopped, and the words heard followed in the box. Pause
// and "go on" have a button of their own; the rest live in the box's
// context menu and on function keys. It works on the controls and the
// book it is given, which must outlive it.
class ReadingAlong final : public QObject {
public:
    // What it needs of the window around the box.
    struct Hooks {
        // None while the program has no engine.
        std::function<speech::SpeechEngine *()> engine;
        // A reading is under way: it can be stopped.
        std::function<bool()> reading;
        // The status line, said to a screen reader as well.
        std::function<void(const QString &status)> report;
        std::function<void()> stop;
        // Reads `text`, standing in the box as `range` says; false when it
        // could not start.
        std::function<bool(const QString &text, 朗读范围 range)> start;
        // The box's text, once a reading of part of it started.
        std::function<void(const QString &content)> store;
        // The word at this box position is being heard.
        std::function<void(qsizetype position)> heard;
        // The rest of the box's menu, below the reading actions.
        std::function<void(QMenu &menu)> moreMenu;
    };

    struct Actions {
        QAction *pause = nullptr;        // F6, "暂停朗读" / "继续朗读"
        QAction *fromCursor = nullptr;   // F5
        QAction *selection = nullptr;    // Shift+F5
        QAction *fromLastStop = nullptr; // Ctrl+F5
    };

    // The actions' keys work anywhere in `window`.
    ReadingAlong(QWidget &window, QPlainTextEdit &box, QPushButton &pauseButton, QLabel &statusLine, BookInBox &book,
                 ReadingFollower &follower, Hooks hooks);

    const Actions &actions() const { return m_actions; }

    // What each action and the pause button can do now.
    void update();
    void pauseOrResume();
    void readFromCursor();
    void readSelection();
    void goOn(); // from where the last reading stopped
    void pauseButtonClicked();
    void showMenu(const QPoint &at);
    // From `from` to `to`, or to the end of the box.
    void readFrom(qsizetype from, qsizetype to = std::numeric_limits<qsizetype>::max());

    // A reading of `range` is about to start.
    void starting(朗读范围 range);
    // The engine reached `position` of the text it was given.
    void reached(qsizetype position);
    // The box position heard last, while it still names the same text.
    std::optional<qsizetype> heardAt() const { return m_heardAt; }
    // Where the reading under way or last stands in the box: the word heard
    // last, before the first one the reading's start.
    qsizetype readingAt() const { return m_heardAt.value_or(m_range.boxStart); }
    // The box holds another text.
    void textReplaced() { m_heardAt.reset(); }
    // The status rules know nothing of pausing: a paused reading keeps
    // saying so.
    void keepPausedStatus();

private:
    speech::SpeechEngine::State state() const;
    void updatePauseButton();

    QWidget &m_window;
    QPlainTextEdit &m_box;
    QPushButton &m_pauseButton;
    QLabel &m_statusLine;
    BookInBox &m_book;
    ReadingFollower &m_follower;
    Hooks m_hooks;
    Actions m_actions;
    朗读范围 m_range; // of the reading under way or last
    std::optional<qsizetype> m_heardAt;
};

} // namespace app
