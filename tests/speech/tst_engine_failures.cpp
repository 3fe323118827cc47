// The engine when its surroundings fail: espeak-ng's data missing, and the
// sound server going away while it speaks and coming back.
#include "monitor_recorder.h"
#include "sink_inputs.h"
#include "speech/espeak/espeak_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSentence = QStringLiteral("今天天气很好，我们一起去公园散步，然后回家吃饭。");

// A PulseAudio server of the test's own, with a null sink, that the test
// can kill and start again on the same socket.
class PrivateServer {
public:
    explicit PrivateServer(const QString &dir)
        : m_dir(dir)
    {
        QDir(dir).mkpath(QStringLiteral("run"));
        QFile::setPermissions(dir + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~PrivateServer() { kill(); }

    QString address() const { return QStringLiteral("unix:") + m_dir + QStringLiteral("/native"); }

    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir + QStringLiteral("/run"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        // Out of reach of any D-Bus, where the sandbox's server holds the name.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_dir + QStringLiteral("/no-bus"));
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_dir + QStringLiteral("/no-bus"));
        m_server.setProcessEnvironment(env);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-null-sink sink_name=private_null"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1/native").arg(m_dir)});
        if (!m_server.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (runTool(QStringLiteral("pactl"), {QStringLiteral("-s"), address(), QStringLiteral("info")}, 2000))
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    void kill()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QString m_dir;
    QProcess m_server;
};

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

    void serverGoesAwayAndComesBack()
    {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pa-XXXXXX")); // short: socket paths are limited
        PrivateServer server(dir.path());
        QVERIFY2(server.start(), "a private PulseAudio server does not start");
        // The engine finds its server where every PulseAudio client does.
        const QByteArray oldServer = qgetenv("PULSE_SERVER");
        const QByteArray oldSink = qgetenv("PULSE_SINK");
        qputenv("PULSE_SERVER", server.address().toLocal8Bit());
        qputenv("PULSE_SINK", "private_null");
        const auto restore = qScopeGuard([&] {
            qputenv("PULSE_SERVER", oldServer);
            qputenv("PULSE_SINK", oldSink);
        });
        auto engine = speech::EspeakBackend().makeEngine();

        QVERIFY(engine->speak(kSentence.repeated(20)));
        QTRY_VERIFY2_WITH_TIMEOUT(findSpeechSinkInput(server.address()), qPrintable(engine->errorString()), 10000);

        server.kill();
        // Nothing waits on the dead server: the calls return, and the worker
        // still renders.
        QVERIFY(engine->speak(kSentence));
        engine->stop();
        QVERIFY(engine->speak(kSentence.repeated(20)));
        auto job = engine->startRender(kSentence, dir.filePath(QStringLiteral("meanwhile.wav")));
        QTRY_VERIFY_WITH_TIMEOUT(job->isFinished(), 15000);
        QVERIFY(job->succeeded());

        QVERIFY2(server.start(), "the private PulseAudio server does not start again");
        QVERIFY(engine->speak(kSentence.repeated(20)));
        QTRY_VERIFY_WITH_TIMEOUT(findSpeechSinkInput(server.address()), 10000);
        engine.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!findSpeechSinkInput(server.address()), 5000);
    }
};

QTEST_GUILESS_MAIN(EngineFailuresTest)
#include "tst_engine_failures.moc"
