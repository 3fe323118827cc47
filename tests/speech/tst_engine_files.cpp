// Rendering to WAV files with the real engine: what the files hold, how the
// rate shows in their length, down to the slowest steps, and what a failed or
// cancelled render leaves.
#include "monitor_recorder.h"
#include "speech/espeak/espeak_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

const QString kChinese = QStringLiteral("今天天气很好，我们一起去公园散步吧。");

// What soxi says about a file, or nothing when it cannot read it.
struct SoundFile {
    double seconds = 0;
    int rate = 0;
    int channels = 0;
};

std::optional<SoundFile> inspect(const QString &path)
{
    const auto seconds = runTool(QStringLiteral("soxi"), {QStringLiteral("-D"), path});
    const auto rate = runTool(QStringLiteral("soxi"), {QStringLiteral("-r"), path});
    const auto channels = runTool(QStringLiteral("soxi"), {QStringLiteral("-c"), path});
    // sox itself must decode every sample, not just the header.
    const auto stat = runTool(QStringLiteral("sox"), {path, QStringLiteral("-n"), QStringLiteral("stat")});
    if (!seconds || !rate || !channels || !stat)
        return std::nullopt;
    return SoundFile{seconds->trimmed().toDouble(), rate->trimmed().toInt(), channels->trimmed().toInt()};
}

std::optional<double> roughFrequency(const QString &path)
{
    const auto stat = runTool(QStringLiteral("sox"), {path, QStringLiteral("-n"), QStringLiteral("stat")});
    static const QRegularExpression line(QStringLiteral("Rough\\s+frequency:\\s+([0-9]+)"));
    const auto m = line.match(stat.value_or(QString()));
    return m.hasMatch() ? std::optional<double>(m.captured(1).toDouble()) : std::nullopt;
}

QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class EngineFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_engine = speech::EspeakBackend().makeEngine();
        QVERIFY2(m_engine->prepare(), qPrintable(m_engine->errorString()));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        m_engine.reset();
        m_dir.reset();
    }

    void durationFollowsRate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("latin") << QStringLiteral("abc");
        QTest::newRow("chinese") << kChinese;
    }
    void durationFollowsRate()
    {
        QFETCH(QString, text);
        double previous = 1e9;
        for (int rate : {-12, 0, 8}) {
            m_engine->setRate(rate);
            const QString path = m_dir->filePath(QStringLiteral("%1_%2.wav").arg(QTest::currentDataTag()).arg(rate));
            const auto job = m_engine->startExport(text, path);
            QVERIFY2(job->wait(), qPrintable(job->errorString()));
            const auto file = inspect(path);
            QVERIFY2(file, qPrintable(path + QStringLiteral(" is no sound file sox can read")));
            QCOMPARE(file->channels, 1);
            QCOMPARE(file->rate, 22050);
            QVERIFY2(file->seconds > 0.1, qPrintable(QString::number(file->seconds)));
            QVERIFY2(file->seconds < previous,
                     qPrintable(QStringLiteral("rate %1 lasts %2 s, not less than %3 s")
                                    .arg(rate)
                                    .arg(file->seconds)
                                    .arg(previous)));
            previous = file->seconds;
        }
        // A plain RIFF WAV below 4 GiB, not RF64.
        QFile wav(m_dir->filePath(QStringLiteral("%1_0.wav").arg(QTest::currentDataTag())));
        QVERIFY(wav.open(QIODevice::ReadOnly));
        const QByteArray head = wav.read(12);
        QCOMPARE(head.left(4), QByteArray("RIFF"));
        QCOMPARE(head.mid(8, 4), QByteArray("WAVE"));
    }

    // espeak-ng speaks no slower than its slowest speed; the steps below it
    // are slowed down after synthesis, so each of them still lasts longer
    // than the one before, at the same pitch.
    void slowStepsKeepSlowing()
    {
        double previous = 0;
        std::optional<double> roughPitchAtFloor;
        for (int rate = -6; rate >= -12; --rate) {
            m_engine->setRate(rate);
            const QString path = m_dir->filePath(QStringLiteral("slow%1.wav").arg(rate));
            const auto job = m_engine->startExport(kChinese, path);
            QVERIFY2(job->wait(), qPrintable(job->errorString()));
            const auto file = inspect(path);
            QVERIFY2(file, qPrintable(path + QStringLiteral(" is no sound file sox can read")));
            QVERIFY2(file->seconds > previous,
                     qPrintable(QStringLiteral("rate %1 lasts %2 s, not more than %3 s")
                                    .arg(rate)
                                    .arg(file->seconds)
                                    .arg(previous)));
            previous = file->seconds;
            // sox's rough frequency counts zero crossings: slowing down by
            // stretching would lower it with the pitch.
            const auto pitch = roughFrequency(path);
            QVERIFY(pitch);
            if (rate == -7)
                roughPitchAtFloor = pitch;
            if (rate == -12)
                QVERIFY2(std::abs(*pitch / *roughPitchAtFloor - 1) < 0.1,
                         qPrintable(QStringLiteral("rough frequency %1 Hz at rate -12, %2 Hz at -7")
                                        .arg(*pitch)
                                        .arg(*roughPitchAtFloor)));
        }
    }

    void failedRenderLeavesNothing_data()
    {
        QTest::addColumn<QString>("target"); // relative to the test folder
        QTest::addColumn<QString>("reason"); // how the reason starts; %1 is the test folder
        QTest::newRow("missing folder") << QStringLiteral("missing/out.wav")
                                        << QStringLiteral("无法在文件夹 %1/missing 中新建文件：");
        QTest::newRow("folder in the way") << QStringLiteral("taken") << QStringLiteral("无法保存为 %1/taken：");
    }
    void failedRenderLeavesNothing()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("taken")));
        const QStringList before = entriesOf(m_dir->path());
        const auto job = m_engine->startExport(kChinese, m_dir->filePath(target));
        QVERIFY(!job->wait());
        // The window shows the reason under the path: plain words naming
        // what could not be done, the system's detail after the colon.
        QVERIFY2(job->errorString().startsWith(reason.arg(QFileInfo(m_dir->path()).absoluteFilePath())),
                 qPrintable(job->errorString()));
        QCOMPARE(entriesOf(m_dir->path()), before);
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("missing"))));
        QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("taken"))).isDir());
        QVERIFY(entriesOf(m_dir->filePath(QStringLiteral("taken"))).isEmpty());
    }

    // An existing file is only replaced once the new one is complete: a
    // cancelled render keeps it as it was.
    void cancelledRenderKeepsOldFile()
    {
        const QString path = m_dir->filePath(QStringLiteral("kept.wav"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        QString book;
        for (int i = 0; i < 400; ++i)
            book += kChinese;
        std::vector<double> shares;
        const bool ok = m_engine->startExport(book, path)->wait([&](double share) {
            shares.push_back(share);
            return share <= 0; // cancel once anything was rendered
        });
        QVERIFY(!ok);
        QVERIFY(!shares.empty());
        QCOMPARE(entriesOf(m_dir->path()), QStringList{QStringLiteral("kept.wav")});
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old content"));
    }

    // The job a progress window would run: it reports through its signals
    // while the caller's event loop keeps going.
    void jobReportsWhileEventLoopRuns()
    {
        QString book;
        for (int i = 0; i < 200; ++i)
            book += kChinese + QStringLiteral(" Hello world. ");
        const QString path = m_dir->filePath(QStringLiteral("job.wav"));
        auto job = m_engine->startExport(book, path);
        QSignalSpy progress(job.get(), &speech::ExportJob::progressChanged);
        QSignalSpy finished(job.get(), &speech::ExportJob::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(job->succeeded());
        QVERIFY(!progress.isEmpty());
        double last = 0;
        for (const auto &signal : progress) {
            QVERIFY(signal.at(0).toDouble() > last);
            last = signal.at(0).toDouble();
        }
        QCOMPARE(last, 1.0);
        QVERIFY(inspect(path));
    }

private:
    std::unique_ptr<speech::SpeechEngine> m_engine;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(EngineFilesTest)
#include "tst_engine_files.moc"
