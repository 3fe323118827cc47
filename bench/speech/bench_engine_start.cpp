// How long the engine takes to start (made and prepared, espeak-ng set up)
// with a sound server that answers, and with one that is stopped (SIGSTOP):
// it takes connections and answers none. Each start runs in a process of its
// own, since espeak-ng is set up once per process. The stopped server's
// figure is given as a ratio against the live one measured in the same run.
#include "speech/espeak/espeak_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 5;

// The child: starts the engine and prints the milliseconds it took.
int startOnce()
{
    QElapsedTimer clock;
    clock.start();
    auto engine = speech::EspeakBackend().makeEngine();
    const bool prepared = engine->prepare();
    std::printf("%.3f %d\n", clock.nsecsElapsed() / 1e6, prepared ? 1 : 0);
    return 0;
}

// The median start over the rounds, or -1 when a start failed.
double medianStart(const QString &self, const QString &server)
{
    std::vector<double> ms;
    for (int i = 0; i < kRounds; ++i) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server);
        child.setProcessEnvironment(env);
        child.start(self, {QStringLiteral("--child")});
        if (!child.waitForFinished(120000))
            return -1;
        double value = 0;
        int prepared = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %d", &value, &prepared) != 2 || !prepared)
            return -1;
        ms.push_back(value);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return startOnce();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(QStringLiteral("/tmp/start-XXXXXX")); // socket paths are short
    const QString socket = dir.filePath(QStringLiteral("native"));
    QDir(dir.path()).mkpath(QStringLiteral("run"));
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    server.setProcessEnvironment(env);
    server.start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                  QStringLiteral("--load=module-null-sink"),
                  QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket)});
    if (!server.waitForStarted(5000)) {
        std::printf("no PulseAudio server of our own starts\n");
        return 1;
    }
    for (int i = 0; i < 50 && !QFile::exists(socket); ++i)
        QThread::msleep(100);
    const QString address = QStringLiteral("unix:") + socket;
    const QString self = QCoreApplication::applicationFilePath();

    const double live = medianStart(self, address);
    ::kill(pid_t(server.processId()), SIGSTOP);
    const double hung = medianStart(self, address);
    ::kill(pid_t(server.processId()), SIGCONT);
    server.kill();
    server.waitForFinished(5000);

    std::printf("engine start, median of %d     ms\n", kRounds);
    std::printf("  server answers              %9.1f\n", live);
    std::printf("  server stopped (SIGSTOP)    %9.1f   %.2f x the live one\n", hung, live > 0 ? hung / live : 0.0);
    return live < 0 || hung < 0 ? 1 : 0;
}
