// What the windows rely on of a speech engine, run over every engine the
// program knows: the recording engine the window tests use, and the
// espeak-ng engine the program runs with. A case that holds for one and not
// for the other means the window tests no longer test what the program does.
#include "speech/espeak/espeak_engine.h"
#include "speech/monitor_recorder.h"
#include "speech/private_sink.h"
#include "speech/scoped_env.h"
#include "support/recording_engine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using speech::SpeechEngine;
using State = speech::SpeechEngine::State;

namespace {

const QString kShortText = QStringLiteral("你好。");
const QString kSentence = QStringLiteral("今天天气很好，我们一起去公园散步，然后回家吃饭。");
// Long enough to be still under way whenever a case steps in.
const QString kLongText = kSentence.repeated(20);

// How long the recording engine's speech lasts: longer than the cases wait
// before they step into a speech, shorter than they watch for late news.
constexpr int kRecordedSpeechMs = 800;
constexpr int kStepInMs = 300;
constexpr int kLateNewsMs = 1000;
constexpr int kSpeechEndsWithinMs = 15000;

// Set in the child process that runs an engine on espeak-ng data that is not
// there: espeak-ng is set up once per process, with the first engine's data.
constexpr char kMissingDataVariable[] = "NUOOU_CONTRACT_MISSING_DATA";

enum class Surroundings {
    Working,
    NoSoundServer, // PULSE_SERVER names a socket that does not exist
    DataMissing,   // espeak-ng's data folder is empty
};

struct EngineKind {
    std::function<std::unique_ptr<SpeechEngine>(Surroundings)> make;
    // The Mandarin voice, first in the list of a working engine.
    QByteArray mandarinId;
    bool dataMissingInOwnProcess = false;
};

std::unique_ptr<SpeechEngine> makeRecording(Surroundings surroundings)
{
    auto engine = std::make_unique<RecordingEngine>(nullptr, QStringList{"普通话", "粤语", "English"});
    engine->speechLasts = kRecordedSpeechMs;
    switch (surroundings) {
    case Surroundings::Working: break;
    case Surroundings::DataMissing: engine->broken = QStringLiteral("espeak-ng-data not found"); break;
    case Surroundings::NoSoundServer: {
        // The sound server that is not there: each speech that starts fails
        // a moment later, the way the real engine learns it on its worker.
        RecordingEngine *recording = engine.get();
        QObject::connect(recording, &SpeechEngine::stateChanged, recording, [recording](State state) {
            if (state == State::Speaking)
                QTimer::singleShot(50, recording,
                                   [recording] { recording->endSpeech(QStringLiteral("Connection refused")); });
        });
        break;
    }
    }
    return engine;
}

std::unique_ptr<SpeechEngine> makeEspeak(Surroundings surroundings)
{
    if (surroundings == Surroundings::DataMissing)
        return speech::EspeakBackend(qEnvironmentVariable(kMissingDataVariable)).makeEngine();
    static const speech::EspeakBackend backend;
    return backend.makeEngine();
}

QList<State> statesSeen(const QSignalSpy &spy)
{
    QList<State> states;
    for (const QList<QVariant> &signal : spy)
        states.push_back(signal.at(0).value<State>());
    return states;
}

} // namespace

Q_DECLARE_METATYPE(EngineKind)

class EngineContractTest : public QObject {
    Q_OBJECT

    const PrivateSink m_sink; // first made, last gone: speech of its own

