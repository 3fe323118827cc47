// The worker with the real espeak-ng synthesiser and an output that keeps
// every sample it is given: a pause, with or without a render meanwhile,
// loses and repeats nothing of what espeak-ng said; and the words it reports as heard
// lie, in order, on the words of the text asked for, Chinese read as pinyin,
// English and the two mixed, across the pieces the text is spoken in.
#include "holding_output.h"
#include "speech/espeak/espeak_synthesizer.h"
#include "speech/espeak/speech_worker.h"
#include "speech/export_ticket.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace speech;

namespace {

// Takes samples about twenty times faster than they would play, so that a
// speech lasts long enough to be paused in its middle; what it took counts
// as heard.
class RecordingOutput final : public HoldingOutput {
public:
    bool begin(int, QString *) override { return true; }
    std::size_t write(const std::int16_t *samples, std::size_t count, const CancelCheck &cancelled) override
    {
        constexpr std::size_t kBlock = 441;
        std::size_t taken = 0;
        std::unique_lock lock(m_mutex);
        while (taken < count) {
            if (cancelled())
                return taken;
            if (m_held) {
                m_changed.wait_for(lock, std::chrono::milliseconds(5));
                continue;
            }
            const std::size_t n = std::min(kBlock, count - taken);
            m_samples.insert(m_samples.end(), samples + taken, samples + taken + n);
            m_taken = m_samples.size();
            taken += n;
            m_changed.wait_for(lock, std::chrono::milliseconds(1));
        }
        return taken;
    }
    void silence() override
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    std::vector<std::int16_t> samples()
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    std::size_t size()
    {
        std::lock_guard lock(m_mutex);
        return m_samples.size();
    }

private:
    std::vector<std::int16_t> m_samples;
};

// espeak-ng, and every sample it handed out, call by call. Its samples are
// not the same from one call to the next for the same text (the voice's
// flutter runs on from call to call), so what is heard is checked against
// what it said, not against another reading.
class TappedSynth final : public Synthesizer {
public:
    struct Call {
        QString text;
        std::vector<std::int16_t> samples;
        std::vector<std::size_t> wordSamples; // where each word begins
    };

    bool initialize(QString *error) override { return m_synth.initialize(error); }
    std::vector<Voice> voices() override { return m_synth.voices(); }
    int sampleRate() const override { return m_synth.sampleRate(); }
    bool selectVoice(const Voice &voice) override { return m_synth.selectVoice(voice); }
    void setRateStep(int step) override { m_synth.setRateStep(step); }
    bool synthesize(const QString &text, bool sentenceEnd, const SampleSink &sink, const MarkSink &marks) override
    {
        Call call{text, {}, {}};
        const bool said = m_synth.synthesize(
            text, sentenceEnd,
            [&](const std::int16_t *samples, std::size_t count) {
                call.samples.insert(call.samples.end(), samples, samples + count);
                return sink(samples, count);
            },
            [&](const WordMark &mark) {
                call.wordSamples.push_back(mark.sample);
                if (marks)
                    marks(mark);
            });
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
        return said;
    }

    std::vector<Call> calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    EspeakSynthesizer m_synth;
    std::mutex m_mutex;
    std::vector<Call> m_calls;
};

struct Word {
    qsizetype position;
    qsizetype length;
    bool operator==(const Word &) const = default;
};

// A worker on espeak-ng and a RecordingOutput, and what it told.
class Reader {
public:
    Reader()
    {
        auto output = std::make_unique<RecordingOutput>();
        m_output = output.get();
        auto synth = std::make_unique<TappedSynth>();
        m_synth = synth.get();
        m_worker = std::make_unique<SpeechWorker>(
            std::move(synth), std::move(output),
            [this](std::uint64_t, SpeechWorker::SpeechEnd end, const QString &) {
                std::lock_guard lock(m_mutex);
                m_ended = true;
                m_heard = end == SpeechWorker::SpeechEnd::Heard;
            },
            [this](std::uint64_t, qsizetype position, qsizetype length) {
                std::lock_guard lock(m_mutex);
                m_words.push_back({position, length});
            });
    }

