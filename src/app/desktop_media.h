#pragma once

#include "shell/media_controls.h"
#include "speech/speech_engine.h"
#include "text/chapters.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace app {

// The reading as the desktop's media controls see it (a panel's media
// widget, a headset's buttons, `playerctl`): play, pause and stop, and next
// and previous by chapter, the track being the chapter heard in the book.
// Chapters, not sentences: the widget shows the chapter as the track, and a
// button pressed by a person lying in the dark should not land mid-
// paragraph; Alt+arrows move by a sentence at the keyboard.
class DesktopMedia final : public QObject {
public:
    struct Hooks {
        std::function<void()> play; // go on where it stopped or paused, else read the box
        std::function<void()> pause;
        std::function<void()> stop;
        std::function<void()> nextChapter;
        std::function<void()> previousChapter;
        std::function<void()> raise;
        // The chapters of the box's text and the book's title, once a
        // reading starts.
        std::function<std::vector<text::Chapter>()> chapters;
        std::function<QString()> bookTitle;
    };

    // None: the desktop has no media controls, and this does nothing.
    DesktopMedia(shell::MediaControls *controls, Hooks hooks, QObject *parent);

    // The engine's state: speaking or paused is a reading under way.
    void stateChanged(speech::SpeechEngine::State state);
    // The word at this box position is being heard.
    void heard(qsizetype position);

private:
    void showChapterAt(qsizetype position);

    shell::MediaControls *m_controls;
    Hooks m_hooks;
    bool m_reading = false;
    speech::SpeechEngine::State m_lastState = speech::SpeechEngine::State::Ready;
    std::vector<text::Chapter> m_chapters; // of the reading under way
    QString m_book;
    std::optional<std::size_t> m_chapterShown;
};

} // namespace app
