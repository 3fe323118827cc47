#pragma once

#include "speech/export_ticket.h"
#include "speech/speech_engine.h"
#include "speech/system_volume.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

// A speech engine that keeps every call and its arguments, for tests of the
// windows. It makes no sound; its voices are whatever the test gives it, and
// its speech lasts until the test ends it (or `speechLasts` runs out).
class RecordingEngine final : public speech::SpeechEngine {
public:
    struct Call {
        QString operation;
        QStringList arguments;
        bool operator==(const Call &) const = default;
    };

    // Voices named `names`, with ids "voice-0", "voice-1" …
    static QList<speech::Voice> voicesNamed(const QStringList &names)
    {
        QList<speech::Voice> voices;
        for (const QString &name : names)
            voices.push_back({name, "voice-" + QByteArray::number(voices.size()), QStringLiteral("cmn")});
        return voices;
    }

    explicit RecordingEngine(std::vector<Call> *log, QStringList voices = {})
        : m_log(log)
        , m_voices(voicesNamed(voices))
    {
        m_speechEnd.setSingleShot(true);
        connect(&m_speechEnd, &QTimer::timeout, this, [this] { endSpeech(); });
    }
    ~RecordingEngine() override
    {
        if (onRelease)
            onRelease();
        record(QStringLiteral("release"));
    }

    bool prepare() override
    {
        record(QStringLiteral("prepare"));
        if (!broken.isEmpty())
            setError(broken);
        return broken.isEmpty();
    }
    QList<speech::Voice> voices() override
    {
        record(QStringLiteral("voices"));
        return broken.isEmpty() ? m_voices : QList<speech::Voice>{};
    }
    bool selectVoice(const speech::Voice &voice) override
    {
        record(QStringLiteral("selectVoice"), {voice.name});
        if (!broken.isEmpty()) {
            setError(broken);
            return false;
        }
        if (m_voices.contains(voice))
            return true;
        setError(QStringLiteral("no voice named \"%1\"").arg(voice.name));
        return false;
    }
    bool speak(const QString &text) override
    {
        record(QStringLiteral("speak"), {text});
        if (!broken.isEmpty()) {
            setState(State::Error, broken);
            return false;
        }
        setState(State::Speaking);
        if (speechLasts >= 0)
            m_speechEnd.start(speechLasts);
        return true;
    }
    void stop() override
    {
        record(QStringLiteral("stop"));
        m_speechEnd.stop();
        setState(State::Ready);
    }
    // A paused speech keeps what is left of its time.
    bool pause() override
    {
        record(QStringLiteral("pause"));
        if (state() != State::Speaking)
            return false;
        m_left = m_speechEnd.isActive() ? m_speechEnd.remainingTime() : -1;
        m_speechEnd.stop();
        setState(State::Paused);
        return true;
    }
    bool resume() override
    {
        record(QStringLiteral("resume"));
        if (state() != State::Paused)
            return false;
        setState(State::Speaking);
        if (m_left >= 0)
            m_speechEnd.start(m_left);
        return true;
    }
    // The speech is heard at this word of its text, as a real engine says.
    void reach(qsizetype position, qsizetype length) { emit reached(position, length); }
    // Renders nothing: the job ends at once with `renderOk`, or, with
    // `finishRenders` off, stays open for the test to drive through `lastRender`.
    // Like a real render it fails when the engine is `broken` or the file's
    // folder does not exist.
    // Tags, when given, are kept after the path as title, album, artist and
    // track ("3/120").
    std::unique_ptr<speech::ExportJob> startExport(const QString &text, const QString &path,
                                                   const speech::SoundTags &tags = {}) override
    {
        record(QStringLiteral("startExport"),
               tags.isEmpty() ? QStringList{text, path}
                              : QStringList{text, path, tags.title, tags.album, tags.artist, tags.track()});
        lastRender = std::make_shared<speech::ExportTicket>();
        openRenders.push_back(lastRender);
        const QDir folder = QFileInfo(path).absoluteDir();
        if (!broken.isEmpty())
            lastRender->complete(false, broken);
        else if (!folder.exists())
            lastRender->complete(false, QStringLiteral("no folder %1").arg(folder.path()));
        else if (finishRenders)
            lastRender->complete(renderOk, renderOk ? QString() : QStringLiteral("render failed"));
        return std::make_unique<speech::ExportJob>(lastRender);
    }
    void setRate(int rate) override { record(QStringLiteral("setRate"), {QString::number(rate)}); }
    int exportsAtOnce() const override { return atOnce; }

    // The speech under way ends by itself: all heard, or, with a reason,
    // cut short because it could not be played.
    void endSpeech(const QString &failure = {})
    {
        m_speechEnd.stop();
        if (state() != State::Speaking)
            return;
        if (failure.isEmpty())
            setState(State::Ready);
        else
            setState(State::Error, failure);
    }

    bool finishRenders = true;
    bool renderOk = true;
    std::shared_ptr<speech::ExportTicket> lastRender;
    // Every render started, in order, whether ended or not.
    std::vector<std::shared_ptr<speech::ExportTicket>> openRenders;
    int atOnce = 1;
    // Milliseconds a speech lasts before it ends by itself; below 0 it
    // lasts until endSpeech() or stop().
    int speechLasts = -1;
    // When not empty: the engine cannot work (like one whose data is
    // missing), and this is why.
    QString broken;

    // Runs first thing in the destructor, to look at the world as it is
    // when the program releases the engine.
    std::function<void()> onRelease;

private:
    bool record(const QString &operation, QStringList arguments = {})
    {
        if (m_log)
            m_log->push_back({operation, std::move(arguments)});
        return true;
    }

    std::vector<Call> *m_log;
    QList<speech::Voice> m_voices;
    QTimer m_speechEnd;
    int m_left = -1; // of a paused speech
};

// A system volume that keeps the levels it was given and can be told of an
// outside change, for tests of the windows.
class RecordingVolume final : public speech::SystemVolume {
public:
    bool open() override
    {
        m_open = reachable;
        return m_open;
    }
    bool isOpen() const override { return m_open; }
    void setLevels(int left, int right) override { levels.push_back({left, right}); }

    // A mixer outside the program changed the volume.
    void changeOutside(int left, int right) { emit volumeChanged(left, right); }

    bool reachable = true;
    std::vector<std::pair<int, int>> levels;

private:
    bool m_open = false;
};
