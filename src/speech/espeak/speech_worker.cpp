/*
 * Runs speech and file renders for one synthesiser on a worker thread started in the constructor.
 * Callers on other threads queue work under m_mutex and wake the worker through m_wake: speak
 * replaces the pending speech, and render appends to m_renders. run() first initialises the
 * synthesiser, then loops. Each pass starts a render if one may start, else says one speech piece,
 * else lets the output play out. A generation counter ties speech, word marks and end reports to
 * one speak call; speak and stop raise it, which makes the worker drop the older speech. Renders
 * run either on the worker itself, holding speech back, or on their own threads through the farm,
 * up to its lane count.
 */
#include "speech/espeak/speech_worker.h"

#include "speech/espeak/sound_file_writer.h"
#include "speech/export_ticket.h"

#include <algorithm>

namespace speech {
namespace {

// Whether a text holds anything to be read aloud: a letter or a digit, not
// only blanks and punctuation, which may well sound like nothing.
bool hasSomethingToSay(const QString &text)
{
    // Any letter or digit in any script counts, so "..." or " , " gives false and a silent file
    // from such text is not refused in renderFile.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

SpeechWorker::SpeechWorker(std::unique_ptr<Synthesizer> synthesizer, std::unique_ptr<PlaybackOutput> output,
                           SpeechEndListener onSpeechEnd, WordListener onWord, std::shared_ptr<const RenderFarm> farm)
    : m_synth(std::move(synthesizer))
    , m_output(std::move(output))
    , m_onSpeechEnd(std::move(onSpeechEnd))
    , m_onWord(std::move(onWord))
    , m_farm(std::move(farm))
{
    // The thread initialises the synthesiser first; start() waits for that.
    m_thread = std::thread([this] { run(); });
}

// Setting m_quit and the generation under the lock, then silencing and interrupting the output,
// lets run() leave its wait or a blocked write so the join can finish.
SpeechWorker::~SpeechWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        ++m_generation;
    }
    m_output->silence();
    m_output->interrupt();
    m_wake.notify_all();
    m_thread.join();
    joinEndedRenderThreads(true);
    // Renders still queued are completed as failed, so nothing waits on their tickets forever.
    for (RenderTask &task : m_renders)
        task.ticket->complete(false, QStringLiteral("朗读引擎已关闭"));
}

bool SpeechWorker::start(QString *error)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_started; });
    if (!m_ready && error)
        *error = m_startError;
    return m_ready;
}

void SpeechWorker::selectVoice(const Voice &voice)
{
    std::lock_guard lock(m_mutex);
    m_settings.voice = voice;
}

void SpeechWorker::setRateStep(int step)
{
    std::lock_guard lock(m_mutex);
    m_settings.rateStep = step;
}

std::uint64_t SpeechWorker::speak(const QString &text)
{
    // The old speech is cut off before the new one is handed over, so the
    // flush cannot swallow the start of the new one.
    const std::uint64_t generation = ++m_generation;
    m_output->silence();
    {
        std::lock_guard lock(m_mutex);
        // A newer speak overwrites a pending one the worker has not yet taken; the text is cut by
        // TextChunker with the bounds 1 and kSpeechPieceMax.
        m_pendingSpeak = SpeakTask{TextChunker(text, 1, kSpeechPieceMax), generation, {}, {}, 0};
        m_speakWaiting = true;
    }
    m_wake.notify_all();
    return generation;
}

void SpeechWorker::stop()
{
    // Raising the generation makes the worker's cut check and run() drop the current speech; the
    // pending one is cleared as well.
    ++m_generation;
    m_output->silence();
    std::lock_guard lock(m_mutex);
    m_pendingSpeak.reset();
    m_speakWaiting = false;
}

void SpeechWorker::pause() { m_output->hold(); }

void SpeechWorker::resume() { m_output->release(); }

std::shared_ptr<ExportTicket> SpeechWorker::render(const QString &text, const QString &path, const SoundTags &tags)
{
    auto ticket = std::make_shared<ExportTicket>();
    // The farm is asked once, and the answer is stored in the task, so the render keeps its route
    // when it is taken later.
    const bool onEveryCore = m_farm && m_farm->available();
    {
        std::lock_guard lock(m_mutex);
        m_renders.push_back({ticket, text, path, tags, m_settings, onEveryCore});
        // Only a render on the worker's own thread holds up speech: m_renderWaiting makes
        // workWaiting() true and interrupt() reaches the output, so the current piece yields and
        // is resumed afterwards.
        if (!onEveryCore)
            m_renderWaiting = true;
    }
    if (!onEveryCore)
        m_output->interrupt();
    m_wake.notify_all();
    return ticket;
}

