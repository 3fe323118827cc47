// Rendering a Chinese text to WAV on every core, against espeak-ng's own
// `espeak-ng -w` on the same text and against the engine rendering on its
// one worker, all in this run. Targets: at least 1.7 times as fast as
// espeak-ng on 2 cores; at most the text + 64 MB in the program and 64 MB
// in each render process.
//   bench_render_every_core [megabytes of UTF-8, default 1]
#include "bench_timing.h"
#include "mandarin/front_end.h"
#include "process_memory.h"
#include "speech/espeak/espeak_engine.h"
#include "speech/render_job.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/resource.h>

namespace {

// Sentences as a novel has them, with a heading now and then.
const QStringList kSentences = {
    QStringLiteral("第一章 夜色渐深"),
    QStringLiteral("他翻开那本旧书，轻声读了起来。"),
    QStringLiteral("我们去银行取钱了，行长说这个地方不太方便。"),
    QStringLiteral("他长得很高，还没还钱，就觉得有点不好意思。"),
    QStringLiteral("一个人走在路上，看一看两边的东西，心里很快乐。"),
    QStringLiteral("音乐会结束以后，大家一起回家睡觉。"),
    QStringLiteral("窗外下起了小雨，远处传来几声狗叫，屋里却安静得出奇。"),
};

QString chineseText(double megabytes)
{
    QString text;
    qsizetype bytes = 0;
    for (int i = 0; bytes < megabytes * 1024 * 1024; ++i) {
        const QString &sentence = kSentences[i % kSentences.size()];
        text += sentence;
        text += i % kSentences.size() == 0 ? QStringLiteral("\n") : QString();
        bytes += sentence.toUtf8().size();
    }
    return text;
}

double secondsOf(const std::function<bool()> &work)
{
    QElapsedTimer clock;
    clock.start();
    if (!work()) {
        std::fprintf(stderr, "failed\n");
        std::exit(1);
    }
    return clock.nsecsElapsed() / 1e9;
}

bool renderWith(const speech::EspeakBackend &backend, const QString &text, const QString &path)
{
    const auto engine = backend.makeEngine();
    const auto voices = engine->voices();
    const auto mandarin = std::find_if(voices.begin(), voices.end(),
                                       [](const speech::Voice &v) { return v.name == QStringLiteral("普通话"); });
    if (mandarin == voices.end() || !engine->selectVoice(*mandarin))
        return false;
    const auto job = engine->startRender(text, path);
    const bool ok = job->wait();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(job->errorString()));
    return ok;
}

double mb(long long bytes) { return bytes / 1048576.0; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const QString renderProcess = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/nuoou-render");
    QTemporaryDir dir;
    const QString text = chineseText(megabytes);
    const QString textFile = dir.filePath(QStringLiteral("book.txt"));
    {
        QFile file(textFile);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(text.toUtf8());
    }
    const long long textBytes = text.size() * qsizetype(sizeof(QChar));
    // What the engine gives espeak-ng for the text: espeak-ng on the same
    // speech, not on its own reading of the characters.
    const QString pinyinFile = dir.filePath(QStringLiteral("pinyin.txt"));
    {
        QFile file(pinyinFile);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        mandarin::MandarinFrontEnd frontEnd;
        for (const QString &line : text.split(QLatin1Char('\n')))
            file.write(frontEnd.read(line).spoken.toUtf8() + '\n');
    }

    // On every core first: the render processes' peak is read before
    // espeak-ng's own process counts among this one's children.
    resetPeak();
    const long long before = residentBytes();
    rusage selfBefore{};
    getrusage(RUSAGE_SELF, &selfBefore);
    const double everyCore = secondsOf([&] {
        return renderWith(speech::EspeakBackend({}, {}, renderProcess), text, dir.filePath(QStringLiteral("all.wav")));
    });
    const long long programPeak = peakResidentBytes() - before;
    rusage selfAfter{};
    getrusage(RUSAGE_SELF, &selfAfter);
    const auto cpuSeconds = [](const rusage &r) {
        return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    const double programCpu = cpuSeconds(selfAfter) - cpuSeconds(selfBefore);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const long long renderProcessPeak = children.ru_maxrss * 1024LL;

    const double oneWorker = secondsOf(
        [&] { return renderWith(speech::EspeakBackend(), text, dir.filePath(QStringLiteral("one.wav"))); });
    const auto espeakOn = [&](const QString &file) {
        return secondsOf([&] {
            return QProcess::execute(QStringLiteral("espeak-ng"),
                                     {QStringLiteral("-v"), QStringLiteral("cmn-latn-pinyin"), QStringLiteral("-w"),
                                      dir.filePath(QStringLiteral("espeak.wav")), QStringLiteral("-f"), file})
                == 0;
        });
    };
    const double espeak = espeakOn(textFile);
    const double espeakPinyin = espeakOn(pinyinFile);

    std::printf("%.2f MB of Chinese UTF-8 (%lld characters), %d cores, %s\n\n", megabytes,
                static_cast<long long>(text.size()), QThread::idealThreadCount(), qPrintable(renderProcess));
    std::printf("%-44s %10.1f s\n", "espeak-ng -w", espeak);
    std::printf("%-44s %10.1f s\n", "espeak-ng -w on the engine's pinyin", espeakPinyin);
    std::printf("%-44s %10.1f s\n", "the engine on its one worker", oneWorker);
    std::printf("%-44s %10.1f s\n", "the engine on every core", everyCore);
    std::printf("%-44s %10.1f s\n", "the program's own processor time meanwhile", programCpu);
    std::printf("%-44s %10.2f x   (target >= 1.7 on 2 cores: %s)\n", "every core against espeak-ng -w",
                espeak / everyCore, espeak / everyCore >= 1.7 ? "met" : "NOT met");
    std::printf("%-44s %10.2f x\n", "every core against espeak-ng -w on the pinyin", espeakPinyin / everyCore);
    std::printf("%-44s %10.2f x\n", "every core against the one worker", oneWorker / everyCore);
    std::printf("%-44s %10.1f MB (the text itself: %.1f MB)\n", "program's growth while rendering", mb(programPeak),
                mb(textBytes));
    reportAtMost("program's growth beyond the text", mb(programPeak - textBytes), "MB", 64);
    reportAtMost("largest render process", mb(renderProcessPeak), "MB", 64);
    return 0;
}
