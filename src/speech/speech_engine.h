#pragma once

#include "speech/render_job.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace speech {

// The one speech engine the program holds for its whole run (语音对象).
// Every call comes from the GUI thread and returns without waiting for the
// sound server; the work happens on the engine's own worker thread. No call
// reports anything to the windows beyond its return value, and the windows
// test none of them.
class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // Loads whatever the engine needs before it can list voices; false when
    // the speech data is missing (the engine then lists no voice and says
    // nothing, but keeps working as far as it can).
    virtual bool prepare() = 0;
    // One readable, distinct name per voice; may be empty. Mandarin first,
    // then Cantonese, then the others by name.
    virtual QStringList listVoices() = 0;
    // Takes a name exactly as listVoices() gave it; speech under way
    // changes voice with its next piece.
    virtual bool selectVoice(const QString &name) = 0;
    // Returns at once; the whole text is spoken in the background and
    // replaces any speech in progress. `flags` is accepted and ignored.
    // Without a sound server nothing is heard and nothing fails loudly.
    virtual bool speak(int flags, const QString &text) = 0;
    // Silences the output at once; harmless when nothing sounds.
    virtual void stopSpeaking() = 0;

    using RenderProgress = speech::RenderProgress;
    // Starts rendering the whole text, with the current voice and rate, as a
    // WAV file at `path`, and returns at once; see RenderJob. An engine
    // without a thread of its own renders in speakToFile() here instead and
    // hands back a finished job.
    virtual std::unique_ptr<RenderJob> startRender(int flags, const QString &text, const QString &path);
    // Renders the whole text as a WAV file at `path` and returns when the
    // file is complete. A failed or cancelled render leaves no file there.
    // Speech under way pauses meanwhile and then goes on.
    virtual bool speakToFile(int flags, const QString &text, const QString &path,
                             const RenderProgress &progress = {}) = 0;
    // −12 … 8; 0 is the engine's normal speed. Speech under way changes
    // speed with its next piece.
    virtual void setRate(int rate) = 0;

    // What went wrong in the last call that failed.
    virtual QString errorString() const = 0;
};

// Create: the engine the program runs with. Release is its destruction.
std::unique_ptr<SpeechEngine> createSpeechEngine();

} // namespace speech
