// The system-volume component against the sandbox's sound server: levels as
// a mixer sees them on the program's speech stream (on a null sink of the
// test's own), and notifications only for changes made outside the program.
#include "monitor_recorder.h"
#include "private_sink.h"
#include "sink_inputs.h"
#include "speech/espeak/espeak_engine.h"
#include "speech/system_volume.h"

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

QTEST_GUILESS_MAIN(SystemVolumeTest)
#include "tst_system_volume.moc"
