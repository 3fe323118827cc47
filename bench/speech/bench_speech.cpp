// How quickly speech starts, how much memory a whole book costs, and how
// fast rendering to a file is next to espeak-ng's own `-w`, on this machine.
// Run it under scripts/sandbox.sh (or with a sound server) to get the
// first-sound figures.
#include "monitor_probe.h"
#include "process_memory.h"
#include "speech/espeak/espeak_engine.h"
#include "started_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const QString kShort = QStringLiteral("今天天气很好，你好。"); // ten characters
const QString kSentence = QStringLiteral("今天天气很好，我们一起去公园散步，然后回家吃饭。Reading aloud helps. ");

// Repeats kSentence until the text's UTF-8 size reaches utf8Bytes. Each copy adds exactly per
// UTF-8 bytes, so the number of whole sentences times per gives that size without re-encoding; the
// result overshoots by less than one sentence.
QString book(qsizetype utf8Bytes)
{
    QString text;
    const qsizetype per = kSentence.toUtf8().size();
    // Room for one sentence past the whole count, which the last loop step can add.
    text.reserve(kSentence.size() * (utf8Bytes / per + 1));
    while (text.size() / kSentence.size() * per < utf8Bytes)
        text += kSentence;
    return text;
}

double mb(long long bytes) { return double(bytes) / (1024.0 * 1024.0); }

void figure(const char *what, const QString &value, const char *target)
{
    std::printf("%-58s %14s   (target %s)\n", what, qPrintable(value), target);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this takes the upper middle, so {1, 2, 3, 4} gives 3; an empty list gives
    // 0.
    return v.empty() ? 0 : v[v.size() / 2];
}

// Seconds from speak() to the first loud 10 ms on the monitor, median of
// `runs`.
std::optional<double> firstSound(speech::SpeechEngine &engine, MonitorProbe &probe, const QString &text, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // Lets the previous run's sound die down first, so its tail is not read as this run's
        // first sound.
        probe.waitForSilence(300ms, 5s);
        const auto t0 = Clock::now();
        engine.speak(text);
        const auto heard = probe.waitForSound(t0, 5s);
        engine.stop();
        // One unheard run gives no figure at all, rather than a median of the runs that were
        // heard.
        if (!heard)
            return std::nullopt;
        times.push_back(*heard);
    }
    return median(times);
}

