#pragma once

#include "speech/espeak/playback_output.h"
#include "speech/espeak/render_farm.h"
#include "speech/espeak/synthesizer.h"
#include "speech/espeak/voice_catalogue.h"
#include "speech/sound_tags.h"
#include "text_chunker/text_chunker.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace speech {

class ExportTicket;

// The one thread that owns the synthesiser. Speech is synthesised a piece
// at a time straight into the playback output, which holds back the worker
// while it is full, so neither the text's audio nor the text's pieces pile
// up. Renders to a file take turns with speech: a render that arrives cuts
// into the piece being spoken, and speech resumes at the same sample
// afterwards. Every public call returns at once, except start().
class SpeechWorker {
public:
    // How one speech ended: all of it heard, or cut short because it could
    // not be played (with the reason).
    enum class SpeechEnd { Heard, Failed };
    // Called on the worker thread, for the speech that speak() numbered.
    using SpeechEndListener = std::function<void(std::uint64_t speech, SpeechEnd end, const QString &reason)>;
    // Called on the worker thread as the word at [position, position +
    // length) of the speech's text is heard, in the order of the text.
    using WordListener = std::function<void(std::uint64_t speech, qsizetype position, qsizetype length)>;

    // Renders to a file go to `farm` when its render process is there, and
    // are synthesised here otherwise.
    SpeechWorker(std::unique_ptr<Synthesizer> synthesizer, std::unique_ptr<PlaybackOutput> output,
                 SpeechEndListener onSpeechEnd = {}, WordListener onWord = {},
                 std::shared_ptr<const RenderFarm> farm = {});
    ~SpeechWorker();
    SpeechWorker(const SpeechWorker &) = delete;
    SpeechWorker &operator=(const SpeechWorker &) = delete;

    // Waits until the synthesiser is up; false, with the reason, if it
    // cannot start.
    bool start(QString *error);
    // The voices, once start() succeeded; the first is the default.
    const std::vector<Voice> &voices() const { return m_voices; }

    void selectVoice(const Voice &voice);
    void setRateStep(int step);
    // Replaces whatever is being spoken by `text`; the number names this
    // speech to the end listener.
    std::uint64_t speak(const QString &text);
    void stop();
    // Holds the speech under way where it is, silent, until resume(); a new
    // speak() or a stop() ends the hold too. A speech on hold does not end.
    void pause();
    void resume();
    // Renders the text to a sound file whose format follows the name's
    // extension (see SoundFileWriter), with `tags` in it.
    std::shared_ptr<ExportTicket> render(const QString &text, const QString &path, const SoundTags &tags = {});
    // Renders on every core run on threads of their own, beside speech and
    // beside each other, as many at once as there are render processes per
    // render; others take turns with speech on this worker.
    int exportsAtOnce() const;

    // Longest pieces handed to the synthesiser at once.
    static constexpr qsizetype kSpeechPieceMax = 300;
    static constexpr qsizetype kRenderPieceMin = 1000;
    static constexpr qsizetype kRenderPieceMax = 4000;

private:
    struct Settings {
        Voice voice;
        int rateStep = 0;
    };
    struct SpeakTask {
        TextChunker chunker;
        std::uint64_t generation = 0;
        // The piece under way, with what it is spoken with and how many of
        // its samples were played already, to resume it after a render.
        std::optional<TextPiece> piece;
        Settings settings;
        std::size_t played = 0;
        // Words of the piece passed on to be heard: a piece said again
        // after a render passes on only those that follow.
        std::size_t wordsTaken = 0;
    };
    // A word waiting to be heard, at its sample of the output.
    struct PendingWord {
        std::uint64_t sample;
        qsizetype position;
        qsizetype length;
        std::uint64_t generation;
    };
    struct RenderTask {
        std::shared_ptr<ExportTicket> ticket;
        QString text;
        QString path;
        SoundTags tags;
        Settings settings;
        bool onEveryCore = false;
    };
    // A render on a thread of its own, and whether it has ended.
    struct RenderThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    void run();
    void speakPiece(SpeakTask &task, const Settings &settings);
    void renderFile(RenderTask &task);
    // Whether the next render can start now; called on the worker with the
    // lock held.
    bool renderCanStart() const;
    void startRenderThread(RenderTask task);
    void joinEndedRenderThreads(bool all);
    bool renderHere(const RenderTask &task, const SampleSink &sink, const RenderFarm::PieceDone &done,
                    const RenderFarm::Stopped &stopped);
    bool renderOnEveryCore(const RenderTask &task, const SampleSink &sink, const RenderFarm::PieceDone &done,
                           const RenderFarm::Stopped &stopped, QString *failure);
    void apply(const Settings &settings);
    bool workWaiting() const;
    void speechEnded(std::uint64_t generation, SpeechEnd end, const QString &reason = {});
    // Tells of the words whose sound the output has played by now; with
    // `all`, of every word still waiting, the speech being heard to its end.
    void followPlayback(bool all = false);

    std::unique_ptr<Synthesizer> m_synth;
    std::unique_ptr<PlaybackOutput> m_output;
    SpeechEndListener m_onSpeechEnd;
    WordListener m_onWord;
    std::shared_ptr<const RenderFarm> m_farm;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_started = false;
    bool m_ready = false;
    QString m_startError;
    std::vector<Voice> m_voices;
    Settings m_settings;
    std::optional<SpeakTask> m_pendingSpeak;
    std::deque<RenderTask> m_renders;
    std::vector<RenderThread> m_renderThreads; // worker thread only

    std::atomic<std::uint64_t> m_generation{0};
    std::atomic<bool> m_renderWaiting{false};
    std::atomic<bool> m_speakWaiting{false};
    std::atomic<bool> m_quit{false};

    // Worker thread only.
    std::optional<SpeakTask> m_speaking;
    // Speech whose text is all handed to the output, until its tail is heard.
    std::optional<std::uint64_t> m_playingOut;
    bool m_outputOpen = false;
    // Samples the output took over its whole life, and the words whose
    // samples it has not played yet.
    std::uint64_t m_written = 0;
    std::deque<PendingWord> m_words;
    QByteArray m_appliedVoice;

    std::thread m_thread;
};

} // namespace speech