    struct NamedKind {
        const char *name;
        EngineKind kind;
    };
    static QList<NamedKind> kinds()
    {
        return {{"recording", EngineKind{makeRecording, "voice-0", false}},
                {"espeak-ng", EngineKind{makeEspeak, "sit/cmn-Latn-pinyin", true}}};
    }
    // Every case runs once per engine.
    static void engines()
    {
        QTest::addColumn<EngineKind>("kind");
        for (const NamedKind &k : kinds())
            QTest::newRow(k.name) << k.kind;
    }

private slots:
    void initTestCase()
    {
        // No engine here: a child process makes its first engine on missing data.
        const QString problem = sandboxServerProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void newEngineIsReadyWithItsVoices_data() { engines(); }
    void newEngineIsReadyWithItsVoices()
    {
        QFETCH(EngineKind, kind);
        auto engine = kind.make(Surroundings::Working);
        QSignalSpy changes(engine.get(), &SpeechEngine::stateChanged);
        QCOMPARE(engine->state(), State::Ready);
        QVERIFY2(engine->prepare(), qPrintable(engine->errorString()));

        const QList<speech::Voice> voices = engine->voices();
        QVERIFY(!voices.isEmpty());
        QCOMPARE(voices.first().id, kind.mandarinId);
        QSet<QString> names;
        for (const speech::Voice &voice : voices) {
            QVERIFY2(!voice.name.isEmpty(), voice.id.constData());
            names.insert(voice.name);
            QVERIFY2(engine->selectVoice(voice), qPrintable(voice.name));
        }
        QCOMPARE(names.size(), voices.size());

        const speech::Voice stranger{QStringLiteral("没有这个声音"), "no-such-voice", QStringLiteral("xx")};
        QVERIFY(!engine->selectVoice(stranger));
        QVERIFY(!engine->errorString().isEmpty());

        // Stopping with nothing to stop, and changing speed, leave it Ready.
        engine->stop();
        engine->setRate(-12);
        engine->setRate(8);
        QCOMPARE(engine->state(), State::Ready);
        QCOMPARE(changes.count(), 0);
    }

    void shortTextEndsByItself_data() { engines(); }
    void shortTextEndsByItself()
    {
        QFETCH(EngineKind, kind);
        auto engine = kind.make(Surroundings::Working);
        QSignalSpy changes(engine.get(), &SpeechEngine::stateChanged);
        QVERIFY(engine->speak(kShortText));
        QCOMPARE(engine->state(), State::Speaking);
        QCOMPARE(statesSeen(changes), QList<State>{State::Speaking});

        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), State::Ready, kSpeechEndsWithinMs);
        QTest::qWait(kLateNewsMs);
        QCOMPARE(statesSeen(changes), (QList<State>{State::Speaking, State::Ready}));
    }

    void stopLeavesReadyForGood_data() { engines(); }
    void stopLeavesReadyForGood()
    {
        QFETCH(EngineKind, kind);
        auto engine = kind.make(Surroundings::Working);
        QSignalSpy changes(engine.get(), &SpeechEngine::stateChanged);
        QVERIFY(engine->speak(kLongText));
        QTest::qWait(kStepInMs);
        QCOMPARE(engine->state(), State::Speaking);

        engine->stop();
        QCOMPARE(engine->state(), State::Ready);
        QTest::qWait(kLateNewsMs);
        QCOMPARE(statesSeen(changes), (QList<State>{State::Speaking, State::Ready}));

        // The engine speaks again after a stop, and that speech ends too.
        QVERIFY(engine->speak(kShortText));
        QCOMPARE(engine->state(), State::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), State::Ready, kSpeechEndsWithinMs);
        QCOMPARE(changes.count(), 4);
    }

    void speakWhileSpeakingEndsOnce_data() { engines(); }
    void speakWhileSpeakingEndsOnce()
    {
        QFETCH(EngineKind, kind);
        auto engine = kind.make(Surroundings::Working);
        QSignalSpy changes(engine.get(), &SpeechEngine::stateChanged);
        QVERIFY(engine->speak(kLongText));
        QTest::qWait(kStepInMs);
        QVERIFY(engine->speak(kShortText));
        QCOMPARE(engine->state(), State::Speaking);
        QCOMPARE(changes.count(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), State::Ready, kSpeechEndsWithinMs);
        QTest::qWait(kLateNewsMs);
        QCOMPARE(statesSeen(changes), (QList<State>{State::Speaking, State::Ready}));
    }

    void pauseAndResumeOnlyWhereTheyFit_data() { engines(); }
    void pauseAndResumeOnlyWhereTheyFit()
    {
        QFETCH(EngineKind, kind);
        auto engine = kind.make(Surroundings::Working);
        QSignalSpy changes(engine.get(), &SpeechEngine::stateChanged);
        QVERIFY(!engine->pause());
        QVERIFY(!engine->resume());
        QCOMPARE(engine->state(), State::Ready);

        QVERIFY(engine->speak(kLongText));
        QTest::qWait(kStepInMs);
        QVERIFY(!engine->resume());
        QVERIFY(engine->pause());
        QCOMPARE(engine->state(), State::Paused);
        QVERIFY(!engine->pause());
        QTest::qWait(kLateNewsMs);
        QCOMPARE(engine->state(), State::Paused);
        QVERIFY(engine->resume());
        QCOMPARE(engine->state(), State::Speaking);
        QVERIFY(!engine->resume());

        // A stop ends a paused speech for good.
        QVERIFY(engine->pause());
        engine->stop();
        QCOMPARE(engine->state(), State::Ready);
        QVERIFY(!engine->resume());
        QTest::qWait(kLateNewsMs);
        QCOMPARE(statesSeen(changes),
                 (QList<State>{State::Speaking, State::Paused, State::Speaking, State::Paused, State::Ready}));
    }

    // A paused speech ends only after it goes on, also when a file is
    // rendered meanwhile; a speak while paused starts the new text.
    void pausedSpeechEndsAfterResume_data()
    {
        QTest::addColumn<EngineKind>("kind");
        QTest::addColumn<bool>("speakWhilePaused");
        for (const NamedKind &k : kinds()) {
            QTest::addRow("%s, resume", k.name) << k.kind << false;
            QTest::addRow("%s, speak", k.name) << k.kind << true;
        }
    }
    void pausedSpeechEndsAfterResume()
    {
        QFETCH(EngineKind, kind);
        QFETCH(bool, speakWhilePaused);
        auto engine = kind.make(Surroundings::Working);
        QSignalSpy changes(engine.get(), &SpeechEngine::stateChanged);
        QVERIFY(engine->speak(speakWhilePaused ? kLongText : kShortText));
        QTest::qWait(kStepInMs);
        QVERIFY(engine->pause());

        QTemporaryDir dir;
        QVERIFY(engine->startExport(kSentence, dir.filePath(QStringLiteral("声音.wav")))->wait());
        QTest::qWait(kLateNewsMs);
        QCOMPARE(engine->state(), State::Paused);

        if (speakWhilePaused)
            QVERIFY(engine->speak(kShortText));
        else
            QVERIFY(engine->resume());
        QCOMPARE(engine->state(), State::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), State::Ready, kSpeechEndsWithinMs);
        QTest::qWait(kLateNewsMs);
        QCOMPARE(statesSeen(changes), (QList<State>{State::Speaking, State::Paused, State::Speaking, State::Ready}));
    }

    // The program releases its engine on the way out, whatever it is doing.
    void releaseWhileSpeakingReturnsPromptly_data() { engines(); }
    void releaseWhileSpeakingReturnsPromptly()
    {
        QFETCH(EngineKind, kind);
        auto engine = kind.make(Surroundings::Working);
        QVERIFY(engine->speak(kLongText));
        QTest::qWait(kStepInMs);
        QElapsedTimer released;
        released.start();
        engine.reset();
        QVERIFY2(released.elapsed() < 2000, qPrintable(QStringLiteral("%1 ms").arg(released.elapsed())));
        QTest::qWait(100); // whatever the engine left queued finds it gone
    }

    void renderToFile_data()
    {
        QTest::addColumn<EngineKind>("kind");
        QTest::addColumn<QString>("file"); // in a fresh folder
        QTest::addColumn<bool>("written");
        for (const NamedKind &k : kinds()) {
            QTest::addRow("%s, folder there", k.name) << k.kind << QStringLiteral("声音.wav") << true;
            QTest::addRow("%s, folder missing", k.name) << k.kind << QStringLiteral("没有/声音.wav") << false;
        }
    }
    void renderToFile()
    {
        QFETCH(EngineKind, kind);
        QFETCH(QString, file);
        QFETCH(bool, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        auto engine = kind.make(Surroundings::Working);
        QSignalSpy changes(engine.get(), &SpeechEngine::stateChanged);

        // With every tag, as a chapter export gives them.
        auto job = engine->startExport(
            kSentence, path, {QStringLiteral("第一章"), QStringLiteral("书"), QStringLiteral("普通话"), 1, 2});
        QVERIFY(job);
        QSignalSpy finished(job.get(), &speech::ExportJob::finished);
        QCOMPARE(job->wait(), written);
        QVERIFY(job->isFinished());
        QCOMPARE(job->succeeded(), written);
        QCOMPARE(job->errorString().isEmpty(), written);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), written);
        if (!written)
            QVERIFY(!QFileInfo::exists(path));
        // A render is no speech: the engine stays Ready throughout.
        QTest::qWait(100);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(engine->state(), State::Ready);
    }

    void noSoundServerEndsInError_data() { engines(); }
    void noSoundServerEndsInError()
    {
        QFETCH(EngineKind, kind);
        QTemporaryDir dir;
        ScopedEnv none{{"PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("no-server")))}};
        auto engine = kind.make(Surroundings::NoSoundServer);
        QSignalSpy changes(engine.get(), &SpeechEngine::stateChanged);
        QVERIFY2(engine->prepare(), qPrintable(engine->errorString()));

        // Speech starts, and fails once the engine finds no one to play it.
        QVERIFY(engine->speak(kSentence));
        QCOMPARE(engine->state(), State::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), State::Error, 10000);
        const QString why = engine->errorString();
        QVERIFY(!why.isEmpty());
        QTest::qWait(kLateNewsMs);
        QCOMPARE(statesSeen(changes), (QList<State>{State::Speaking, State::Error}));

        // A stop clears the state, not the reason.
        engine->stop();
        QCOMPARE(engine->state(), State::Ready);
        QCOMPARE(engine->errorString(), why);

        // Speaking again tries again, and fails again.
        QVERIFY(engine->speak(kSentence));
        QCOMPARE(engine->state(), State::Speaking);
        QTRY_COMPARE_WITH_TIMEOUT(engine->state(), State::Error, 10000);

        // Files need no sound server.
        QVERIFY(engine->startExport(kSentence, dir.filePath(QStringLiteral("声音.wav")))->wait());
    }

    void dataMissing_data() { engines(); }
    void dataMissing()
    {
        QFETCH(EngineKind, kind);
        if (kind.dataMissingInOwnProcess && !qEnvironmentVariableIsSet(kMissingDataVariable)) {
            // This very case, once more, in a process whose first engine has no data.
            QTemporaryDir empty;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kMissingDataVariable), empty.path());
            QProcess child;
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::MergedChannels);
            const QString caseName = QStringLiteral("dataMissing:") + QString::fromUtf8(QTest::currentDataTag());
            child.start(QCoreApplication::applicationFilePath(), {caseName});
            QVERIFY(child.waitForFinished(30000));
            const QString said = QString::fromLocal8Bit(child.readAll());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
            QVERIFY2(said.contains(QStringLiteral("PASS   : EngineContractTest::dataMissing(%1)")
                                       .arg(QString::fromUtf8(QTest::currentDataTag()))),
                     qPrintable(said));
            return;
        }

        QTemporaryDir dir;
        auto engine = kind.make(Surroundings::DataMissing);
        QSignalSpy changes(engine.get(), &SpeechEngine::stateChanged);
        QCOMPARE(engine->state(), State::Ready);
        QVERIFY(!engine->prepare());
        const QString why = engine->errorString();
        QVERIFY(!why.isEmpty());
        QVERIFY(engine->voices().isEmpty());
        QVERIFY(!engine->selectVoice(speech::Voice{QStringLiteral("普通话"), kind.mandarinId, QStringLiteral("cmn")}));
        engine->setRate(3);

        // Speech cannot start at all: false, and Error at once.
        QVERIFY(!engine->speak(kShortText));
        QCOMPARE(engine->state(), State::Error);
        QCOMPARE(engine->errorString(), why);
        engine->stop();
        QCOMPARE(engine->state(), State::Ready);
        QTest::qWait(100);
        QCOMPARE(statesSeen(changes), (QList<State>{State::Error, State::Ready}));

        const QString path = dir.filePath(QStringLiteral("声音.wav"));
        auto job = engine->startExport(kShortText, path);
        QVERIFY(!job->wait());
        QVERIFY(!job->errorString().isEmpty());
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(EngineContractTest)
#include "tst_engine_contract.moc"
