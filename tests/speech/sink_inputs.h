#pragma once

#include <QString>

#include <optional>

// The program's speech stream as `pactl list sink-inputs` shows it.
struct SpeechSinkInput {
    int index = -1;
    unsigned left = 0;
    unsigned right = 0;
    bool corked = false;
};

// Looks the stream up by its application and media names; `server` picks a
// sound server other than the one in the environment.
std::optional<SpeechSinkInput> findSpeechSinkInput(const QString &server = {});
