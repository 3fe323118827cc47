// The program started and closed with the window manager's close request,
// again and again, on a display with a window manager: how long the window
// takes to go (its fade-out) and how long the process outlives it. A person
// reads a process that outlives its window by more than a second as a hang.
//   tests/e2e/with_window_manager build/bench/bench_start_and_close [ROUNDS]
#include "x11_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const std::string kTitle = "糯鸥语音朗读助手 1.0";
constexpr unsigned long kOpaque = 0xffffffffUL;

// A program directory of the benchmark's own, so that the settings it
// leaves are nobody else's.
QString copyProgram(const QTemporaryDir &into)
{
    const QDir from = QFileInfo(QStringLiteral(NUOOU_PROGRAM)).absoluteDir();
    for (const char *name : {"nuoou-reader", "nuoou-render", "zq47.dll"})
        QFile::copy(from.filePath(QLatin1String(name)), into.filePath(QLatin1String(name)));
    QDir(into.path()).mkdir(QStringLiteral("encounter"));
    return into.filePath(QStringLiteral("nuoou-reader"));
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::puts("bench_start_and_close: needs a display with a window manager "
                  "(tests/e2e/with_window_manager build/bench/bench_start_and_close)");
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const QTemporaryDir directory;
    const QString program = copyProgram(directory);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    std::vector<double> fades; // from the close request until the window went
    std::vector<double> after; // from then until the process ended
    int late = 0;              // ended more than a second after its window
    int hung = 0;              // not ended 15 s after
    for (int round = 0; round < rounds; ++round) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {});
        const auto window = x11::waitForWindow(kTitle, std::chrono::seconds(20));
        if (!window) {
            std::printf("round %d: no window\n", round + 1);
            return 1;
        }
        QElapsedTimer fadingIn;
        fadingIn.start();
        while (x11::opacity(*window).value_or(kOpaque) != kOpaque && fadingIn.elapsed() < 10000)
            QThread::msleep(10);

        QElapsedTimer clock;
        clock.start();
        x11::requestClose(*window);
        x11::waitUntilGone(*window, std::chrono::seconds(10));
        const double gone = clock.nsecsElapsed() / 1e9;
        const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(15000);
        const double end = clock.nsecsElapsed() / 1e9;
        if (!ended) {
            ++hung;
            process.kill();
            process.waitForFinished();
        }
        fades.push_back(gone);
        after.push_back(end - gone);
        late += ended && end - gone > 1.0;
    }
    std::printf("%d starts and closes\n", rounds);
    std::printf("%-44s %8.3f s median, %8.3f s at 90 %%, %8.3f s at most\n", "the window going (its fade-out)",
                percentile(fades, 0.5), percentile(fades, 0.9), percentile(fades, 1.0));
    std::printf("%-44s %8.3f s median, %8.3f s at 90 %%, %8.3f s at most\n", "the process after its window",
                percentile(after, 0.5), percentile(after, 0.9), percentile(after, 1.0));
    std::printf("%-44s %d of %d (target: none); not ended after 15 s: %d\n", "ended more than 1 s after its window",
                late, rounds, hung);
    return 0;
}