    bool start() { return m_worker->start(nullptr); }
    SpeechWorker &worker() { return *m_worker; }
    RecordingOutput &output() { return *m_output; }
    TappedSynth &synth() { return *m_synth; }
    // The first voice whose language starts with `language`.
    std::optional<Voice> voice(const QString &language) const
    {
        for (const Voice &v : m_worker->voices()) {
            if (v.language.startsWith(language))
                return v;
        }
        return std::nullopt;
    }
    bool ended()
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }
    bool heard()
    {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }
    std::vector<Word> words()
    {
        std::lock_guard lock(m_mutex);
        return m_words;
    }

private:
    std::mutex m_mutex;
    bool m_ended = false;
    bool m_heard = false;
    std::vector<Word> m_words;
    RecordingOutput *m_output = nullptr;
    TappedSynth *m_synth = nullptr;
    std::unique_ptr<SpeechWorker> m_worker;
};

const QString kChinese = QStringLiteral("今天天气很好，我们一起去公园散步。银行的行长来了。"
                                        "他说：“一定不会错！”然后回家吃饭。");
const QString kEnglish = QStringLiteral("Reading aloud helps. The quick brown fox jumps over the lazy dog! "
                                        "Is it 2024 already? Yes, it is.");
const QString kMixed = QStringLiteral("我用Windows和Linux读《红楼梦》第3回。今天读完了，明天再读第4回。");

bool isHan(QStringView text, qsizetype at)
{
    const char32_t c = text.at(at).isHighSurrogate() && at + 1 < text.size()
        ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
        : text.at(at).unicode();
    return QChar::script(c) == QChar::Script_Han;
}

} // namespace

class WorkerWithEspeakTest : public QObject {
    Q_OBJECT

private slots:
    void pauseLosesNothing_data()
    {
        QTest::addColumn<bool>("renderWhilePaused");
        QTest::newRow("pause, resume") << false;
        QTest::newRow("pause, render, resume") << true;
    }
    void pauseLosesNothing()
    {
        QFETCH(bool, renderWhilePaused);
        const QString text = kChinese + kMixed;
        const QString cutIn = QStringLiteral("插进来的一句话。");

        Reader straight;
        QVERIFY(straight.start());
        straight.worker().speak(text);
        QTRY_VERIFY_WITH_TIMEOUT(straight.ended(), 60000);
        QVERIFY(straight.heard());
        const std::size_t about = straight.output().size();
        QVERIFY(about > 22050);

        Reader paused;
        QVERIFY(paused.start());
        paused.worker().speak(text);
        QTRY_VERIFY_WITH_TIMEOUT(paused.output().size() > about / 3, 60000);
        paused.worker().pause();
        const std::size_t heldAt = paused.output().size();
        QVERIFY(heldAt < about * 9 / 10);
        if (renderWhilePaused) {
            QTemporaryDir dir;
            auto ticket = paused.worker().render(cutIn, dir.filePath("cut-in.wav"));
            QTRY_VERIFY_WITH_TIMEOUT(ticket->snapshot().done, 30000);
            QVERIFY(ticket->snapshot().ok);
        }
        QTest::qWait(200);
        QCOMPARE(paused.output().size(), heldAt);
        QVERIFY(!paused.ended());
        const std::size_t wordsHeld = paused.words().size();

        paused.worker().resume();
        QTRY_VERIFY_WITH_TIMEOUT(paused.ended(), 60000);
        QVERIFY(paused.heard());
        // Every sample espeak-ng said, in order; a piece said again after the
        // render goes on where the hold stopped it.
        std::vector<std::int16_t> whole;
        QString lastText;
        std::size_t pieceStart = 0;
        for (const TappedSynth::Call &call : paused.synth().calls()) {
            if (call.text == cutIn)
                continue;
            if (call.text == lastText) {
                QVERIFY(renderWhilePaused);
                QVERIFY(heldAt >= pieceStart && heldAt <= pieceStart + call.samples.size());
                whole.resize(heldAt);
                whole.insert(whole.end(), call.samples.begin() + std::ptrdiff_t(heldAt - pieceStart),
                             call.samples.end());
                continue;
            }
            pieceStart = whole.size();
            lastText = call.text;
            whole.insert(whole.end(), call.samples.begin(), call.samples.end());
        }
        const std::vector<std::int16_t> resumed = paused.output().samples();
        const auto differ = std::mismatch(resumed.begin(), resumed.end(), whole.begin(), whole.end());
        QVERIFY2(resumed == whole,
                 qPrintable(QStringLiteral("%1 samples instead of %2, the first different at %3, held at %4")
                                .arg(resumed.size())
                                .arg(whole.size())
                                .arg(differ.first - resumed.begin())
                                .arg(heldAt)));
        // Each word once, as in the speech that went straight through.
        QVERIFY(wordsHeld > 0 && wordsHeld < straight.words().size());
        QVERIFY(paused.words() == straight.words());
    }

