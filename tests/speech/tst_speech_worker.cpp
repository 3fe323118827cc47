// The worker's scheduling, with a synthesiser that "says" each character as
// one sample of its code and an output whose room the test hands out: the
// whole text arrives in order, a stop or a new text cuts the old one off,
// renders cut in and speech resumes without losing or repeating a sample,
// and a render the synthesiser gives up on, or that says nothing, leaves no
// file.
#include "holding_output.h"
#include "speech/espeak/sound_file_writer.h"
#include "speech/espeak/speech_worker.h"
#include "speech/export_ticket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>

using namespace speech;

namespace {

constexpr std::int16_t kSilenced = -1;

class CharSynth final : public Synthesizer {
public:
    bool initialize(QString *) override { return true; }
    std::vector<Voice> voices() override { return {{QStringLiteral("A"), "a", {}}, {QStringLiteral("B"), "b", {}}}; }
    int sampleRate() const override { return 8000; }
    bool selectVoice(const Voice &voice) override
    {
        m_voice = voice.id;
        return true;
    }
    void setRateStep(int step) override { m_rate = step; }
    // Each letter or digit is a word of its own, at its own sample.
    bool synthesize(const QString &text, bool, const SampleSink &sink, const MarkSink &marks) override
    {
        bool fails = false;
        {
            std::lock_guard lock(mutex);
            fails = pieces.size() == failingPiece;
            pieces.push_back({text, m_voice, m_rate});
        }
        // Blocks of three, as a real synthesiser hands out blocks.
        std::vector<std::int16_t> samples;
        for (QChar c : text)
            samples.push_back(level >= 0 ? std::int16_t(level) : std::int16_t(c.unicode()));
        for (std::size_t at = 0; at < samples.size(); at += 3) {
            if (fails && at >= samples.size() / 2)
                return false;
            for (std::size_t i = at; marks && i < std::min(at + 3, samples.size()); ++i) {
                if (text.at(qsizetype(i)).isLetterOrNumber())
                    marks({qsizetype(i), 1, i});
            }
            if (!sink(samples.data() + at, std::min<std::size_t>(3, samples.size() - at)))
                return false;
        }
        return !fails;
    }

