// The system-volume component against the sandbox's sound server: levels as
// a mixer sees them on the program's speech stream (on a null sink of the
// test's own), and notifications only for changes made outside the program.
// Then reaching the mixer on a server of the test's own that answers, hangs
// or goes away: open() is called from the window, so it must come back
// either way.
#include "monitor_recorder.h"
#include "private_server.h"
#include "private_sink.h"
#include "sink_inputs.h"
#include "speech/espeak/espeak_engine.h"
#include "speech/espeak/stream_identity.h"
#include "speech/system_volume.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <pulse/volume.h>

namespace {

const QString kSentence = QStringLiteral("今天天气很好，我们一起去公园散步，然后回家吃饭。");

// Waits until the speech stream shows in the server, as `pactl` sees it.
std::optional<SpeechSinkInput> waitForStream(int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (auto found = findSpeechSinkInput())
            return found;
        if (deadline.hasExpired())
            return std::nullopt;
        QTest::qWait(50);
    }
}

// The program's connections to `server`, by the indices the server gave
// them, as `pactl list clients` shows them.
QList<int> programClients(const QString &server)
{
    const auto listing = runTool(QStringLiteral("pactl"),
                                 {QStringLiteral("-s"), server, QStringLiteral("list"), QStringLiteral("clients")});
    if (!listing)
        return {};
    const QString app = QStringLiteral("application.name = \"%1\"").arg(QLatin1String(speech::kApplicationName));
    static const QRegularExpression head(QStringLiteral("^(\\d+)"));
    QList<int> found;
    for (const QString &block : listing->split(QStringLiteral("Client #"), Qt::SkipEmptyParts)) {
        if (block.contains(app))
            found.append(head.match(block).captured(1).toInt());
    }
    return found;
}

} // namespace

class SystemVolumeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString problem = sandboxServerProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void init()
    {
        m_volume = m_espeak.makeVolume();
        QVERIFY(m_volume->open());
        QVERIFY(m_volume->isOpen());
        m_volume->setLevels(speech::SystemVolume::kFullLevel, speech::SystemVolume::kFullLevel);
        m_engine = m_espeak.makeEngine();
        QVERIFY(m_engine->speak(kSentence.repeated(10)));
        QVERIFY2(waitForStream(), "the speech stream does not show in pactl list sink-inputs");
    }
    void cleanup()
    {
        m_engine.reset();
        m_volume.reset();
    }

    void levelsShowInMixer_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<unsigned>("shownLeft");
        QTest::addColumn<unsigned>("shownRight");
        const unsigned full = PA_VOLUME_NORM;
        QTest::newRow("half right") << 65000 << 32500 << full << full / 2;
        QTest::newRow("quarter left") << 16250 << 65000 << full / 4 << full;
        QTest::newRow("silent") << 0 << 0 << 0u << 0u;
        QTest::newRow("negative keeps") << -1 << 13000 << full << full / 5;
        QTest::newRow("above full is full") << 650000 << 65001 << full << full;
    }
    void levelsShowInMixer()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(unsigned, shownLeft);
        QFETCH(unsigned, shownRight);
        m_volume->setLevels(left, right);
        QTRY_VERIFY_WITH_TIMEOUT(findSpeechSinkInput() && findSpeechSinkInput()->left == shownLeft
                                     && findSpeechSinkInput()->right == shownRight,
                                 5000);
    }

    // The level holds for a stream made after it was set, e.g. by the next
    // engine.
    void laterStreamGetsLevel()
    {
        m_volume->setLevels(32500, 16250);
        m_engine.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!findSpeechSinkInput(), 5000);
        m_engine = m_espeak.makeEngine();
        QVERIFY(m_engine->speak(kSentence));
        const auto stream = waitForStream();
        QVERIFY(stream);
        QCOMPARE(stream->left, unsigned(PA_VOLUME_NORM / 2));
        QCOMPARE(stream->right, unsigned(PA_VOLUME_NORM / 4));
    }

    void onlyOutsideChangesAreReported()
    {
        QSignalSpy changed(m_volume.get(), &speech::SystemVolume::volumeChanged);
        // The program's own changes, and the stream pausing on a stop.
        m_volume->setLevels(50000, 40000);
        m_volume->setLevels(30000, -1);
        QTRY_VERIFY_WITH_TIMEOUT(findSpeechSinkInput()->left == 30247u, 5000);
        m_engine->stop();
        QTRY_VERIFY_WITH_TIMEOUT(findSpeechSinkInput()->corked, 5000);
        QTest::qWait(300);
        QVERIFY2(changed.isEmpty(), "a change made by the program was reported as from outside");

        const auto stream = findSpeechSinkInput();
        QVERIFY(stream);
        QVERIFY(runTool(QStringLiteral("pactl"),
                        {QStringLiteral("set-sink-input-volume"), QString::number(stream->index),
                         QString::number(PA_VOLUME_NORM / 5), QString::number(PA_VOLUME_NORM / 2)}));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 5000);
        QCOMPARE(changed.at(0).at(0).toInt(), 13000);
        QCOMPARE(changed.at(0).at(1).toInt(), 32500);
    }