    void wordsLieOnTheText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("chinese"); // every word lies on Chinese characters
        QTest::addColumn<int>("rate");
        QTest::newRow("Chinese") << QStringLiteral("cmn") << kChinese << true << 0;
        QTest::newRow("English") << QStringLiteral("en") << kEnglish << false << 0;
        QTest::newRow("mixed") << QStringLiteral("cmn") << kMixed << false << 0;
        // Slowed down below espeak-ng's own slowest speed.
        QTest::newRow("Chinese, slowest") << QStringLiteral("cmn") << kChinese << true << -12;
        QTest::newRow("English, slowest") << QStringLiteral("en") << kEnglish << false << -12;
    }
    void wordsLieOnTheText()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(bool, chinese);
        QFETCH(int, rate);
        Reader reader;
        QVERIFY(reader.start());
        const auto voice = reader.voice(language);
        QVERIFY2(voice, qPrintable(language));
        reader.worker().selectVoice(*voice);
        reader.worker().setRateStep(rate);
        reader.worker().speak(text);
        QTRY_VERIFY_WITH_TIMEOUT(reader.ended(), 60000);

        const std::vector<Word> words = reader.words();
        QVERIFY(!words.empty());
        qsizetype after = 0;
        QString covered(text.size(), u' ');
        for (const Word &w : words) {
            const QString said = text.mid(w.position, w.length);
            const QString where = QStringLiteral("%1 at %2").arg(said).arg(w.position);
            QVERIFY2(w.position >= after, qPrintable(where));
            QVERIFY2(w.length > 0 && w.position + w.length <= text.size(), qPrintable(where));
            QVERIFY2(said.front().isLetterOrNumber() && (said.back().isLetterOrNumber() || said.back().isSurrogate()),
                     qPrintable(where));
            if (chinese)
                QVERIFY2(isHan(text, w.position), qPrintable(where));
            for (qsizetype i = w.position; i < w.position + w.length; ++i)
                covered[i] = text[i];
            after = w.position + w.length;
        }
        // Every sentence is a piece of its own; the words reach the last one.
        const qsizetype lastSentence = text.lastIndexOf(QRegularExpression(QStringLiteral("[。！？.!?]."))) + 1;
        QVERIFY2(words.back().position >= lastSentence, qPrintable(covered));
        // And nearly every letter and digit is part of some word.
        const auto wordChars = std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
        const auto coveredChars = std::count_if(covered.begin(), covered.end(),
                                                [](QChar c) { return c.isLetterOrNumber(); });
        QVERIFY2(coveredChars * 10 >= wordChars * 9, qPrintable(covered));

        // Each word begins within the samples of its piece, the last of a
        // sentence well into it, also when slowed: a word's sample is one of the
        // slowed speech.
        for (const TappedSynth::Call &call : reader.synth().calls()) {
            for (std::size_t sample : call.wordSamples)
                QVERIFY2(sample < call.samples.size(), qPrintable(call.text));
            if (call.wordSamples.size() >= 3) {
                const double last = double(call.wordSamples.back()) / double(call.samples.size());
                QVERIFY2(last > 0.3, qPrintable(QStringLiteral("%1: the last word at %2").arg(call.text).arg(last)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(WorkerWithEspeakTest)
#include "tst_worker_with_espeak.moc"