    struct Piece {
        QString text;
        QByteArray voice;
        int rate;
    };
    std::mutex mutex;
    std::vector<Piece> pieces;
    // The piece, counting from the first one ever asked for, that fails
    // halfway through.
    std::size_t failingPiece = SIZE_MAX;
    // When not negative, every character "sounds" as this one sample value.
    std::atomic<int> level{-1};

private:
    QByteArray m_voice;
    int m_rate = 0;
};

class GatedOutput final : public HoldingOutput {
public:
    bool begin(int, QString *error) override
    {
        if (!available) {
            *error = QStringLiteral("no server");
            return false;
        }
        return true;
    }
    std::size_t write(const std::int16_t *samples, std::size_t count, const CancelCheck &cancelled) override
    {
        std::unique_lock lock(m_mutex);
        for (std::size_t i = 0; i < count; ++i) {
            while (m_room == 0 || m_held) {
                if (cancelled())
                    return i;
                m_changed.wait_for(lock, std::chrono::milliseconds(5));
            }
            if (cancelled())
                return i;
            m_heard.push_back(QChar(char16_t(samples[i])));
            --m_room;
            ++m_taken;
        }
        return count;
    }
    void silence() override
    {
        // A slow flush, like a round trip to the sound server: the queue is
        // empty at once, so there is room again, but whatever is written
        // before the flush is done is dropped with the rest.
        if (const int ms = flushMs) {
            allow(100000);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
        std::lock_guard lock(m_mutex);
        m_heard.push_back(QChar(char16_t(kSilenced)));
        m_held = false;
        m_changed.notify_all();
    }
    void allow(std::size_t samples)
    {
        std::lock_guard lock(m_mutex);
        m_room += samples;
        m_changed.notify_all();
    }
    // A copy of its own, not one sharing the worker's characters: with a
    // shared copy, the worker's next append learns from Qt's reference count
    // that the test has let go of it, an atomic inside libQt6Core that
    // ThreadSanitizer does not see, and ./test --threads would report it.
    QString heard()
    {
        std::lock_guard lock(m_mutex);
        return QString(m_heard.constData(), m_heard.size());
    }
    // What was heard after the last stop or new speak.
    QString heardSinceSilence()
    {
        const QString all = heard();
        return all.mid(all.lastIndexOf(QChar(char16_t(kSilenced))) + 1);
    }

    std::atomic<bool> available{true};
    std::atomic<int> flushMs{0};

private:
    std::size_t m_room = 0;
    QString m_heard;
};

QString sentences(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("第%1句话。").arg(i);
    return text;
}

} // namespace

class SpeechWorkerTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        auto synth = std::make_unique<CharSynth>();
        auto output = std::make_unique<GatedOutput>();
        m_synth = synth.get();
        m_output = output.get();
        {
            std::lock_guard lock(m_endsMutex);
            m_ends.clear();
            m_words.clear();
        }
        m_worker = std::make_unique<SpeechWorker>(
            std::move(synth), std::move(output),
            [this](std::uint64_t speech, SpeechWorker::SpeechEnd end, const QString &reason) {
                std::lock_guard lock(m_endsMutex);
                m_ends.push_back({speech, end, reason});
            },
            [this](std::uint64_t, qsizetype position, qsizetype length) {
                std::lock_guard lock(m_endsMutex);
                m_words.push_back(length == 1 ? position : -1);
            });
        QVERIFY(m_worker->start(nullptr));
    }
    void cleanup() { m_worker.reset(); }

    void wholeTextInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("renderMidway");
        const QString book = sentences(200) + QString(700, u'长'); // the tail is one long run
        QTest::newRow("plain") << book << false;
        QTest::newRow("render cuts in") << book << true;
    }
    void wholeTextInOrder()
    {
        QFETCH(QString, text);
        QFETCH(bool, renderMidway);
        m_worker->speak(text);
        m_output->allow(1000);
        QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence().size(), 1000, 5000);
        if (renderMidway) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("cut-in.wav"));
            auto ticket = m_worker->render(QStringLiteral("插进来。"), path);
            // The render finishes while the speech still has no room.
            QTRY_VERIFY_WITH_TIMEOUT(ticket->snapshot().done, 5000);
            QVERIFY(ticket->snapshot().ok);
            QVERIFY(QFileInfo(path).size() > 44);
        }
        m_output->allow(text.size());
        QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence().size(), text.size(), 5000);
        QCOMPARE(m_output->heardSinceSilence(), text);
    }

    void newTextOrStopCutsOff_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::addColumn<bool>("slowFlush");
        QTest::newRow("speak over speech") << false << false;
        QTest::newRow("stop, then speak") << true << false;
        // The old speech must be flushed before the new one is handed over,
        // or the flush swallows the new one's start.
        QTest::newRow("speak over speech, slow flush") << false << true;
    }
    void newTextOrStopCutsOff()
    {
        QFETCH(bool, stopFirst);
        QFETCH(bool, slowFlush);
        m_worker->speak(sentences(100));
        m_output->allow(50);
        QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence().size(), 50, 5000);
        if (slowFlush)
            m_output->flushMs = 50;
        if (stopFirst)
            m_worker->stop();
        m_worker->speak(QStringLiteral("新的。"));
        m_output->allow(100000);
        QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence(), QStringLiteral("新的。"), 5000);
        // Nothing of the old text comes after it.
        QTest::qWait(100);
        QCOMPARE(m_output->heardSinceSilence(), QStringLiteral("新的。"));
    }

    // A piece the synthesiser cannot say fails the render; a shorter file
    // must not pass for the whole text.
    void renderFailureLeavesNoFile_data()
    {
        QTest::addColumn<int>("failingPiece");
        QTest::newRow("first piece") << 0;
        QTest::newRow("second piece") << 1;
    }
    void renderFailureLeavesNoFile()
    {
        QFETCH(int, failingPiece);
        {
            std::lock_guard lock(m_synth->mutex);
            m_synth->failingPiece = m_synth->pieces.size() + std::size_t(failingPiece);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.wav"));
        const QString text = sentences(2000);
        QVERIFY(text.size() > 3 * SpeechWorker::kRenderPieceMax);
        auto ticket = m_worker->render(text, path);
        QTRY_VERIFY_WITH_TIMEOUT(ticket->snapshot().done, 5000);
        const ExportTicket::Snapshot end = ticket->snapshot();
        QVERIFY(!end.ok);
        QVERIFY(!end.error.isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // A text with something to say that renders as nothing but silence (a
    // voice without its dictionary does) is no file; a text of blanks or
    // punctuation may well sound like nothing.
    void silentRenderFails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("written");
        QTest::newRow("words as silence") << QStringLiteral("你好，世界。") << 0 << false;
        QTest::newRow("digits as silence") << QStringLiteral("2024") << 0 << false;
        QTest::newRow("words as faint noise") << QStringLiteral("你好") << int(SoundFileWriter::kSilenceLevel) << false;
        QTest::newRow("words heard softly") << QStringLiteral("你好") << 200 << true;
        QTest::newRow("blanks") << QStringLiteral(" \n\t\u3000") << 0 << true;
        QTest::newRow("punctuation") << QStringLiteral("，。……") << 0 << true;
        QTest::newRow("nothing") << QString() << 0 << true;
    }
    void silentRenderFails()
    {
        QFETCH(QString, text);
        QFETCH(int, level);
        QFETCH(bool, written);
        m_synth->level = level;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quiet.wav"));
        auto ticket = m_worker->render(text, path);
        QTRY_VERIFY_WITH_TIMEOUT(ticket->snapshot().done, 5000);
        const ExportTicket::Snapshot end = ticket->snapshot();
        QCOMPARE(end.ok, written);
        QCOMPARE(end.error.isEmpty(), written);
        QCOMPARE(QFileInfo::exists(path), written);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                 written ? 1 : 0);
    }

    // A word is told of once its first sample is heard, not when it is
    // synthesised, and only once, also when a render cut into its piece.
    void wordsComeAsTheyAreHeard_data()
    {
        QTest::addColumn<bool>("renderMidway");
        QTest::newRow("plain") << false;
        QTest::newRow("render cuts in") << true;
    }
    void wordsComeAsTheyAreHeard()
    {
        QFETCH(bool, renderMidway);
        const QString text = QStringLiteral("一二三。四五六。七八九。");
        const auto lettersBefore = [&](qsizetype end) {
            std::vector<qsizetype> letters;
            for (qsizetype i = 0; i < end; ++i) {
                if (text[i].isLetterOrNumber())
                    letters.push_back(i);
            }
            return letters;
        };
        m_worker->speak(text);
        for (const qsizetype heard : {2, 6, 9, 12}) {
            m_output->allow(std::size_t(heard) - std::size_t(m_output->heardSinceSilence().size()));
            QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence().size(), heard, 5000);
            QTRY_COMPARE_WITH_TIMEOUT(words(), lettersBefore(heard), 5000);
            if (renderMidway && heard == 6) {
                QTemporaryDir dir;
                auto ticket = m_worker->render(QStringLiteral("插进来。"), dir.filePath(QStringLiteral("cut-in.wav")));
                QTRY_VERIFY_WITH_TIMEOUT(ticket->snapshot().done, 5000);
            }
            // The worker looks at the output again and again while it
            // waits; nothing beyond what was heard is told meanwhile.
            QTest::qWait(50);
            QCOMPARE(words(), lettersBefore(heard));
        }
        QCOMPARE(m_output->heardSinceSilence(), text);
    }

    // Words of a speech that was replaced are not told.
    void replacedSpeechTellsNoMoreWords()
    {
        m_worker->speak(QStringLiteral("一二三四五六七八九"));
        m_output->allow(3);
        QTRY_COMPARE_WITH_TIMEOUT(words().size(), 3u, 5000);
        m_worker->speak(QStringLiteral("好"));
        m_output->allow(100);
        QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence(), QStringLiteral("好"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(words().size(), 4u, 5000);
        QTest::qWait(50);
        QCOMPARE(words(), (std::vector<qsizetype>{0, 1, 2, 0}));
    }

    // A paused speech keeps its place and does not end until it is resumed.
    void pauseHoldsTheEnd()
    {
        const auto speech = m_worker->speak(QStringLiteral("一二三。"));
        m_output->allow(2);
        QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence().size(), 2, 5000);
        m_worker->pause();
        m_output->allow(100);
        QTest::qWait(100);
        QCOMPARE(m_output->heardSinceSilence(), QStringLiteral("一二"));
        QVERIFY(endsOf(speech).empty());
        m_worker->resume();
        QTRY_COMPARE_WITH_TIMEOUT(endsOf(speech).size(), 1u, 5000);
        QCOMPARE(m_output->heardSinceSilence(), QStringLiteral("一二三。"));
    }

    // Voice and speed change with the next piece, not in the middle of one.
    void settingsApplyFromNextPiece()
    {
        const auto voices = m_worker->voices();
        m_worker->speak(QStringLiteral("一二三。四五六。七八九。"));
        m_output->allow(2);
        QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence().size(), 2, 5000);
        m_worker->setRateStep(5);
        m_worker->selectVoice(voices[1]);
        m_output->allow(100);
        QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence().size(), 12, 5000);
        std::lock_guard lock(m_synth->mutex);
        QCOMPARE(m_synth->pieces.size(), 3u);
        QCOMPARE(m_synth->pieces[0].rate, 0);
        QCOMPARE(m_synth->pieces[0].voice, QByteArray("a"));
        QCOMPARE(m_synth->pieces[1].rate, 5);
        QCOMPARE(m_synth->pieces[2].voice, QByteArray("b"));
    }

    // Without an output the speech is dropped quietly; the next speak tries
    // again.
    void missingOutputFailsQuietly()
    {
        m_output->available = false;
        const auto unheard = m_worker->speak(QStringLiteral("听不见。"));
        QTRY_COMPARE_WITH_TIMEOUT(endsOf(unheard).size(), 1u, 5000);
        QCOMPARE(endsOf(unheard)[0].end, SpeechWorker::SpeechEnd::Failed);
        QVERIFY(!endsOf(unheard)[0].reason.isEmpty());
        m_output->available = true;
        m_output->allow(100);
        const auto heard = m_worker->speak(QStringLiteral("听得见。"));
        QTRY_COMPARE_WITH_TIMEOUT(m_output->heardSinceSilence(), QStringLiteral("听得见。"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(endsOf(heard).size(), 1u, 5000);
        QCOMPARE(endsOf(heard)[0].end, SpeechWorker::SpeechEnd::Heard);
        QVERIFY(endsOf(heard)[0].reason.isEmpty());
    }

private:
    struct Ended {
        std::uint64_t speech;
        SpeechWorker::SpeechEnd end;
        QString reason;
    };
    // How the speech numbered `speech` ended, as the worker told.
    std::vector<Ended> endsOf(std::uint64_t speech)
    {
        std::lock_guard lock(m_endsMutex);
        std::vector<Ended> found;
        std::copy_if(m_ends.begin(), m_ends.end(), std::back_inserter(found),
                     [speech](const Ended &e) { return e.speech == speech; });
        return found;
    }

    std::vector<qsizetype> words()
    {
        std::lock_guard lock(m_endsMutex);
        return m_words;
    }

    std::mutex m_endsMutex;
    std::vector<Ended> m_ends;
    std::vector<qsizetype> m_words; // the position of each word told, in order
    std::unique_ptr<SpeechWorker> m_worker;
    CharSynth *m_synth = nullptr;
    GatedOutput *m_output = nullptr;
};

QTEST_GUILESS_MAIN(SpeechWorkerTest)
#include "tst_speech_worker.moc"
