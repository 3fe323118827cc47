// The real engine heard through the sandbox's null sink: the voice list,
// speech that sounds and stops, a whole book handed over at once, and what
// happens without a sound server.
#include "monitor_recorder.h"
#include "sink_inputs.h"
#include "speech/espeak/espeak_engine.h"
#include "speech/system_volume.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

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

// Puts a sound server address in the environment for as long as it lives.
class ServerOverride {
public:
    explicit ServerOverride(const QByteArray &server)
        : m_old(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", server);
    }
    ~ServerOverride() { qputenv("PULSE_SERVER", m_old); }

private:
    QByteArray m_old;
};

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

    void noServerFailsQuietlyThenRecovers()
    {
        QTemporaryDir dir;
        {
            ServerOverride none("unix:" + QFile::encodeName(dir.filePath(QStringLiteral("no-server"))));
            auto lonely = speech::EspeakBackend().makeEngine();
            QVERIFY(lonely->prepare());
            lonely->speak(kSentence);
            lonely->stop();
            lonely->speak(kSentence);
            // Rendering needs no server.
            QVERIFY(lonely->startRender(kSentence, dir.filePath(QStringLiteral("out.wav")))->wait());
            const auto volume = speech::EspeakBackend().makeVolume();
            QVERIFY(!volume->open());
            QVERIFY(!volume->isOpen());
        }
        // The engine made while there was no server reaches it now.
        QVERIFY(m_engine->speak(kSentence));
        QVERIFY2(m_recorder->waitForSound(m_recorder->size(), 5000), "speech is not heard once the server is back");
    }

private:
    const speech::EspeakBackend m_espeak;
    std::unique_ptr<speech::SpeechEngine> m_engine;
    std::unique_ptr<MonitorRecorder> m_recorder;
};

QTEST_GUILESS_MAIN(EngineSoundTest)
#include "tst_engine_sound.moc"
