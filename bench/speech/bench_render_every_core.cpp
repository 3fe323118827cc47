// Rendering a Chinese text to WAV on every core, against espeak-ng's own
// `espeak-ng -w` on the same text, against as many espeak-ng processes as
// there are cores on as many parts of it at once (the most the machine
// gives), and against the engine rendering on its one worker, all in this
// run. Targets: at least 1.7 times as fast as espeak-ng on 2 cores, and at
// least 95 % of the processes on parts; at most the text + 64 MB in the
// program and 64 MB in each render process.
// The render on every core and the processes on parts take turns, a few
// rounds, and each keeps its best: a shared machine slows one run or
// another, rarely all.
//   bench_render_every_core [megabytes of UTF-8, default 1] [rounds, default 3]
#include "bench_timing.h"
#include "mandarin/front_end.h"
#include "process_memory.h"
#include "speech/espeak/espeak_engine.h"
#include "speech/export_job.h"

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
#include <memory>
#include <vector>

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
    const auto job = engine->startExport(text, path);
    const bool ok = job->wait();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(job->errorString()));
    return ok;
}

double mb(long long bytes) { return bytes / 1048576.0; }

double cpuSeconds(const rusage &r)
{
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Processor time of this process (RUSAGE_SELF) or of its ended children.
double cpuSecondsOf(int who)
{
    rusage r{};
    getrusage(who, &r);
    return cpuSeconds(r);
}

// Cuts `lines` into `parts` files of about the same length, at line ends.
QStringList writeParts(const QStringList &lines, int parts, const QString &stem)
{
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size();
    QStringList files;
    qsizetype written = 0;
    int line = 0;
    for (int part = 0; part < parts; ++part) {
        files << stem + QString::number(part) + QStringLiteral(".txt");
        QFile file(files.back());
        if (!file.open(QIODevice::WriteOnly))
            std::exit(1);
        const qsizetype until = total * (part + 1) / parts;
        for (; line < lines.size() && (written < until || part == parts - 1); ++line) {
            file.write(lines[line].toUtf8() + '\n');
            written += lines[line].size();
        }
    }
    return files;
}

QStringList espeakArguments(const QString &textFile, const QString &wavFile)
{
    return {QStringLiteral("-v"), QStringLiteral("cmn-latn-pinyin"),
            QStringLiteral("-w"), wavFile,
            QStringLiteral("-f"), textFile};
}

// espeak-ng on each of `files` at once, each in a process of its own.
bool espeakAtOnce(const QStringList &files, const QString &dir)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < files.size(); ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(QStringLiteral("espeak-ng"),
                                espeakArguments(files[i], dir + QStringLiteral("/part%1.wav").arg(i)));
    }
    bool ok = true;
    for (const auto &process : processes)
        ok = process->waitForFinished(-1) && process->exitCode() == 0 && ok;
    return ok;
}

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
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList pinyinLines;
    {
        QFile file(pinyinFile);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        mandarin::MandarinFrontEnd frontEnd;
        for (const QString &line : lines) {
            pinyinLines << frontEnd.read(line).spoken;
            file.write(pinyinLines.back().toUtf8() + '\n');
        }
    }
    const int cores = QThread::idealThreadCount();

    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QStringList textParts = writeParts(lines, cores, dir.filePath(QStringLiteral("text-part-")));
    const QStringList pinyinParts = writeParts(pinyinLines, cores, dir.filePath(QStringLiteral("pinyin-part-")));

    // On every core first: the render processes' peak is read before
    // espeak-ng's own process counts among this one's children.
    resetPeak();
    const long long before = residentBytes();
    double everyCore = 1e9, renderCpu = 0, programCpu = 0;
    double espeakParts = 1e9, espeakPinyinParts = 1e9, partsCpu = 0;
    long long programPeak = 0, renderProcessPeak = 0;
    for (int round = 0; round < rounds; ++round) {
        const double programCpuBefore = cpuSecondsOf(RUSAGE_SELF);
        const double renderCpuBefore = cpuSecondsOf(RUSAGE_CHILDREN);
        const double seconds = secondsOf([&] {
            return renderWith(speech::EspeakBackend({}, {}, renderProcess), text,
                              dir.filePath(QStringLiteral("all.wav")));
        });
        if (seconds < everyCore) {
            everyCore = seconds;
            programCpu = cpuSecondsOf(RUSAGE_SELF) - programCpuBefore;
            renderCpu = cpuSecondsOf(RUSAGE_CHILDREN) - renderCpuBefore;
        }
        if (round == 0) {
            programPeak = peakResidentBytes() - before;
            rusage children{};
            getrusage(RUSAGE_CHILDREN, &children);
            renderProcessPeak = children.ru_maxrss * 1024LL;
        }
        const double partsCpuBefore = cpuSecondsOf(RUSAGE_CHILDREN);
        espeakParts = std::min(espeakParts, secondsOf([&] { return espeakAtOnce(textParts, dir.path()); }));
        espeakPinyinParts = std::min(espeakPinyinParts,
                                     secondsOf([&] { return espeakAtOnce(pinyinParts, dir.path()); }));
        partsCpu = cpuSecondsOf(RUSAGE_CHILDREN) - partsCpuBefore;
    }

    const double oneWorker = secondsOf(
        [&] { return renderWith(speech::EspeakBackend(), text, dir.filePath(QStringLiteral("one.wav"))); });
    const auto espeakOn = [&](const QString &file) {
        return secondsOf([&] {
            return QProcess::execute(QStringLiteral("espeak-ng"),
                                     espeakArguments(file, dir.filePath(QStringLiteral("espeak.wav"))))
                == 0;
        });
    };
    const double espeak = espeakOn(textFile);
    const double espeakPinyin = espeakOn(pinyinFile);

    std::printf("%.2f MB of Chinese UTF-8 (%lld characters), %d cores, best of %d rounds, %s\n\n", megabytes,
                static_cast<long long>(text.size()), cores, rounds, qPrintable(renderProcess));
    std::printf("%-44s %10.1f s\n", "espeak-ng -w", espeak);
    std::printf("%-44s %10.1f s\n", "espeak-ng -w on the engine's pinyin", espeakPinyin);
    std::printf("%-44s %10.1f s\n", "espeak-ng -w on parts, one per core", espeakParts);
    std::printf("%-44s %10.1f s\n", "the same on the pinyin's parts", espeakPinyinParts);
    std::printf("%-44s %10.1f s\n", "  their processor time, both (last round)", partsCpu);
    std::printf("%-44s %10.1f s\n", "the engine on its one worker", oneWorker);
    std::printf("%-44s %10.1f s\n", "the engine on every core", everyCore);
    std::printf("%-44s %10.1f s\n", "  the render processes' processor time", renderCpu);
    std::printf("%-44s %10.1f s\n", "  the program's own processor time", programCpu);
    std::printf("%-44s %10.1f s\n", "  the cores left idle", cores * everyCore - renderCpu - programCpu);
    std::printf("%-44s %10.2f x   (target >= 1.7 on 2 cores: %s)\n", "every core against espeak-ng -w",
                espeak / everyCore, espeak / everyCore >= 1.7 ? "met" : "NOT met");
    std::printf("%-44s %10.2f x\n", "every core against espeak-ng -w on the pinyin", espeakPinyin / everyCore);
    std::printf("%-44s %10.0f %%   (target >= 95 %%: %s)\n", "every core against espeak-ng on parts",
                100 * espeakParts / everyCore, espeakParts / everyCore >= 0.95 ? "met" : "NOT met");
    std::printf("%-44s %10.0f %%   (target >= 95 %%: %s)\n", "every core against the same on the pinyin",
                100 * espeakPinyinParts / everyCore, espeakPinyinParts / everyCore >= 0.95 ? "met" : "NOT met");
    std::printf("%-44s %10.2f x\n", "every core against the one worker", oneWorker / everyCore);
    std::printf("%-44s %10.1f MB (the text itself: %.1f MB)\n", "program's growth while rendering", mb(programPeak),
                mb(textBytes));
    reportAtMost("program's growth beyond the text", mb(programPeak - textBytes), "MB", 64);
    reportAtMost("largest render process", mb(renderProcessPeak), "MB", 64);
    return 0;
}
