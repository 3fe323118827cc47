// How soon a pause is silent and a resume sounds again, as heard on the
// sink's monitor. Both figures include the monitor's own recording lag, the
// same for both; a pause or resume that falls into a gap between words
// counts the gap too, so the median of several is printed. Run it under
// scripts/sandbox.sh (or with a sound server).
#include "monitor_probe.h"
#include "started_engine.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const QString kText = QStringLiteral("今天天气很好，我们一起去公园散步，然后回家吃饭。").repeated(30);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double worst(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto engine = startedEngine();
    if (!engine)
        return 1;
    MonitorProbe probe;
    std::string error;
    const QByteArray sink = qgetenv("NUOOU_SINK");
    if (!probe.start(sink.isEmpty() ? std::string() : sink.toStdString() + ".monitor", &error)) {
        std::printf("no sound server to listen to (%s)\n", error.c_str());
        return 1;
    }
    std::printf("voice %s, rate 0\n\n", qPrintable(engine->voices().value(0).name));

    constexpr int kRuns = 9;
    std::vector<double> silentAfter;
    std::vector<double> soundAfter;
    probe.waitForSilence(300ms, 5s);
    engine->speak(kText);
    if (!probe.waitForSound(Clock::now() - 1s, 5s)) {
        std::printf("the speech is not heard on the monitor\n");
        return 1;
    }
    for (int i = 0; i < kRuns; ++i) {
        std::this_thread::sleep_for(700ms);
        const auto paused = Clock::now();
        engine->pause();
        std::this_thread::sleep_for(600ms);
        silentAfter.push_back(probe.lastSound(paused, Clock::now()));
        const auto resumed = Clock::now();
        engine->resume();
        if (const auto heard = probe.waitForSound(resumed, 3s))
            soundAfter.push_back(*heard);
    }
    engine->stop();

    std::printf("%-44s %10.1f ms (worst %.1f ms)   (target <= 100 ms)\n", "Pause to silence on the monitor, median",
                median(silentAfter) * 1000, worst(silentAfter) * 1000);
    std::printf("%-44s %10.1f ms (worst %.1f ms)   (target <= 100 ms)\n", "Resume to sound on the monitor, median",
                median(soundAfter) * 1000, worst(soundAfter) * 1000);
    std::printf("%-44s %10d of %d\n", "Resumes heard", int(soundAfter.size()), kRuns);
    return 0;
}
