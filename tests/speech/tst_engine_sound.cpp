// The real engine heard through a null sink of the test's own: the voice
// list, speech that sounds and stops, a whole book handed over at once, and
// an engine made while there is no sound server that speaks once there is.
#include "monitor_recorder.h"
#include "private_server.h"
#include "private_sink.h"
#include "sink_inputs.h"
#include "speech/espeak/espeak_engine.h"
#include "speech/system_volume.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QString kSentence = QStringLiteral("今天天气很好，我们一起去公园散步，然后回家吃饭。");

QString repeated(const QString &piece, qsizetype utf8Bytes)
{
    QString text;
    const qsizetype per = piece.toUtf8().size();
    text.reserve(piece.size() * (utf8Bytes / per + 1));
    for (qsizetype n = 0; n < utf8Bytes; n += per)
        text += piece;
    return text;
}

} // namespace

class EngineSoundTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString problem = sandboxServerProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void init()
    {
        m_espeak.makeVolume()->setLevels(speech::SystemVolume::kFullLevel, speech::SystemVolume::kFullLevel);
        m_engine = m_espeak.makeEngine();
        QVERIFY2(m_engine->prepare(), qPrintable(m_engine->errorString()));
        QString error;
        m_recorder = std::make_unique<MonitorRecorder>();
        QVERIFY2(m_recorder->start(&error), qPrintable(error));
    }
    void cleanup()
    {
        m_engine.reset();
        m_recorder.reset();
    }

    void voicesStartWithMandarin()
    {
        QStringList voices;
        for (const speech::Voice &voice : m_engine->voices())
            voices << voice.name;
        QVERIFY(!voices.isEmpty());
        QVERIFY2(voices.first().startsWith(QStringLiteral("普通话")), qPrintable(voices.first()));
        QCOMPARE(QSet<QString>(voices.begin(), voices.end()).size(), voices.size());
        // Mandarin, then Cantonese, then the rest.
        const auto family = [](const QString &name) {
            return name.startsWith(QStringLiteral("普通话")) ? 0 : name.startsWith(QStringLiteral("粤语")) ? 1 : 2;
        };
        for (qsizetype i = 1; i < voices.size(); ++i)
            QVERIFY2(family(voices[i - 1]) <= family(voices[i]), qPrintable(voices[i - 1] + " before " + voices[i]));
        QVERIFY(voices.contains(QStringLiteral("粤语")));
        QVERIFY(voices.contains(QStringLiteral("普通话 女声1")));
        for (const speech::Voice &v : m_engine->voices())
            QVERIFY2(m_engine->selectVoice(v), qPrintable(v.name));
    }

    void speechIsHeardAndStopsAtOnce()
    {
        const qsizetype from = m_recorder->size();
        QVERIFY(m_engine->speak(kSentence.repeated(4)));
        const auto onset = m_recorder->waitForSound(from, 5000);
        QVERIFY2(onset, "nothing was heard on the null sink's monitor");
        QVERIFY(m_recorder->waitForMore(MonitorRecorder::bytesFor(600), 5000));
        const double level = m_recorder->rmsDb(*onset, *onset + MonitorRecorder::bytesFor(600));
        QVERIFY2(level > -35, qPrintable(QStringLiteral("speech at %1 dBFS").arg(level)));

        m_recorder->collect();
        const qsizetype stopAt = m_recorder->size();
        m_engine->stop();
        QVERIFY(m_recorder->waitForMore(MonitorRecorder::bytesFor(1000), 5000));
        const qsizetype quietFrom = stopAt + MonitorRecorder::bytesFor(200);
        QVERIFY2(m_recorder->peak(quietFrom, m_recorder->size()) < MonitorRecorder::kSoundPeak,
                 "the monitor still sounds 200 ms after stop()");
        // Stopping again, with nothing sounding, is harmless.
        m_engine->stop();
        QVERIFY(m_engine->speak(kSentence));
        QVERIFY2(m_recorder->waitForSound(m_recorder->size(), 5000), "speech does not come back after a stop");
    }

    // A pause is silent on the monitor soon after it (the engine's promise
    // is 100 ms; the recorder's own lag comes on top), and a resume is
    // heard again. No word is told while the speech is held.
    void pauseIsSilentAndResumeSoundsAgain()
    {
        QSignalSpy words(m_engine.get(), &speech::SpeechEngine::reached);
        QVERIFY(m_engine->speak(kSentence.repeated(6)));
        const auto onset = m_recorder->waitForSound(m_recorder->size(), 5000);
        QVERIFY(onset);
        QVERIFY(m_recorder->waitForMore(MonitorRecorder::bytesFor(800), 5000));
        QVERIFY(m_engine->pause());
        m_recorder->collect();
        const qsizetype pausedAt = m_recorder->size();
        QVERIFY(m_recorder->waitForMore(MonitorRecorder::bytesFor(1200), 5000));
        const qsizetype quietFrom = pausedAt + MonitorRecorder::bytesFor(300);
        QVERIFY2(m_recorder->peak(quietFrom, m_recorder->size()) < MonitorRecorder::kSoundPeak,
                 "the monitor still sounds 300 ms after pause()");
        const qsizetype wordsWhenHeld = words.size();
        QTest::qWait(500);
        QCOMPARE(words.size(), wordsWhenHeld);

        m_recorder->collect();
        const qsizetype resumedAt = m_recorder->size();
        QVERIFY(m_engine->resume());
        QVERIFY2(m_recorder->waitForSound(resumedAt, 3000), "nothing is heard after resume()");
        QTRY_VERIFY_WITH_TIMEOUT(words.size() > wordsWhenHeld, 3000);
        m_engine->stop();
    }

    // The words arrive on the engine's thread, in the order of the text,
    // each on a word of it, while the sound plays and not all at once.
    void wordsAreToldWhileHeard()
    {
        const QString text = QStringLiteral("我用Windows和Linux读《红楼梦》第3回。") + kSentence;
        std::vector<std::pair<qsizetype, qsizetype>> told;
        std::vector<qint64> at;
        QElapsedTimer clock;
        QObject::connect(m_engine.get(), &speech::SpeechEngine::reached, m_engine.get(),
                         [&](qsizetype position, qsizetype length) {
                             QCOMPARE(QThread::currentThread(), m_engine->thread());
                             told.emplace_back(position, length);
                             at.push_back(clock.elapsed());
                         });
        clock.start();
        QVERIFY(m_engine->speak(text));
        QTRY_COMPARE_WITH_TIMEOUT(m_engine->state(), speech::SpeechEngine::State::Ready, 20000);
        QVERIFY(told.size() > 10);
        qsizetype after = 0;
        for (const auto &[position, length] : told) {
            QVERIFY(position >= after && length > 0 && position + length <= text.size());
            QVERIFY2(text.at(position).isLetterOrNumber(), qPrintable(text.mid(position, length)));
            after = position + length;
        }
        // Spread over the speech, which lasts seconds.
        QVERIFY2(at.back() - at.front() > 1000, qPrintable(QStringLiteral("%1 ms").arg(at.back() - at.front())));
    }

    // A speak while speaking replaces the speech: the end of the first text
    // is never heard, so the sound stops long before it would have.
    void speakReplacesSpeechInProgress()
    {
        QVERIFY(m_engine->speak(kSentence.repeated(20)));
        QVERIFY(m_recorder->waitForSound(m_recorder->size(), 5000));
        QVERIFY(m_engine->speak(QStringLiteral("好。")));
        m_recorder->collect();
        const qsizetype replacedAt = m_recorder->size();
        QVERIFY(m_recorder->waitForMore(MonitorRecorder::bytesFor(3000), 8000));
        const qsizetype tail = m_recorder->size() - MonitorRecorder::bytesFor(1000);
        QVERIFY2(m_recorder->peak(tail, m_recorder->size()) < MonitorRecorder::kSoundPeak,
                 "the first text goes on after a new speak");
        QVERIFY(m_recorder->firstSound(replacedAt));
    }

    void tenMegabyteTextSoundsAtOnce()
    {
        const QString book = repeated(kSentence + QStringLiteral("Hello world. "), 10 * 1024 * 1024);
        const qsizetype from = m_recorder->size();
        QVERIFY(m_engine->speak(book));
        QVERIFY2(m_recorder->waitForSound(from, 5000), "a long text is not heard");
        m_engine->stop();
    }

    // An engine made while there is no sound server: its speech fails,
    // with a reason, without holding up the caller; files are still written;
    // and once the server is there the same engine is heard on it. A system
    // volume of the same back end cannot open meanwhile.
    void engineMadeWithoutServerSpeaksOnceServerStarts()
    {
        using State = speech::SpeechEngine::State;
        PrivateServer server; // not running yet
        const ScopedEnv clients = server.clientsHere();
        const speech::EspeakBackend backend;
        auto engine = backend.makeEngine();
        QVERIFY2(engine->prepare(), qPrintable(engine->errorString()));
        QSignalSpy states(engine.get(), &speech::SpeechEngine::stateChanged);

        // Twice: a failure is no dead end, even before the server comes.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QElapsedTimer took;
            took.start();
            engine->speak(kSentence);
            QVERIFY2(took.elapsed() < 1000, qPrintable(QStringLiteral("speak() took %1 ms").arg(took.elapsed())));
            QTRY_COMPARE_WITH_TIMEOUT(engine->state(), State::Error, 10000);
            QVERIFY(!states.isEmpty());
            QCOMPARE(states.last().at(0).value<State>(), State::Error);
            QVERIFY2(!engine->errorString().isEmpty(), "speech failed without a reason");
            engine->stop();
            QCOMPARE(engine->state(), State::Ready);
        }

        // Rendering needs no server.
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("away.wav"));
        const auto job = engine->startExport(kSentence, wav);
        QVERIFY2(job->wait(), qPrintable(job->errorString()));
        QVERIFY2(QFileInfo(wav).size() > 22050, qPrintable(QString::number(QFileInfo(wav).size())));

        const auto volume = backend.makeVolume();
        QVERIFY(!volume->open());
        QVERIFY(!volume->isOpen());

        QVERIFY2(server.start(), "a private PulseAudio server does not start");
        MonitorRecorder heard(server.sinkName(), server.address());
        QString error;
        QVERIFY2(heard.start(&error), qPrintable(error));
        QVERIFY(engine->speak(kSentence.repeated(10)));
        QCOMPARE(engine->state(), State::Speaking);
        QTRY_VERIFY2_WITH_TIMEOUT(findSpeechSinkInput(server.address()), qPrintable(engine->errorString()), 10000);
        QVERIFY2(heard.waitForSound(0, 10000), "the engine is not heard once the server is there");
        QCOMPARE(engine->state(), State::Speaking);
        // open() waits only a bounded time for its new connection; one that
        // takes longer (a busy machine, the ThreadSanitizer build) goes on and
        // counts for the next open(), as at the slider's next move.
        QTRY_VERIFY_WITH_TIMEOUT(volume->open(), 5000);
        engine.reset();
    }

private:
    const PrivateSink m_sink; // first made, last gone
    const speech::EspeakBackend m_espeak;
    std::unique_ptr<speech::SpeechEngine> m_engine;
    std::unique_ptr<MonitorRecorder> m_recorder;
};

QTEST_GUILESS_MAIN(EngineSoundTest)
#include "tst_engine_sound.moc"
