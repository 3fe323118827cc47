/*
 * Presents the SpeechWorker, built on espeak and PulseAudio output, through the generic
 * SpeechEngine interface. Every call that needs voices or synthesis first runs prepare(), which
 * starts the worker and records why it could not start. Renders go to the worker, which returns a
 * ticket at once, and speakToFile() then blocks on that ticket. Errors come from two places: the
 * worker's playback error, which is preferred when set, and the last failure recorded here.
 */
#include "speech/espeak_engine.h"

#include "speech/espeak_synthesizer.h"
#include "speech/pulse_output.h"
#include "speech/render_ticket.h"
#include "speech/speech_worker.h"

#include <algorithm>

namespace speech {
namespace {

class EspeakEngine final : public SpeechEngine {
public:
    explicit EspeakEngine(const QString &dataDir)
        : m_worker(std::make_unique<EspeakSynthesizer>(dataDir), std::make_unique<PulseOutput>())
    {
    }

    // Called before each operation rather than once, so the worker's start() decides what a
    // repeated call costs; on failure the reason is kept for errorString().
    bool prepare() override
    {
        QString error;
        if (m_worker.start(&error))
            return true;
        m_error = error;
        return false;
    }

    QStringList listVoices() override
    {
        QStringList names;
        if (prepare()) {
            for (const Voice &v : m_worker.voices())
                names << v.name;
        }
        return names;
    }

    bool selectVoice(const QString &name) override
    {
        if (!prepare())
            return false;
        const auto &voices = m_worker.voices();
        const auto it = std::find_if(voices.begin(), voices.end(), [&](const Voice &v) { return v.name == name; });
        if (it == voices.end()) {
            m_error = QStringLiteral("no voice named \"%1\"").arg(name);
            return false;
        }
        m_worker.selectVoice(*it);
        return true;
    }

    // The int flags argument is ignored; speak() replaces whatever the worker is saying.
    bool speak(int, const QString &text) override
    {
        if (!prepare())
            return false;
        m_worker.speak(text);
        return true;
    }

    void stopSpeaking() override { m_worker.stop(); }

    std::unique_ptr<RenderJob> startRender(int, const QString &text, const QString &path) override
    {
        // Returns a ticket that has already failed, carrying the start error, so callers handle a
        // failed start the same way as a failed render.
        if (!prepare()) {
            auto failed = std::make_shared<RenderTicket>();
            failed->complete(false, m_error);
            return std::make_unique<RenderJob>(failed);
        }
        return std::make_unique<RenderJob>(m_worker.render(text, path));
    }

    bool speakToFile(int flags, const QString &text, const QString &path, const RenderProgress &progress) override
    {
        const auto job = startRender(flags, text, path);
        // Blocks until the render ends, reporting through `progress` on the way.
        if (job->wait(progress))
            return true;
        m_error = job->errorString();
        return false;
    }

    // The rate is passed unchanged as the worker's rate step.
    void setRate(int rate) override { m_worker.setRateStep(rate); }

    QString errorString() const override
    {
        const QString playback = m_worker.playbackError();
        return playback.isEmpty() ? m_error : playback;
    }

private:
    SpeechWorker m_worker;
    QString m_error;
};

} // namespace

std::unique_ptr<SpeechEngine> createEspeakEngine(const QString &espeakDataDir)
{
    return std::make_unique<EspeakEngine>(espeakDataDir);
}

std::unique_ptr<SpeechEngine> createSpeechEngine() { return createEspeakEngine({}); }

} // namespace speech
