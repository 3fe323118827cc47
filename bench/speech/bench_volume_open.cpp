// How long opening the system volume keeps the window waiting, as a share
// of the 100 ms it may take: against the sound server in the environment
// (run it under scripts/sandbox.sh), and against a server that takes the
// connection and never answers. Each figure is the longest of its rounds,
// since the bound holds for every call; the median stands beside it.
#include "speech/espeak/espeak_engine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr double kBoundMs = 100;
constexpr int kRounds = 20;

// A socket that is listened on and never read: the system completes the
// client's connection from its queue, so to the client it is a server that
// took the call and says nothing, as a hung one does.
class SilentServer {
public:
    SilentServer()
    {
        const QByteArray path = m_dir.filePath(QStringLiteral("native")).toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (!m_dir.isValid() || path.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, path.constData(), path.size());
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) < 0
            || ::listen(m_fd, 128) < 0) {
            close();
            return;
        }
        m_address = "unix:" + path;
    }
    ~SilentServer() { close(); }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    // Empty when it could not be set up.
    QByteArray address() const { return m_address; }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QTemporaryDir m_dir{QStringLiteral("/tmp/vol-XXXXXX")}; // socket paths are short
    int m_fd = -1;
    QByteArray m_address;
};

struct Figures {
    std::vector<double> ms;
    int succeeded = 0;

    void add(double value, bool ok)
    {
        ms.push_back(value);
        succeeded += ok ? 1 : 0;
    }
    double longest() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
};

double msSince(const QElapsedTimer &clock) { return clock.nsecsElapsed() / 1e6; }

// The window's side of one open() after another: making the volume, its
// first open(), and a second open() right after; and the first open() of a
// volume made a while before, as the window makes it while it is built.
struct Rounds {
    Figures made;
    Figures first;
    Figures second;
    Figures firstLater;
};

constexpr unsigned long kWindowBuiltMs = 50;

Rounds measure()
{
    const speech::EspeakBackend espeak;
    Rounds r;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        const auto volume = espeak.makeVolume();
        r.made.add(msSince(clock), true);
        clock.restart();
        const bool first = volume->open();
        r.first.add(msSince(clock), first);
        clock.restart();
        const bool second = volume->open();
        r.second.add(msSince(clock), second);

        const auto early = espeak.makeVolume();
        QThread::msleep(kWindowBuiltMs);
        clock.restart();
        const bool later = early->open();
        r.firstLater.add(msSince(clock), later);
    }
    return r;
}

// True when the longest stays within the bound.
bool report(const char *what, const Figures &f, bool meantToOpen)
{
    const double longest = f.longest();
    const bool met = longest <= kBoundMs;
    std::printf("%-44s %9.3f ms %9.3f ms %9.3f %8d/%d   %s\n", what, longest, f.median(), longest / kBoundMs,
                meantToOpen ? f.succeeded : int(f.ms.size()) - f.succeeded, int(f.ms.size()), met ? "met" : "NOT met");
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%-44s %12s %12s %9s %10s\n", "", "longest", "median", "/ 100 ms", "as meant");

    bool met = true;
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER")) {
        std::printf("PULSE_SERVER is not set: the server in the environment is whatever libpulse finds\n");
    }
    const Rounds real = measure();
    if (real.first.succeeded == 0) {
        std::printf("no sound server answers: the reachable figures are left out\n");
    } else {
        std::printf("sound server in the environment (opens):\n");
        met = report("  volume made", real.made, true) && met;
        met = report("  first open()", real.first, true) && met;
        met = report("  open() again, already open", real.second, true) && met;
        met = report("  first open(), volume made 50 ms before", real.firstLater, true) && met;
    }

    const SilentServer silent;
    if (silent.address().isEmpty()) {
        std::printf("no socket for the silent server: its figures are left out\n");
        return 1;
    }
    const QByteArray was = qgetenv("PULSE_SERVER");
    const bool wasSet = qEnvironmentVariableIsSet("PULSE_SERVER");
    qputenv("PULSE_SERVER", silent.address());
    const Rounds hung = measure();
    if (wasSet)
        qputenv("PULSE_SERVER", was);
    else
        qunsetenv("PULSE_SERVER");
    std::printf("server that takes the call and never answers (fails):\n");
    met = report("  volume made", hung.made, true) && met;
    met = report("  first open()", hung.first, false) && met;
    met = report("  open() again, attempt still on its way", hung.second, false) && met;
    met = report("  first open(), volume made 50 ms before", hung.firstLater, false) && met;

    std::printf("\nopen() answers within %g ms, reachable or not: %s\n", kBoundMs, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
