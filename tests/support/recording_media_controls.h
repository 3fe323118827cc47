#pragma once

#include "shell/media_controls.h"

#include <QStringList>

// Media controls that keep what the program told them and show nothing.
// Tests raise the desktop's requests themselves (emit playRequested()).
class RecordingMediaControls final : public shell::MediaControls {
public:
    // What the desktop would show now.
    ReadingState state = ReadingState::Stopped;
    Track track;
    bool canGoNext = false;
    bool canGoPrevious = false;
    // Every call in order ("setReadingState", "setTrack", "setCanGoNext",
    // "setCanGoPrevious"), repeats too: a test sees what was told twice.
    QStringList calls;

    void setReadingState(ReadingState value) override
    {
        calls << QStringLiteral("setReadingState");
        state = value;
    }
    void setTrack(const Track &value) override
    {
        calls << QStringLiteral("setTrack");
        track = value;
    }
    void setCanGoNext(bool can) override
    {
        calls << QStringLiteral("setCanGoNext");
        canGoNext = can;
    }
    void setCanGoPrevious(bool can) override
    {
        calls << QStringLiteral("setCanGoPrevious");
        canGoPrevious = can;
    }
};
