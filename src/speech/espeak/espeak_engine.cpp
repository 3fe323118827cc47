/*
 * Runs espeak-ng speech through a SpeechWorker and turns the worker's news into the engine's
 * states and word reports. The worker's end and word callbacks run on its own thread, so each is
 * queued to the engine's thread before it touches any state. There each piece of news is checked
 * against the id of the current speech, and news from a speech that was stopped or replaced is
 * dropped. EspeakBackend holds one stream share and an optional render farm, and hands the same
 * ones to every engine and volume it makes.
 */
#include "speech/espeak/espeak_engine.h"

#include "speech/espeak/espeak_synthesizer.h"
#include "speech/espeak/pulse_output.h"
#include "speech/espeak/pulse_system_volume.h"
#include "speech/espeak/speech_worker.h"
#include "speech/export_ticket.h"

#include <algorithm>

namespace speech {
namespace {

class EspeakEngine final : public SpeechEngine {
public:
    EspeakEngine(const QString &dataDir, const QString &pronunciationFile, std::shared_ptr<SpeechStreamShare> share,
                 std::shared_ptr<const RenderFarm> farm)
        : m_worker(
            std::make_unique<EspeakSynthesizer>(dataDir, pronunciationFile),
            std::make_unique<PulseOutput>(std::move(share)),
            [this](std::uint64_t speech, SpeechWorker::SpeechEnd end, const QString &reason) {
                // On the worker: the state changes on the GUI thread.
                QMetaObject::invokeMethod(
                    this, [this, speech, end, reason] { speechEnded(speech, end, reason); }, Qt::QueuedConnection);
            },
            [this](std::uint64_t speech, qsizetype position, qsizetype length) {
                // Queued like the end news, so `reached` is emitted on the engine's thread and
                // only after the same speech and state checks.
                QMetaObject::invokeMethod(
                    this, [this, speech, position, length] { wordHeard(speech, position, length); },
                    Qt::QueuedConnection);
            },
            std::move(farm))
    {}

    // Every call that needs espeak-ng goes through here first. When the worker cannot start, its
    // message becomes the engine's error.
    bool prepare() override
    {
        QString error;
        if (m_worker.start(&error))
            return true;
        setError(error);
        return false;
    }

    QList<Voice> voices() override
    {
        if (!prepare())
            return {};
        const auto &all = m_worker.voices();
        return QList<Voice>(all.begin(), all.end());
    }

    bool selectVoice(const Voice &voice) override
    {
        if (!prepare())
            return false;
        const auto &all = m_worker.voices();
        const auto it = std::find_if(all.begin(), all.end(), [&](const Voice &v) { return v.id == voice.id; });
        if (it == all.end()) {
            setError(QStringLiteral("没有名为“%1”的声音").arg(voice.name));
            return false;
        }
        m_worker.selectVoice(*it);
        return true;
    }

    bool speak(const QString &text) override
    {
        if (!prepare()) {
            setState(State::Error, errorString());
            return false;
        }
        // The new id replaces the old one, so any end or word news still queued from an earlier
        // speech fails the id check and is ignored.
        m_speech = m_worker.speak(text);
        m_heardWhilePaused = false;
        setState(State::Speaking);
        return true;
    }

    void stop() override
    {
        m_worker.stop();
        m_heardWhilePaused = false;
        setState(State::Ready);
    }

    bool pause() override
    {
        if (state() != State::Speaking)
            return false;
        m_worker.pause();
        setState(State::Paused);
        return true;
    }

    bool resume() override
    {
        if (state() != State::Paused)
            return false;
        m_worker.resume();
        setState(State::Speaking);
        // Speaking is set before Ready, so listeners see the resume and then the end that arrived
        // during the pause.
        if (m_heardWhilePaused) {
            m_heardWhilePaused = false;
            setState(State::Ready);
        }
        return true;
    }

    int exportsAtOnce() const override { return m_worker.exportsAtOnce(); }

    std::unique_ptr<ExportJob> startExport(const QString &text, const QString &path,
                                           const SoundTags &tags = {}) override
    {
        if (!prepare()) {
            // Even when setup fails, the caller still gets a job; its ticket is already completed
            // as failed and carries the error text.
            auto failed = std::make_shared<ExportTicket>();
            failed->complete(false, errorString());
            return std::make_unique<ExportJob>(failed);
        }
        return std::make_unique<ExportJob>(m_worker.render(text, path, tags));
    }

    void setRate(int rate) override { m_worker.setRateStep(rate); }

private:
    // For example, if speech 3 is playing when the end of speech 2 arrives, 2 != 3 and nothing
    // changes. An end that arrives in Ready or Error is dropped as well.
    void speechEnded(std::uint64_t speech, SpeechWorker::SpeechEnd end, const QString &reason)
    {
        // News of speech that was stopped or replaced since is old news.
        if (speech != m_speech || (state() != State::Speaking && state() != State::Paused))
            return;
        // The last sound played just before the pause: the speech is over
        // once it goes on, not while the reader still holds it.
        if (state() == State::Paused && end == SpeechWorker::SpeechEnd::Heard) {
            m_heardWhilePaused = true;
            return;
        }
        if (end == SpeechWorker::SpeechEnd::Heard)
            setState(State::Ready);
        else
            setState(State::Error, reason);
    }

    void wordHeard(std::uint64_t speech, qsizetype position, qsizetype length)
    {
        if (speech == m_speech && (state() == State::Speaking || state() == State::Paused))
            emit reached(position, length);
    }

    SpeechWorker m_worker;
    // The id of the speech whose news still counts; 0 until the first speak.
    std::uint64_t m_speech = 0;
    // Set when a speech was fully heard while paused. A later speak or stop clears it.
    bool m_heardWhilePaused = false;
};

} // namespace

EspeakBackend::EspeakBackend(QString espeakDataDir, QString pronunciationFile, QString renderProcess)
    : m_dataDir(std::move(espeakDataDir))
    , m_pronunciationFile(std::move(pronunciationFile))
    , m_share(std::make_shared<SpeechStreamShare>())
{
    // With no render process, m_farm stays null and the engine gets no farm.
    if (!renderProcess.isEmpty())
        m_farm = std::make_shared<RenderFarm>(std::move(renderProcess), m_dataDir, m_pronunciationFile);
}

std::unique_ptr<SpeechEngine> EspeakBackend::makeEngine() const
{
    // Every engine shares m_share with the volumes from makeVolume, so they all act on the same
    // stream.
    return std::make_unique<EspeakEngine>(m_dataDir, m_pronunciationFile, m_share, m_farm);
}

std::unique_ptr<SystemVolume> EspeakBackend::makeVolume() const { return std::make_unique<PulseSystemVolume>(m_share); }

} // namespace speech
