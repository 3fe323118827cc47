// The engine when its surroundings fail: espeak-ng's data missing, the sound
// server hung at the start, the server going away while it speaks and coming
// back, and a sink or server that stops taking sound for a while, which is no
// lost server.
#include "monitor_recorder.h"
#include "private_server.h"
#include "sink_inputs.h"
#include "speech/espeak/espeak_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSentence = QStringLiteral("今天天气很好，我们一起去公园散步，然后回家吃饭。");

} // namespace

class EngineFailuresTest : public QObject {
    Q_OBJECT

private slots:
    void missingData_data()
    {
        QTest::addColumn<QString>("layout"); // what the data folder holds
        QTest::newRow("empty folder") << QString();
        QTest::newRow("empty espeak-ng-data") << QStringLiteral("espeak-ng-data/");
        QTest::newRow("voices without phonemes") << QStringLiteral("espeak-ng-data/voices/");
    }
    void missingData()
    {
        QFETCH(QString, layout);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("data/") + layout);
        QProcess probe;
        probe.start(QStringLiteral(SPEECH_MISSING_DATA_PROBE),
                    {dir.filePath(QStringLiteral("data")), dir.filePath(QStringLiteral("out.wav"))});
        QVERIFY(probe.waitForFinished(30000));
        const QString said = QString::fromLocal8Bit(probe.readAllStandardOutput());
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
                 qPrintable(said + QString::fromLocal8Bit(probe.readAllStandardError())));
        QVERIFY2(said.startsWith(QStringLiteral("prepare=0 voices=0 speak=0 file=0 error=")), qPrintable(said));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out.wav"))));
    }

    // A stopped server takes connections and answers none; libpulse gives
    // up on one after 30 s. The engine and its render processes start, and
    // write a file, without waiting for it. The watchdog only turns a wait
    // on the server into a failure instead of a hang.
    void hungServerAtStart_data()
    {
        QTest::addColumn<QString>("renderProcess");
        QTest::newRow("engine's own worker") << QString();
        QTest::newRow("render processes") << QStringLiteral(NUOOU_RENDER_PROCESS);
    }
    void hungServerAtStart()
    {
        QFETCH(QString, renderProcess);
        QTemporaryDir dir;
        PrivateServer server;
        QVERIFY2(server.start(), "a private PulseAudio server does not start");
        const ScopedEnv clients = server.clientsHere();
        QVERIFY(server.pause());
        QProcess probe;
        probe.start(QStringLiteral(SPEECH_MISSING_DATA_PROBE),
                    {QString(), dir.filePath(QStringLiteral("out.wav")), renderProcess});
        const bool finished = probe.waitForFinished(20000);
        QVERIFY(server.resume());
        if (!finished) {
            probe.kill();
            probe.waitForFinished();
        }
        QVERIFY2(finished, "the engine waits for the hung sound server");
        const QString said = QString::fromLocal8Bit(probe.readAllStandardOutput());
        QVERIFY2(said.startsWith(QStringLiteral("prepare=1 ")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral(" file=1 ")), qPrintable(said));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("out.wav"))).size() > 44);
    }

    void serverGoesAwayAndComesBack()
    {
        QTemporaryDir dir;
        PrivateServer server;
        QVERIFY2(server.start(), "a private PulseAudio server does not start");
        // The engine finds its server where every PulseAudio client does.
        const ScopedEnv clients = server.clientsHere();
        auto engine = speech::EspeakBackend().makeEngine();

        QVERIFY(engine->speak(kSentence.repeated(20)));
        QTRY_VERIFY2_WITH_TIMEOUT(findSpeechSinkInput(server.address()), qPrintable(engine->errorString()), 10000);

        server.kill();
        // Nothing waits on the dead server: the calls return, and the worker
        // still renders.
        QVERIFY(engine->speak(kSentence));
        engine->stop();
        QVERIFY(engine->speak(kSentence.repeated(20)));
        auto job = engine->startExport(kSentence, dir.filePath(QStringLiteral("meanwhile.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(job->isFinished(), 15000);
        QVERIFY(job->succeeded());

        QVERIFY2(server.start(), "the private PulseAudio server does not start again");
        QVERIFY(engine->speak(kSentence.repeated(20)));
        QTRY_VERIFY_WITH_TIMEOUT(findSpeechSinkInput(server.address()), 10000);
        engine.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!findSpeechSinkInput(server.address()), 5000);
    }

    void soundStallsAndComesBack_data()
    {
        QTest::addColumn<bool>("pauseServer"); // else the sink is suspended
        QTest::newRow("sink suspended") << false;
        QTest::newRow("server paused") << true;
    }
    void soundStallsAndComesBack()
    {
        QFETCH(bool, pauseServer);
        PrivateServer server;
        QVERIFY2(server.start(), "a private PulseAudio server does not start");
        const ScopedEnv clients = server.clientsHere();
        const auto suspendSink = [&](bool suspended) {
            return QProcess::execute(QStringLiteral("pactl"),
                                     {QStringLiteral("suspend-sink"), server.sinkName(),
                                      suspended ? QStringLiteral("1") : QStringLiteral("0")})
                == 0;
        };
        auto engine = speech::EspeakBackend().makeEngine();
        qsizetype reached = -1;
        connect(engine.get(), &speech::SpeechEngine::reached, this,
                [&](qsizetype position, qsizetype) { reached = position; });

        QVERIFY(engine->speak(kSentence.repeated(20)));
        QTRY_VERIFY2_WITH_TIMEOUT(reached > 0, qPrintable(engine->errorString()), 10000);
        QVERIFY(pauseServer ? server.pause() : suspendSink(true));
        // Longer than a server that takes nothing ever looked lost.
        QTest::qWait(5000);
        QCOMPARE(engine->state(), speech::SpeechEngine::State::Speaking);
        const qsizetype stalledAt = reached;
        QVERIFY(pauseServer ? server.resume() : suspendSink(false));

        QTRY_VERIFY2_WITH_TIMEOUT(reached > stalledAt, qPrintable(engine->errorString()), 15000);
        QCOMPARE(engine->state(), speech::SpeechEngine::State::Speaking);
        QCOMPARE(engine->errorString(), QString());
        engine->stop();
    }
};

QTEST_GUILESS_MAIN(EngineFailuresTest)
#include "tst_engine_failures.moc"