// Seconds espeak-ng itself takes to write `textFile` as WAV.
std::optional<double> espeakWrites(const QString &textFile, const QString &wav)
{
    QElapsedTimer timer;
    // The timer starts before the process does, so espeak-ng's own start-up counts toward its
    // time.
    timer.start();
    QProcess p;
    p.start(QStringLiteral("espeak-ng"),
            {QStringLiteral("-v"), QStringLiteral("cmn-latn-pinyin"), QStringLiteral("-s"), QStringLiteral("175"),
             QStringLiteral("-w"), wav, QStringLiteral("-f"), textFile});
    // Waits up to ten minutes; a timeout or a nonzero exit gives no figure.
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return std::nullopt;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const auto engine = startedEngine();
    if (!engine)
        return 1;
    // value(0) gives an empty name instead of failing when the engine lists no voices.
    std::printf("voice %s, rate 0\n\n", qPrintable(engine->voices().value(0).name));

    MonitorProbe probe;
    std::string error;
    const QByteArray sink = qgetenv("NUOOU_SINK");
    // A set variable names a sink, and its monitor source is that name plus .monitor; when it is
    // unset, the probe takes the default monitor.
    const bool listening = probe.start(sink.isEmpty() ? std::string() : sink.toStdString() + ".monitor", &error);
    if (!listening)
        std::printf("no sound server to listen to (%s): first-sound figures left out\n", error.c_str());

    // The first speak connects to the server; time the ones after it.
    engine->speak(kShort);
    std::this_thread::sleep_for(500ms);
    engine->stop();

    if (listening) {
        const auto t = firstSound(*engine, probe, kShort, 5);
        figure("Speak to first sound, 10 characters",
               t ? QStringLiteral("%1 s").arg(*t, 0, 'f', 3) : QStringLiteral("not heard"), "<= 0.3 s");
    }

    const long long before = residentBytes();
    QString text = book(10 * 1024 * 1024);
    // QString holds UTF-16, two bytes per QChar; this is taken off the peaks below so they show
    // only what speaking adds.
    const long long textBytes = text.size() * qsizetype(sizeof(QChar));
    std::printf("10 MB text: %lld characters, %.1f MB in memory\n", (long long)text.size(), mb(textBytes));

    // Without a reset the peak is the whole run's, and the label below says so.
    const bool peakResets = resetPeak();
    probe.waitForSilence(300ms, 5s);
    const auto t0 = Clock::now();
    engine->speak(text);
    // Only how long speak() holds the caller, not how long speech lasts.
    const double returned = std::chrono::duration<double>(Clock::now() - t0).count();
    figure("Speak returns, 10 MB text", QStringLiteral("%1 ms").arg(returned * 1000, 0, 'f', 2), "<= 50 ms");
    if (listening) {
        const auto heard = probe.waitForSound(t0, 5s);
        figure("Speak to first sound, 10 MB text",
               heard ? QStringLiteral("%1 s").arg(*heard, 0, 'f', 3) : QStringLiteral("not heard"), "<= 0.3 s");
    }
    // Speech runs for 5 s so the peak read next covers a stretch of speaking.
    std::this_thread::sleep_for(5s);
    engine->stop();
    const long long speakingPeak = peakResidentBytes();
    figure(peakResets ? "Peak memory over the text while speaking it (5 s)" : "Peak memory over the text (whole run)",
           QStringLiteral("%1 MB").arg(mb(speakingPeak - before - textBytes), 0, 'f', 1), "<= 64 MB");

    // A whole 10 MB book renders for hours of audio; render for a while,
    // which shows whether memory grows with it, then cancel.
    resetPeak();
    double share = 0;
    const auto renderStart = Clock::now();
    // The callback keeps the latest share of the export done, from 0 to 1, and answers false once
    // 15 s have passed, which ends the render.
    engine->startExport(text, dir.filePath(QStringLiteral("book.wav")))->wait([&](double s) {
        share = s;
        return Clock::now() - renderStart < 15s;
    });
    const long long renderingPeak = peakResidentBytes();
    figure(QStringLiteral("Peak memory over the text while rendering it (%1 % in 15 s)")
               .arg(share * 100, 0, 'f', 1)
               .toUtf8()
               .constData(),
           QStringLiteral("%1 MB").arg(mb(renderingPeak - before - textBytes), 0, 'f', 1), "<= 64 MB");
    // Frees the book's memory before the speed runs.
    text.clear();
    text.squeeze();

    // Render speed next to `espeak-ng -w`, same voice, rate and text.
    const QString sample = book(50 * 1024);
    const QString textFile = dir.filePath(QStringLiteral("sample.txt"));
    {
        // Written as UTF-8 so espeak-ng reads the same text the engine renders.
        QFile f(textFile);
        f.open(QIODevice::WriteOnly);
        f.write(sample.toUtf8());
    }
    std::vector<double> ours, theirs;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        const auto job = engine->startExport(sample, dir.filePath(QStringLiteral("ours.wav")));
        if (!job->wait()) {
            std::printf("rendering failed: %s\n", qPrintable(job->errorString()));
            return 1;
        }
        ours.push_back(timer.nsecsElapsed() / 1e9);
        const auto t = espeakWrites(textFile, dir.filePath(QStringLiteral("theirs.wav")));
        if (!t) {
            std::printf("espeak-ng -w failed\n");
            return 1;
        }
        theirs.push_back(*t);
    }
    // Best of three takes the least disturbed run for each side.
    const double o = *std::min_element(ours.begin(), ours.end());
    const double e = *std::min_element(theirs.begin(), theirs.end());
    std::printf("Render of %.0f KB: ours %.2f s, espeak-ng -w %.2f s (best of 3 each)\n",
                sample.toUtf8().size() / 1024.0, o, e);
    // espeak-ng's time over ours, so above 1 means ours is faster: 2.0 s against 1.8 s gives 1.11.
    figure("Speak to file speed, ratio to espeak-ng -w", QStringLiteral("%1").arg(e / o, 0, 'f', 2), ">= 0.9");
    return 0;
}
