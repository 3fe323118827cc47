// The program started and closed with the window manager's close request,
// again and again, on a display with a window manager: how long its window
// takes to come with a sound server that answers and with one that is
// stopped (the sandbox's own, by SIGSTOP), how long it takes to go (its
// fade-out), and how long the process outlives it. A person reads a process
// that outlives its window by more than a second as a hang.
//   tests/e2e/with_window_manager build/bench/bench_start_and_close [ROUNDS]
#include "x11_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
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

    // The sandbox's sound server, to stop for some of the starts.
    QFile pidFile(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/pid"));
    const pid_t server = pidFile.open(QIODevice::ReadOnly) ? pid_t(pidFile.readAll().trimmed().toLong()) : 0;

    std::vector<double> shown;        // from the start until the window is on the screen
    std::vector<double> shownStopped; // the same with the sound server stopped
    std::vector<double> fades;        // from the close request until the window went
    std::vector<double> after;        // from then until the process ended
    int late = 0;                     // ended more than a second after its window
    int hung = 0;                     // not ended 15 s after
    for (int round = 0; round < rounds; ++round) {
        // Every fifth start with the server stopped, when there is one to stop.
        const bool stopped = server > 0 && round % 5 == 4;
        if (stopped)
            ::kill(server, SIGSTOP);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer starting;
        starting.start();
        process.start(program, {});
        const auto window = x11::waitForWindow(kTitle, std::chrono::seconds(60));
        (stopped ? shownStopped : shown).push_back(starting.nsecsElapsed() / 1e9);
        if (stopped)
            ::kill(server, SIGCONT);
        if (!window) {
            std::printf("round %d: no window\n", round + 1);
            return 1;
        }
        if (stopped) { // it says it cannot reach the volume, and waits for an answer: not a close to measure
            process.kill();
            process.waitForFinished();
            continue;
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
    std::printf("%-44s %8.3f s median, %8.3f s at most\n", "the window shown, sound server answering",
                percentile(shown, 0.5), percentile(shown, 1.0));
    if (!shownStopped.empty())
        std::printf("%-44s %8.3f s median, %8.3f s at most (%.2f x answering)\n",
                    "the window shown, sound server stopped", percentile(shownStopped, 0.5),
                    percentile(shownStopped, 1.0),
                    percentile(shownStopped, 0.5) / std::max(1e-9, percentile(shown, 0.5)));
    else
        std::puts("no sound server of the sandbox's own to stop: the start with a stopped server is not measured");
    std::printf("%zu starts and closes with the sound server answering\n", fades.size());
    std::printf("%-44s %8.3f s median, %8.3f s at 90 %%, %8.3f s at most\n", "the window going (its fade-out)",
                percentile(fades, 0.5), percentile(fades, 0.9), percentile(fades, 1.0));
    std::printf("%-44s %8.3f s median, %8.3f s at 90 %%, %8.3f s at most\n", "the process after its window",
                percentile(after, 0.5), percentile(after, 0.9), percentile(after, 1.0));
    std::printf("%-44s %d of %d (target: none); not ended after 15 s: %d\n", "ended more than 1 s after its window",
                late, int(fades.size()), hung);
    return 0;
}