int SpeechWorker::exportsAtOnce() const { return m_farm && m_farm->available() ? m_farm->lanes() : 1; }

// Renders start in queue order. A worker-thread render always may; a farm render may only while
// fewer than lanes() farm threads are unended. With 4 lanes and 4 unended threads, the queue waits
// for a flag to be set.
bool SpeechWorker::renderCanStart() const
{
    if (m_renders.empty())
        return false;
    if (!m_renders.front().onEveryCore)
        return true;
    const auto running = std::count_if(m_renderThreads.begin(), m_renderThreads.end(),
                                       [](const RenderThread &r) { return !*r.ended; });
    return running < m_farm->lanes();
}

void SpeechWorker::startRenderThread(RenderTask task)
{
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, task = std::move(task), ended]() mutable {
        renderFile(task);
        {
            // Under the lock, so the worker cannot miss it between its check and its wait.
            std::lock_guard lock(m_mutex);
            *ended = true;
        }
        m_wake.notify_all();
    });
    m_renderThreads.push_back({std::move(thread), std::move(ended)});
}

void SpeechWorker::joinEndedRenderThreads(bool all)
{
    // With all false, only threads whose flag is set are joined, so the worker never blocks on a
    // running render.
    std::erase_if(m_renderThreads, [all](RenderThread &r) {
        if (!all && !*r.ended)
            return false;
        r.thread.join();
        return true;
    });
}

void SpeechWorker::speechEnded(std::uint64_t generation, SpeechEnd end, const QString &reason)
{
    if (m_onSpeechEnd)
        m_onSpeechEnd(generation, end, reason);
}

void SpeechWorker::followPlayback(bool all)
{
    if (m_words.empty())
        return;
    // Marks are handed out once playback has passed their sample, and marks of older generations
    // are dropped unreported. With 48000 samples heard and marks at 47000 and 50000, the first is
    // reported and the second stays queued. With all, every mark goes.
    const std::uint64_t heard = all ? UINT64_MAX : m_output->heardSamples();
    while (!m_words.empty()) {
        const PendingWord word = m_words.front();
        const bool current = word.generation == m_generation;
        if (current && word.sample >= heard)
            return;
        m_words.pop_front();
        if (current && m_onWord)
            m_onWord(word.generation, word.position, word.length);
    }
}

// Only called from speakPiece, where m_speaking is set; true on quit, a waiting worker-thread
// render, or a newer generation.
bool SpeechWorker::workWaiting() const { return m_quit || m_renderWaiting || m_speaking->generation != m_generation; }

void SpeechWorker::apply(const Settings &settings)
{
    // The voice is reselected only when it differs from the applied one, and is recorded only if
    // the synthesiser accepts it, so a refused voice is tried again; the rate is set every time.
    if (settings.voice.id != m_appliedVoice && m_synth->selectVoice(settings.voice))
        m_appliedVoice = settings.voice.id;
    m_synth->setRateStep(settings.rateStep);
}

