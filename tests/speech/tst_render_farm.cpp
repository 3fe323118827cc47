// Rendering on several render processes: the samples are the same however
// many processes share the pieces, a process that dies or cannot start is
// reported with its reason, and no process is left once a render ends,
// whether it finished, failed or was stopped.
#include "speech/espeak/espeak_engine.h"
#include "speech/espeak/espeak_synthesizer.h"
#include "speech/espeak/render_farm.h"
#include "speech/espeak/render_records.h"
#include "speech/export_job.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <vector>

#include <sys/wait.h>

using speech::RenderFarm;
using speech::TextChunker;
using speech::TextPiece;

namespace {

const QString kRenderProcess = QStringLiteral(NUOOU_RENDER_PROCESS);
const QByteArray kMandarin = "sit/cmn-Latn-pinyin";
constexpr int kSpeechRate = 22050;

// A chapter's worth of sentences, Chinese with a little Latin.
const QString kText = QStringLiteral(
    "第一回　甄士隐梦幻识通灵。列位看官：你道此书从何而来？说起根由，虽近荒唐，细按则深有趣味。"
    "待在下将此来历注明，方使阅者了然不惑。Chapter one begins here. "
    "原来女娲氏炼石补天之时，于大荒山无稽崖练成高经十二丈、方经二十四丈顽石三万六千五百零一块。"
    "娲皇氏只用了三万六千五百块，只单单剩了一块未用，便弃在此山青埂峰下。");

std::vector<TextPiece> piecesOf(const QString &text, qsizetype min, qsizetype max)
{
    std::vector<TextPiece> pieces;
    for (TextChunker chunker(text, min, max); !chunker.atEnd();)
        pieces.push_back(chunker.next());
    return pieces;
}

// Whether this process has any child left, running or not yet reaped.
bool hasChildren() { return !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD); }

// How many render processes this process has started and not yet reaped.
int renderProcessesRunning()
{
    int count = 0;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …"
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> after = line.mid(close + 2).split(' ');
        if (line.contains("(nuoou-render)") && after.size() > 1 && after[1] == self.toLatin1())
            ++count;
    }
    return count;
}

struct Rendered {
    bool ok = false;
    std::vector<std::int16_t> samples;
    std::vector<qsizetype> doneAt; // each finished piece's end, in the order told
    QString error;
};

Rendered renderOn(const RenderFarm &farm, const QString &text, const std::vector<TextPiece> &pieces,
                  const RenderFarm::Stopped &stopped = {})
{
    Rendered r;
    r.ok = farm.render(
        text, pieces, {kMandarin, 0}, kSpeechRate,
        [&](const std::int16_t *samples, std::size_t count) {
            r.samples.insert(r.samples.end(), samples, samples + count);
            return true;
        },
        [&](const TextPiece &piece) { r.doneAt.push_back(piece.end); }, stopped, &r.error);
    return r;
}

} // namespace

class RenderFarmTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kRenderProcess), qPrintable(kRenderProcess));
        speech::EspeakSynthesizer synth;
        QString error;
        if (!synth.initialize(&error))
            QSKIP(qPrintable(error));
    }

    void samplesAreTheSameOnAnyNumberOfProcesses()
    {
        const std::vector<TextPiece> pieces = piecesOf(kText, 10, 40);
        QVERIFY(pieces.size() >= 6);
        const Rendered one = renderOn(RenderFarm(kRenderProcess, {}, {}, 1), kText, pieces);
        QVERIFY2(one.ok, qPrintable(one.error));
        QVERIFY(one.samples.size() > std::size_t(kSpeechRate)); // seconds of speech, not a stub
        std::vector<qsizetype> ends;
        for (const TextPiece &piece : pieces)
            ends.push_back(piece.end);
        QCOMPARE(one.doneAt, ends);

        for (const int lanes : {2, 3}) {
            const Rendered many = renderOn(RenderFarm(kRenderProcess, {}, {}, lanes), kText, pieces);
            QVERIFY2(many.ok, qPrintable(many.error));
            QCOMPARE(many.doneAt, ends);
            QCOMPARE(many.samples.size(), one.samples.size());
            QVERIFY2(many.samples == one.samples, qPrintable(QStringLiteral("%1 processes differ").arg(lanes)));
        }
        QVERIFY(!hasChildren());
    }

    // Every piece starts afresh: a piece sounds the same wherever it falls.
    void aPieceSoundsTheSameWhereverItFalls()
    {
        const QString sentence = QStringLiteral("你好，世界。");
        const QString twice = sentence + sentence;
        const std::vector<TextPiece> pieces{{0, sentence.size(), true}, {sentence.size(), twice.size(), true}};
        const Rendered r = renderOn(RenderFarm(kRenderProcess, {}, {}, 1), twice, pieces);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.samples.size() % 2, std::size_t(0));
        const auto half = r.samples.begin() + std::ptrdiff_t(r.samples.size() / 2);
        QVERIFY(std::equal(r.samples.begin(), half, half));
    }

    void aStoppedRenderEndsItsProcesses()
    {
        const std::vector<TextPiece> pieces = piecesOf(kText.repeated(4), 10, 40);
        int asked = 0;
        Rendered r;
        const RenderFarm farm(kRenderProcess, {}, {}, 2);
        r.ok = farm.render(
            kText.repeated(4), pieces, {kMandarin, 0}, kSpeechRate,
            [](const std::int16_t *, std::size_t) { return true; }, [&](const TextPiece &) { ++asked; },
            [&] { return asked >= 2; }, &r.error);
        QVERIFY(!r.ok);
        QVERIFY(asked < int(pieces.size()));
        QVERIFY(!hasChildren());
    }

    // Render processes that fail in different ways, each a small script in
    // place of nuoou-render.
    void aFailingProcessIsReported_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("reason");
        // 22050 as the process's first record, in the machine's byte order.
        const QString rate = QStringLiteral("printf '\\042\\126\\000\\000'\n");
        QTest::newRow("cannot start") << QStringLiteral("echo 没有这个声音 >&2\nexit 2\n")
                                      << QStringLiteral("没有这个声音");
        QTest::newRow("killed mid-piece")
            << rate + QStringLiteral("kill -9 $$\n") << QStringLiteral("进程被信号 9 终止");
        QTest::newRow("ends without a word")
            << rate + QStringLiteral("exit 0\n") << QStringLiteral("进程意外退出（0）");
        QTest::newRow("wrong sample rate")
            << QStringLiteral("printf '\\100\\037\\000\\000'\nsleep 5\n") << QStringLiteral("采样率不符（8000 Hz）");
        QTest::newRow("a piece that failed")
            << rate + QStringLiteral("printf '\\377\\377\\377\\377\\006\\000\\000\\000坏了'\nsleep 5\n")
            << QStringLiteral("坏了");
        // Lengths a render process never sends, which the program would
        // otherwise size its buffers by: 2^31 - 1 samples, a reason of 4 GB.
        QTest::newRow("a block past the bound") << rate + QStringLiteral("printf '\\377\\377\\377\\177'\nsleep 5\n")
                                                << QStringLiteral("一块声音过长（2147483647 个采样，最多 %1）")
                                                       .arg(speech::render_records::kBlockSamplesMax);
        QTest::newRow("a reason past the bound")
            << rate + QStringLiteral("printf '\\377\\377\\377\\377\\377\\377\\377\\377'\nsleep 5\n")
            << QStringLiteral("出错原因过长（4294967295 字节，最多 4096）");
        QTest::newRow("no such record") << rate + QStringLiteral("printf '\\376\\377\\377\\377'\nsleep 5\n")
                                        << QStringLiteral("看不懂的记录（-2）");
    }
    void aFailingProcessIsReported()
    {
        QFETCH(QString, script);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("render"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script.toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

        const Rendered r = renderOn(RenderFarm(path, {}, {}, 2), kText, piecesOf(kText, 10, 40));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        QVERIFY(!hasChildren());
    }

    void aMissingProcessCannotStart()
    {
        const RenderFarm farm(QStringLiteral("/nonexistent/nuoou-render"), {}, {});
        QVERIFY(!farm.available());
        const Rendered r = renderOn(farm, kText, piecesOf(kText, 10, 40));
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("无法启动")), qPrintable(r.error));
    }

    // Through the engine: renders on every core go side by side, each to a
    // whole file, and the same text gives the same file.
    void engineRendersGoSideBySide()
    {
        const speech::EspeakBackend backend({}, {}, kRenderProcess);
        const auto engine = backend.makeEngine();
        QVERIFY(engine->prepare());
        const int lanes = RenderFarm(kRenderProcess, {}, {}).lanes();
        QCOMPARE(engine->exportsAtOnce(), lanes);
        if (lanes < 2)
            QSKIP("one core: renders take turns");
        QTemporaryDir dir;
        const QString text = kText.repeated(6);
        const auto first = engine->startExport(text, dir.filePath(QStringLiteral("first.wav")));
        const auto second = engine->startExport(text, dir.filePath(QStringLiteral("second.wav")));
        // Each render has its own render processes: more than one render's
        // worth at a time means both were under way.
        int most = 0;
        while (!first->isFinished() || !second->isFinished()) {
            QTest::qWait(5);
            most = std::max(most, renderProcessesRunning());
        }
        const bool together = most > lanes;
        QVERIFY2(first->wait(), qPrintable(first->errorString()));
        QVERIFY2(second->wait(), qPrintable(second->errorString()));
        QVERIFY(together);
        QFile a(dir.filePath(QStringLiteral("first.wav")));
        QFile b(dir.filePath(QStringLiteral("second.wav")));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY(a.size() > 100000);
        QVERIFY(a.readAll() == b.readAll());
    }

    // Through the engine: a render whose process dies fails with the reason
    // and leaves no file.
    void anEngineRenderWhoseProcessDiesLeavesNothing()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("render"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '\\042\\126\\000\\000'\nkill -9 $$\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

        const speech::EspeakBackend backend({}, {}, script);
        const auto engine = backend.makeEngine();
        QVERIFY(engine->prepare());
        const QString wav = dir.filePath(QStringLiteral("out.wav"));
        const auto job = engine->startExport(kText, wav);
        QVERIFY(!job->wait());
        QVERIFY2(job->errorString().contains(QStringLiteral("进程被信号 9 终止")), qPrintable(job->errorString()));
        QVERIFY(!QFile::exists(wav));
    }
};

QTEST_GUILESS_MAIN(RenderFarmTest)
#include "tst_render_farm.moc"
