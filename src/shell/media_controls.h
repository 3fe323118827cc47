#pragma once

#include <QObject>
#include <QString>

namespace shell {

// The desktop's media controls as the program meets them: the media widget
// of a panel, a headset's buttons, `playerctl`. They ask the reading to
// start, pause, stop or move on, and show what is read and whether it is
// read. The desktop's bus in the program, a recording in tests.
class MediaControls : public QObject {
    Q_OBJECT
public:
    enum class ReadingState { Stopped, Reading, Paused };

    // What the desktop shows as the track: the book in the box and the
    // chapter the reading is in. Either may be empty: typed text has no
    // book, and a book without chapter headings has no chapter.
    struct Track {
        QString book;
        QString chapter;
        bool operator==(const Track &) const = default;
    };

    ~MediaControls() override;

    // Each tells the desktop only when the value differs from the last one.
    virtual void setReadingState(ReadingState state) = 0;
    virtual void setTrack(const Track &track) = 0;
    // Whether there is a next or a previous piece to move to. Until told,
    // there is none, and the desktop's next and previous do nothing.
    virtual void setCanGoNext(bool can) = 0;
    virtual void setCanGoPrevious(bool can) = 0;

signals:
    void playRequested();
    void pauseRequested();
    // One button for both: the program, which knows whether it reads,
    // decides which it means.
    void playPauseRequested();
    void stopRequested();
    // Only while the program said it can go that way.
    void nextRequested();
    void previousRequested();
    // The window is wanted in front.
    void raiseRequested();
};

} // namespace shell