private:
    const PrivateSink m_sink; // first made, last gone
    // The engine and the volume share the speech stream through it.
    const speech::EspeakBackend m_espeak;
    std::unique_ptr<speech::SystemVolume> m_volume;
    std::unique_ptr<speech::SpeechEngine> m_engine;
};

class VolumeOpenTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY2(m_server.start(), "a private PulseAudio server does not start"); }
    void cleanup()
    {
        m_engine.reset();
        m_volume.reset();
        m_server.kill();
    }

    // The slider opens the volume at every move: each time it answers, and
    // the first time already.
    void reachableServerOpensEveryTime()
    {
        const ScopedEnv clients = m_server.clientsHere();
        m_volume = m_espeak.makeVolume();
        QVERIFY(!m_volume->isOpen());
        QVERIFY(m_volume->open());
        QVERIFY(m_volume->isOpen());
        QVERIFY(m_volume->open());
        QVERIFY(m_volume->isOpen());
        QCOMPARE(programClients(m_server.address()).size(), 1);
    }

    void hungServerFailsOpen()
    {
        const ScopedEnv clients = m_server.clientsHere();
        QVERIFY(m_server.pause());
        m_volume = m_espeak.makeVolume();
        QVERIFY(!m_volume->open());
        QVERIFY(!m_volume->isOpen());
        QVERIFY(!m_volume->open());
        QVERIFY(!m_volume->isOpen());
    }

    // The attempt a failed open() made goes on: once the server answers it,
    // the next open() uses that connection instead of making another.
    void serverAnsweringLateCountsForNextOpen()
    {
        const ScopedEnv clients = m_server.clientsHere();
        QVERIFY(m_server.pause());
        m_volume = m_espeak.makeVolume();
        QVERIFY(!m_volume->open());
        QVERIFY(m_server.resume());
        QVERIFY(m_server.answers(10000));
        QTRY_COMPARE_WITH_TIMEOUT(programClients(m_server.address()).size(), 1, 5000);
        const QList<int> before = programClients(m_server.address());
        QVERIFY(m_volume->open());
        QVERIFY(m_volume->isOpen());
        QCOMPARE(programClients(m_server.address()), before);
    }

    // A hung server that is then ended ends the attempt with it; a server
    // started in its place is reached by a later open().
    void hungServerReplacedIsReached()
    {
        const ScopedEnv clients = m_server.clientsHere();
        QVERIFY(m_server.pause());
        m_volume = m_espeak.makeVolume();
        QVERIFY(!m_volume->open());
        m_server.kill();
        QVERIFY(!m_volume->open());
        QVERIFY2(m_server.start(), "the private PulseAudio server does not start again");
        QTRY_VERIFY_WITH_TIMEOUT(m_volume->open(), 5000);
        QVERIFY(m_volume->isOpen());
    }

    // After the server went away open() fails; once it is back a later
    // open() reconnects, and the mixer's changes are heard again.
    void serverGoneAndBack()
    {
        const ScopedEnv clients = m_server.clientsHere();
        m_volume = m_espeak.makeVolume();
        QVERIFY(m_volume->open());
        m_server.kill();
        QTRY_VERIFY_WITH_TIMEOUT(!m_volume->isOpen(), 5000);
        QVERIFY(!m_volume->open());
        QVERIFY(!m_volume->isOpen());

        QVERIFY2(m_server.start(), "the private PulseAudio server does not start again");
        QTRY_VERIFY_WITH_TIMEOUT(m_volume->open(), 5000);
        QVERIFY(m_volume->isOpen());
        QVERIFY(m_volume->open());

        QSignalSpy changed(m_volume.get(), &speech::SystemVolume::volumeChanged);
        m_engine = m_espeak.makeEngine();
        QVERIFY(m_engine->speak(kSentence.repeated(20)));
        std::optional<SpeechSinkInput> stream;
        QTRY_VERIFY_WITH_TIMEOUT((stream = findSpeechSinkInput(m_server.address())).has_value(), 10000);
        QVERIFY(runTool(QStringLiteral("pactl"),
                        {QStringLiteral("-s"), m_server.address(), QStringLiteral("set-sink-input-volume"),
                         QString::number(stream->index), QString::number(PA_VOLUME_NORM / 2),
                         QString::number(PA_VOLUME_NORM / 4)}));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 5000);
        QCOMPARE(changed.at(0).at(0).toInt(), 32500);
        QCOMPARE(changed.at(0).at(1).toInt(), 16250);
    }

private:
    PrivateServer m_server;
    const speech::EspeakBackend m_espeak;
    std::unique_ptr<speech::SystemVolume> m_volume;
    std::unique_ptr<speech::SpeechEngine> m_engine;
};

// Two fixtures: speech on the sandbox's server, and servers of the test's
// own.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    int failed = 0;
    {
        SystemVolumeTest levels;
        failed += QTest::qExec(&levels, argc, argv);
    }
    VolumeOpenTest reach;
    failed += QTest::qExec(&reach, argc, argv);
    return failed;
}
#include "tst_system_volume.moc"
