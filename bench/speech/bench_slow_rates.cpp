// How long one sentence lasts, rendered to WAV, at each of the slow speed
// steps −6 … −12, and whether every step is slower than the one before. Below
// espeak-ng's slowest speed the samples are slowed down after synthesis; the
// ratio column shows how close each step comes to the scale's factor.
#include "speech/espeak/espeak_engine.h"
#include "started_engine.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

const QString kSentence = QStringLiteral("今天天气很好，我们一起去公园散步，然后回家吃饭。");

std::optional<double> secondsOf(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    sf_close(file);
    return info.samplerate > 0 ? std::optional<double>(double(info.frames) / info.samplerate) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const auto engine = startedEngine();
    if (!engine)
        return 1;
    std::printf("voice %s, one sentence of %lld characters\n\n", qPrintable(engine->voices().value(0).name),
                static_cast<long long>(kSentence.size()));
    std::printf("%6s %12s %22s\n", "rate", "seconds", "ratio to the step above");
    const double factor = std::pow(3.0, 0.1);
    double previous = 0;
    bool rising = true;
    for (int rate = -6; rate >= -12; --rate) {
        engine->setRate(rate);
        const QString path = dir.filePath(QStringLiteral("rate%1.wav").arg(rate));
        const auto job = engine->startExport(kSentence, path);
        const auto seconds = job->wait() ? secondsOf(path) : std::nullopt;
        if (!seconds) {
            std::printf("%6d   rendering failed: %s\n", rate, qPrintable(job->errorString()));
            return 1;
        }
        if (previous > 0) {
            std::printf("%6d %12.3f %22.3f\n", rate, *seconds, *seconds / previous);
            rising = rising && *seconds > previous;
        } else {
            std::printf("%6d %12.3f %22s\n", rate, *seconds, "");
        }
        previous = *seconds;
    }
    std::printf(
        "\nDuration strictly rising from -6 to -12: %s   (target yes; each step ideally %.3f times the one above)\n",
        rising ? "yes" : "no", factor);
    return rising ? 0 : 1;
}