void SpeechWorker::run()
{
    {
        // Results are published under the lock and start() is woken; the first voice becomes the
        // default setting.
        QString error;
        const bool ready = m_synth->initialize(&error);
        std::vector<Voice> voices = ready ? m_synth->voices() : std::vector<Voice>{};
        std::lock_guard lock(m_mutex);
        m_ready = ready;
        m_startError = error;
        m_voices = std::move(voices);
        if (!m_voices.empty())
            m_settings.voice = m_voices.front();
        m_started = true;
    }
    m_wake.notify_all();

    for (;;) {
        std::unique_lock lock(m_mutex);
        // An ongoing speech or an open output also keeps the loop going, so it steps piece by
        // piece and drains the output without a new notification.
        m_wake.wait(lock, [&] { return m_quit || m_pendingSpeak || renderCanStart() || m_speaking || m_outputOpen; });
        if (m_quit)
            return;
        // Renders come before speech: a farm render only spawns a thread and then joins ended
        // ones, while a worker render runs right here and speech waits until it ends.
        if (renderCanStart()) {
            RenderTask task = std::move(m_renders.front());
            m_renders.pop_front();
            m_renderWaiting = std::any_of(m_renders.begin(), m_renders.end(),
                                          [](const RenderTask &t) { return !t.onEveryCore; });
            if (task.onEveryCore) {
                startRenderThread(std::move(task));
                lock.unlock();
                joinEndedRenderThreads(false);
            } else {
                lock.unlock();
                renderFile(task);
            }
            continue;
        }
        // Taking a new speech drops the old one's pending Heard report and its queued word marks.
        if (m_pendingSpeak) {
            m_speaking = std::move(m_pendingSpeak);
            m_pendingSpeak.reset();
            m_speakWaiting = false;
            m_playingOut.reset();
            m_words.clear();
        }
        // The settings are copied under the lock; speakPiece stores them with each new piece, so a
        // resumed piece uses the settings it began with.
        const Settings settings = m_settings;
        lock.unlock();

        if (!m_ready) {
            m_speaking.reset();
        } else if (m_speaking && m_speaking->generation != m_generation) {
            m_speaking.reset();
        } else if (m_speaking) {
            speakPiece(*m_speaking, settings);
        } else if (m_outputOpen) {
            // Nothing left to say: let the tail play out, then pause the
            // stream so the sound server can idle.
            const auto interrupted = [this] {
                followPlayback();
                return m_quit || m_renderWaiting || m_speakWaiting;
            };
            if (m_output->finish(interrupted))
                m_outputOpen = false;
        }
        // Heard is reported only after the output has closed behind the last piece, once all
        // remaining marks are delivered.
        if (m_playingOut && !m_outputOpen) {
            followPlayback(true);
            speechEnded(*m_playingOut, SpeechEnd::Heard);
            m_playingOut.reset();
        }
    }
}

void SpeechWorker::speakPiece(SpeakTask &task, const Settings &settings)
{
    // A piece is taken only when none is in progress; one cut short keeps its piece, played count
    // and words taken, and resumes.
    if (!task.piece) {
        if (task.chunker.atEnd()) {
            m_playingOut = task.generation;
            m_speaking.reset();
            return;
        }
        task.piece = task.chunker.next();
        task.settings = settings;
        task.played = 0;
        task.wordsTaken = 0;
    }
    QString error;
    if (!m_output->begin(m_synth->sampleRate(), &error)) {
        // Speech fails quietly without a sound server; the next speak tries
        // to reach it again.
        speechEnded(task.generation, SpeechEnd::Failed, error);
        m_speaking.reset();
        m_outputOpen = false;
        return;
    }
    m_outputOpen = true;
    apply(task.settings);

    const CancelCheck cut = [&] {
        followPlayback();
        return workWaiting();
    };
    // Example: a piece was cut after 10000 samples played. Said again, a first block of 8000 is
    // skipped whole, and in a second block of 4000 the count from is 2000, so writing resumes at
    // sample 10000.
    const std::size_t skip = task.played;
    std::size_t seen = 0;
    bool outputFailed = false;
    const SampleSink sink = [&](const std::int16_t *samples, std::size_t count) {
        if (cut())
            return false;
        // A piece resumed after a render is synthesised again from its
        // start; what was heard already is passed over. The count is of
        // samples as the synthesiser hands them out, slowed down at the
        // slowest speeds: it slows every piece afresh, so a piece said again
        // with its own settings is slowed just as it was the first time.
        const std::size_t from = seen < skip ? std::min(count, skip - seen) : 0;
        const std::size_t blockStart = seen;
        seen += count;
        if (from == count)
            return true;
        const std::size_t taken = m_output->write(samples + from, count - from, cut);
        m_written += taken;
        task.played = blockStart + from + taken;
        // A short write counts as an output failure only when no cut explains it; either way
        // synthesis is stopped.
        if (taken < count - from) {
            outputFailed = !cut();
            return false;
        }
        return true;
    };
    // The piece's first sample in the output, also when it is said again.
    const std::uint64_t pieceStart = m_written - skip;
    // Marks already queued in an earlier pass of the piece are skipped by count, so words are not
    // reported twice after a resume.
    const std::size_t wordsTaken = task.wordsTaken;
    std::size_t wordsSeen = 0;
    MarkSink marks;
    if (m_onWord) {
        marks = [&](const WordMark &mark) {
            if (wordsSeen++ < wordsTaken)
                return;
            ++task.wordsTaken;
            m_words.push_back(
                {pieceStart + mark.sample, task.piece->begin + mark.position, mark.length, task.generation});
        };
    }
    const QString text = task.chunker.text().mid(task.piece->begin, task.piece->end - task.piece->begin);
    if (m_synth->synthesize(text, task.piece->sentenceEnd, sink, marks)) {
        task.piece.reset();
        return;
    }
    if (outputFailed) {
        const QString why = QStringLiteral("声音服务器断开了");
        speechEnded(task.generation, SpeechEnd::Failed, why);
        m_speaking.reset();
        m_outputOpen = false;
        return;
    }
    // A piece that was cut is kept for resuming; run() drops it with m_speaking if the generation
    // changed.
    if (!cut())
        task.piece.reset(); // the synthesiser could not say this piece; go on with the next
}

