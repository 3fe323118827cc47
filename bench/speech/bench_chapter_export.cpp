// A book's chapters exported as Opus, one file each: one chapter at a time
// against as many at once as the engine does best (as the window exports
// them), in the same run. Encoding Opus costs more than synthesising the
// speech, so chapters side by side is what puts every core to work.
//   bench_chapter_export [chapters, default 8]
#include "speech/espeak/espeak_engine.h"
#include "speech/export_job.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A chapter of a few minutes of speech.
QString chapter(int number)
{
    return QStringLiteral("第%1章 夜色\n").arg(number)
        + QStringLiteral("他翻开那本旧书，轻声读了起来。窗外下起了小雨，远处传来几声狗叫，屋里却安静得出奇。\n")
              .repeated(40);
}

double exportSeconds(speech::SpeechEngine &engine, int chapters, bool sideBySide, const QString &folder)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<speech::ExportJob>> jobs;
    for (int i = 0; i < chapters; ++i) {
        jobs.push_back(engine.startExport(chapter(i + 1), QStringLiteral("%1/%2.opus").arg(folder).arg(i + 1)));
        if (!sideBySide && !jobs.back()->wait())
            std::exit(1);
    }
    for (const auto &job : jobs) {
        if (!job->wait()) {
            std::fprintf(stderr, "%s\n", qPrintable(job->errorString()));
            std::exit(1);
        }
    }
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int chapters = argc > 1 ? std::atoi(argv[1]) : 8;
    const speech::EspeakBackend backend(
        {}, {}, QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/nuoou-render"));
    const auto engine = backend.makeEngine();
    if (!engine->prepare())
        return 1;
    QTemporaryDir one, many;
    const double oneAtATime = exportSeconds(*engine, chapters, false, one.path());
    const double sideBySide = exportSeconds(*engine, chapters, true, many.path());
    std::printf("%d chapters of %lld characters as Opus, %d cores, %d renders at once\n\n", chapters,
                static_cast<long long>(chapter(1).size()), QThread::idealThreadCount(), engine->exportsAtOnce());
    std::printf("%-44s %10.1f s\n", "one chapter at a time", oneAtATime);
    std::printf("%-44s %10.1f s\n", "as many at once as the engine does", sideBySide);
    std::printf("%-44s %10.2f x\n", "side by side against one at a time", oneAtATime / sideBySide);
    return 0;
}
