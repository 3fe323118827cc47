#pragma once

#include "app/book_in_box.h"
#include "app/reading_along.h"
#include "app/reading_follower.h"
#include "speech/reading/status_rules.h"
#include "speech/speech_engine.h"
#include "speech_rules/spoken_text.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace app {

// A reading from its start to its end: the voice taken from the list, the
// text handed to the engine, the buttons, the stop key (Esc) and the box's
// read-only state that follow the reading, the speed, and the status line
// that says where it stands. It works on the window's controls, which must
// outlive it; pausing and reading part of the box are ReadingAlong's.
class ReadingSession final : public QObject {
public:
    struct Controls {
        QPushButton &read;  // "开 始 阅 读"
        QPushButton &stop;  // "停 止 阅 读"
        QPushButton &pause; // "暂 停 阅 读" / "继 续 阅 读"
        QComboBox &voices;
        QSlider &speed;
        QPlainTextEdit &box;
        QLabel &statusLine;
    };
    struct Hooks {
        // None while the program has no engine.
        std::function<speech::SpeechEngine *()> engine;
        // The status line, said to a screen reader as well.
        std::function<void(const QString &status)> report;
        // The file of the rules for what is said (朗读规则), read afresh at
        // each start.
        QString rulesFile;
    };

    // The text a reading of the whole box speaks, and where the box's text
    // stands in it.
    struct Framed {
        QString text;
        朗读范围 range;
    };

    // The stop key works anywhere in `window`.
    ReadingSession(QWidget &window, Controls controls, ReadingAlong &along, BookInBox &book, ReadingFollower &follower,
                   Hooks hooks);

    QAction &stopAction() { return *m_stopAction; }
    bool reading() const { return m_controls.stop.isEnabled(); }

    // The engine's voices into the list, the first chosen.
    void fillVoices();
    // The voice chosen in the list, for the next words spoken.
    void chooseVoice();
    // The slider at `stored` (nothing stored: where it is), the engine at
    // the rate it shows.
    void restoreSpeed(const QString &stored);
    void speedChanged(int position);

    // The whole box between the welcome and the closing words; none, having
    // said why, when there is nothing to read or it could not start.
    std::optional<Framed> readBox(const QString &content);
    // Every way of reading goes through here; false, having said why, when
    // it could not start.
    bool start(const QString &text, 朗读范围 range);
    void stop();
    // The engine's state changed: speech may have ended by itself.
    void engineStateChanged(speech::SpeechEngine::State state);
    // The status rules' answer to an edit or a movement of the mouse.
    void refreshStatus(reading::刷新事件 event);
    // Where a position of the text the engine was given lies in the text
    // the reading was started with: the rules may have said it otherwise.
    qsizetype sourcePosition(qsizetype spokenPosition) const
    {
        return m_rulesApplied ? m_spoken.sourcePosition(spokenPosition) : spokenPosition;
    }

private:
    void enterStopped();
    void setBoxReadOnly(bool readOnly);
    bool readingButtonHasFocus() const;
    void keepFocusOnReadingButtons(bool hadFocus);
    void warnCannotRead();
    QString applyRules(const QString &text);

    QWidget &m_window;
    Controls m_controls;
    ReadingAlong &m_along;
    BookInBox &m_book;
    ReadingFollower &m_follower;
    Hooks m_hooks;
    QAction *m_stopAction = nullptr;   // owned by the window
    speech_rules::SpokenText m_spoken; // of the reading under way, when rules changed it
    bool m_rulesApplied = false;
};

} // namespace app