void SpeechWorker::renderFile(RenderTask &task)
{
    ExportTicket &ticket = *task.ticket;
    if (!m_ready) {
        ticket.complete(false, m_startError);
        return;
    }
    // A render on every core leaves the synthesiser here to speech.
    if (!task.onEveryCore)
        apply(task.settings);
    SoundFileWriter writer;
    if (!writer.open(task.path, m_synth->sampleRate(), task.tags)) {
        ticket.complete(false, writer.errorString());
        return;
    }
    // Checked again after synthesis, so a stop that broke the sink midway discards the file
    // instead of committing it.
    const auto stopped = [&] { return m_quit || ticket.cancelled(); };
    bool written = true;
    const SampleSink sink = [&](const std::int16_t *samples, std::size_t count) {
        if (stopped())
            return false;
        written = writer.write(samples, count);
        return written;
    };
    // Progress is the finished piece's end over the text length: a piece ending at 300 of 1200
    // characters reports 0.25.
    const auto done = [&](const TextPiece &piece) { ticket.report(double(piece.end) / double(task.text.size())); };
    QString failure = QStringLiteral("合成语音时出错");
    const bool said = task.onEveryCore ? renderOnEveryCore(task, sink, done, stopped, &failure)
                                       : renderHere(task, sink, done, stopped);
    if (stopped()) {
        writer.discard();
        ticket.complete(false, QStringLiteral("已取消"));
        return;
    }
    if (!said || !written) {
        writer.discard();
        // A write failure reports the writer's error; otherwise the farm's failure text, or the
        // default message.
        ticket.complete(false, written ? failure : writer.errorString());
        return;
    }
    // A file of silence must not pass for the text read aloud.
    if (hasSomethingToSay(task.text) && !writer.heardSound()) {
        writer.discard();
        ticket.complete(false, QStringLiteral("所选的声音读不出这段文字，合成的只有静音"));
        return;
    }
    if (!writer.commit()) {
        ticket.complete(false, writer.errorString());
        return;
    }
    ticket.complete(true);
}

bool SpeechWorker::renderHere(const RenderTask &task, const SampleSink &sink, const RenderFarm::PieceDone &done,
                              const RenderFarm::Stopped &stopped)
{
    // No word marks are collected; the settings come from the apply() in renderFile.
    TextChunker chunker(task.text, kRenderPieceMin, kRenderPieceMax);
    while (!chunker.atEnd()) {
        const TextPiece piece = chunker.next();
        if (!m_synth->synthesize(task.text.mid(piece.begin, piece.end - piece.begin), piece.sentenceEnd, sink, {})
            || stopped())
            return false;
        done(piece);
    }
    return true;
}

bool SpeechWorker::renderOnEveryCore(const RenderTask &task, const SampleSink &sink, const RenderFarm::PieceDone &done,
                                     const RenderFarm::Stopped &stopped, QString *failure)
{
    // The whole text is cut up front for the farm, and voice id and rate step go with it, since
    // apply() was skipped for this task.
    std::vector<TextPiece> pieces;
    for (TextChunker chunker(task.text, RenderFarm::kPieceMin, RenderFarm::kPieceMax); !chunker.atEnd();)
        pieces.push_back(chunker.next());
    return m_farm->render(task.text, pieces, {task.settings.voice.id, task.settings.rateStep}, m_synth->sampleRate(),
                          sink, done, stopped, failure);
}

} // namespace speech
