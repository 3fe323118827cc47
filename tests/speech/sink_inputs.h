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

// Looks the stream up by its application and media names, among the streams
// on `sink`. By default that is the test's sink on the sandbox's server
// (NUOOU_SINK, see PrivateSink), so that other tests' speech does not count;
// `server` picks a sound server other than the one in the environment, on
// which any sink counts unless `sink` is given.
std::optional<SpeechSinkInput> findSpeechSinkInput(const QString &server = {}, const QString &sink = {});
