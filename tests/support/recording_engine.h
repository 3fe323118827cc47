#pragma once

#include "speech/render_ticket.h"
#include "speech/speech_engine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A speech engine that keeps every call and its arguments, for tests of the
// windows. It speaks nothing; its voices are whatever the test gives it.
class RecordingEngine final : public speech::SpeechEngine {
public:
    struct Call {
        QString operation;
        QStringList arguments;
        bool operator==(const Call &) const = default;
    };

    explicit RecordingEngine(std::vector<Call> *log, QStringList voices = {})
        : log_(log), voices_(std::move(voices)) {}
    ~RecordingEngine() override
    {
        if (onRelease)
            onRelease();
        record(QStringLiteral("release"));
    }

    bool prepare() override { return record(QStringLiteral("prepare")); }
    QStringList listVoices() override
    {
        record(QStringLiteral("listVoices"));
        return voices_;
    }
    bool selectVoice(const QString &name) override { return record(QStringLiteral("selectVoice"), {name}); }
    bool speak(int flags, const QString &text) override
    {
        return record(QStringLiteral("speak"), {QString::number(flags), text});
    }
    void stopSpeaking() override { record(QStringLiteral("stopSpeaking")); }
    bool speakToFile(int flags, const QString &text, const QString &path, const RenderProgress &) override
    {
        return record(QStringLiteral("speakToFile"), {QString::number(flags), text, path});
    }
    // Renders nothing: the job ends at once with `renderOk`, or, with
    // `finishRenders` off, stays open for the test to drive through `lastRender`.
    std::unique_ptr<speech::RenderJob> startRender(int flags, const QString &text, const QString &path) override
    {
        record(QStringLiteral("startRender"), {QString::number(flags), text, path});
        lastRender = std::make_shared<speech::RenderTicket>();
        if (finishRenders)
            lastRender->complete(renderOk);
        return std::make_unique<speech::RenderJob>(lastRender);
    }
    bool finishRenders = true;
    bool renderOk = true;
    std::shared_ptr<speech::RenderTicket> lastRender;

    void setRate(int rate) override { record(QStringLiteral("setRate"), {QString::number(rate)}); }
    QString errorString() const override { return {}; }

    // Runs first thing in the destructor, to look at the world as it is
    // when the program releases the engine.
    std::function<void()> onRelease;

private:
    bool record(const QString &operation, QStringList arguments = {})
    {
        if (log_)
            log_->push_back({operation, std::move(arguments)});
        return true;
    }

    std::vector<Call> *log_;
    QStringList voices_;
};
