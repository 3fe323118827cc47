#pragma once

#include "speech/export_job.h"
#include "speech/sound_tags.h"
#include "speech/voice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace speech {

// The one speech engine the program holds for its whole run (语音对象).
// Every call comes from the GUI thread and returns without waiting for the
// sound server; the work happens on the engine's own side. What the engine
// is doing shows in state(), and every change of it in stateChanged().
class SpeechEngine : public QObject {
    Q_OBJECT
public:
    enum class State {
        Ready,    // nothing sounds; speak() may be called
        Speaking, // speech is under way
        Paused,   // speech is held: silent, nothing of it lost, until resume() or stop()
        Error,    // speech could not start or could not go on; errorString() says why
    };
    Q_ENUM(State)

    using QObject::QObject;

    // Loads what the engine needs before it can list voices; false, with
    // the reason in errorString(), when it cannot work (its data is missing).
    virtual bool prepare() = 0;
    // The voices that can speak; may be empty. Mandarin first, then
    // Cantonese, then the others by name.
    virtual QList<Voice> voices() = 0;
    // Takes a voice as voices() gave it; speech under way changes voice
    // with its next piece. False for a voice the engine does not have.
    virtual bool selectVoice(const Voice &voice) = 0;
    // Returns at once and speaks the whole text in the background, in place
    // of any speech in progress: the state is Speaking on return, Ready once
    // the last sound has played, Error when the sound cannot be played.
    // False, in state Error, when speech cannot start at all.
    virtual bool speak(const QString &text) = 0;
    // Silences the output at once and leaves the state Ready; harmless when
    // nothing sounds. Also ends a paused speech.
    virtual void stop() = 0;
    // Holds the speech under way: silent within 100 ms, state Paused, and
    // no sample of it lost. False, changing nothing, unless Speaking.
    virtual bool pause() = 0;
    // Goes on with a paused speech from the very sample where it was held:
    // state Speaking. False, changing nothing, unless Paused.
    virtual bool resume() = 0;
    // −12 … 8; 0 is the engine's normal speed. Speech under way changes
    // speed with its next piece.
    virtual void setRate(int rate) = 0;
    // Starts exporting the whole text, with the current voice and rate, as
    // a sound file at `path`, and returns at once: MP3 for a name ending in
    // ".mp3", Opus for ".opus" or ".ogg", WAV for any other; see ExportJob, whose
    // wait() serves callers that want to block. Speech under way pauses
    // meanwhile and then goes on, unless the engine exports beside it (see
    // exportsAtOnce()).
    // `tags` go into the file's tags as far as its format holds them.
    virtual std::unique_ptr<ExportJob> startExport(const QString &text, const QString &path,
                                                   const SoundTags &tags = {}) = 0;
    // How many exports go on side by side at best; those started beyond
    // wait their turn. Files of their own, such as a book's chapters, are
    // done sooner when as many are under way at once.
    virtual int exportsAtOnce() const { return 1; }

    State state() const { return m_state; }
    // What went wrong last; kept until something else goes wrong.
    QString errorString() const { return m_error; }

signals:
    void stateChanged(speech::SpeechEngine::State state);
    // The word at `position` of the text given to speak(), `length` UTF-16
    // units long, is being heard now. Raised on the GUI thread in the
    // order of the text, as the sound plays (not as it is synthesised),
    // never for speech that was stopped or replaced. Words of a language
    // without spaces (Chinese) may come a few characters at a time.
    void reached(qsizetype position, qsizetype length);

protected:
    // Raises stateChanged() only for a real change. An error text goes with
    // State::Error.
    void setState(State state, const QString &error = {});
    void setError(const QString &error) { m_error = error; }

private:
    State m_state = State::Ready;
    QString m_error;
};

} // namespace speech
