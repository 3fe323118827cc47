#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace speech {

// The one speech engine the program holds for its whole run (语音对象).
// Every call comes from the GUI thread; no call reports anything to the
// windows beyond its return value, and the windows test none of them.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // Loads whatever the engine needs before it can list voices.
    virtual bool prepare() = 0;
    // One readable, distinct name per voice; may be empty.
    virtual QStringList listVoices() = 0;
    // Takes a name exactly as listVoices() gave it.
    virtual bool selectVoice(const QString &name) = 0;
    // Returns at once; the whole text is spoken in the background and
    // replaces any speech in progress. `flags` is accepted and ignored.
    virtual bool speak(int flags, const QString &text) = 0;
    // Silences the output at once; harmless when nothing sounds.
    virtual void stopSpeaking() = 0;

    // Share of the text rendered so far, 0 … 1; returning false cancels.
    using RenderProgress = std::function<bool(double share)>;
    // Renders the whole text as a WAV file at `path` and returns when the
    // file is complete. A failed or cancelled render leaves no file there.
    virtual bool speakToFile(int flags, const QString &text, const QString &path,
                             const RenderProgress &progress = {}) = 0;
    // −12 … 8; 0 is the engine's normal speed.
    virtual void setRate(int rate) = 0;

    // What went wrong in the last call that failed.
    virtual QString errorString() const = 0;
};

// Create: the engine the program runs with. Release is its destruction.
std::unique_ptr<SpeechEngine> createSpeechEngine();

} // namespace speech
