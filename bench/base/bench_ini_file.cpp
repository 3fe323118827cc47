// How fast the saved-text slot goes to disk and back, next to plain `cp`.
//
// The slot holds the open book as one INI value: its bytes as a comma-separated
// list of decimal numbers, so a 10 MB book is a 40 MB line. The figures are
// compared with copying a file of the same size in the same folder: `cp` alone,
// and `cp` followed by `sync` of the copy, since an INI write flushes the file
// to disk before it replaces the old one and `cp` does not.
//
// Both sides replace an existing file of that size, as the program does when
// it saves the slot again: the INI write replaces its old file, and `cp`
// overwrites the copy it made in the run before (the first run makes it).
//
// Usage: bench_ini_file [book megabytes = 10] [repetitions = 5]

#include "base/ansi_codec.h"
#include "base/ini_file.h"
#include "support/sample_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double targetShare = 0.2; // of cp's speed

// Best of `runs`, in seconds. `prepare` runs untimed before each run.
double best(int runs, const std::function<void()> &prepare, const std::function<bool()> &run)
{
    double fastest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        const bool ok = run();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!ok) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return std::numeric_limits<double>::quiet_NaN();
        }
        fastest = std::min(fastest, seconds);
    }
    return fastest;
}

bool runProcess(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double mbPerSecond(qint64 bytes, double seconds) { return double(bytes) / 1e6 / seconds; }

void line(const char *what, qint64 bytes, double seconds)
{
    std::printf("  %-34s %8.1f ms  %8.1f MB/s\n", what, seconds * 1e3, mbPerSecond(bytes, seconds));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype bookBytes = (args.size() > 1 ? args[1].toLongLong() : 10) * 1'000'000;
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 5;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const QString ini = dir.filePath(u"reader.ini"_s);
    const QString copySource = dir.filePath(u"copy-source.bin"_s);
    const QString copyTarget = dir.filePath(u"copy-target.bin"_s);

    const QString value = sampleByteList(bookBytes);
    const qint64 valueBytes = value.size(); // ASCII: one byte a character

    // The slot sits among the other settings, as in the program's own file.
    {
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly)
            || f.write("[Reader]\r\nSpeed=3\r\nVolume=80\r\n\r\n[Saved]\r\nText=\r\n"
                       "\r\n[Window]\r\nLeft=100\r\nTop=100\r\n")
                < 0)
            return 1;
    }
    if (!ini::writeItem(ini, u"Saved"_s, u"Text"_s, value) || ini::readItem(ini, u"Saved"_s, u"Text"_s) != value) {
        std::fprintf(stderr, "the value did not come back\n");
        return 1;
    }
    const qint64 fileBytes = QFileInfo(ini).size();
    if (!QFile::copy(ini, copySource))
        return 1;

    std::printf("INI value of %.1f MB (book of %.1f MB), file of %.1f MB, best of %d runs in %s\n",
                double(valueBytes) / 1e6, double(bookBytes) / 1e6, double(fileBytes) / 1e6, runs,
                qPrintable(dir.path()));

    const auto nothing = [] {};

    const double write = best(runs, nothing, [&] { return ini::writeItem(ini, u"Saved"_s, u"Text"_s, value); });
    const double read = best(runs, nothing,
                             [&] { return ini::readItem(ini, u"Saved"_s, u"Text"_s).size() == value.size(); });
    const QByteArray valueBytesArray = ansi::encode(value);
    const double writeBytes = best(runs, nothing,
                                   [&] { return ini::writeItemBytes(ini, "Saved", "Text", valueBytesArray); });
    const double readBytes = best(
        runs, nothing, [&] { return ini::readItemBytes(ini, "Saved", "Text").size() == valueBytesArray.size(); });
    const double cp = best(runs + 1, nothing, [&] { return runProcess(u"/bin/cp"_s, {copySource, copyTarget}); });
    const double cpSync = best(runs, nothing, [&] {
        return runProcess(u"/bin/sh"_s, {u"-c"_s, u"cp \"$0\" \"$1\" && sync \"$1\""_s, copySource, copyTarget});
    });
    QFile::remove(copyTarget);

    line("ini::writeItem (text)", valueBytes, write);
    line("ini::readItem (text)", valueBytes, read);
    line("ini::writeItemBytes", valueBytes, writeBytes);
    line("ini::readItemBytes", valueBytes, readBytes);
    line("cp", fileBytes, cp);
    line("cp && sync", fileBytes, cpSync);

    const double cpSpeed = mbPerSecond(fileBytes, cp);
    const double cpSyncSpeed = mbPerSecond(fileBytes, cpSync);
    const double writeSpeed = mbPerSecond(valueBytes, write);
    const double readSpeed = mbPerSecond(valueBytes, read);
    const auto verdict = [](double share) { return share >= targetShare ? "met" : "NOT met"; };

    std::printf("\nAgainst cp (target: at least %.0f%% of its speed):\n", targetShare * 100);
    std::printf("  write %5.3f x cp: %s\n", writeSpeed / cpSpeed, verdict(writeSpeed / cpSpeed));
    std::printf("  read  %5.3f x cp: %s\n", readSpeed / cpSpeed, verdict(readSpeed / cpSpeed));
    std::printf("Against cp && sync (the write syncs too):\n");
    std::printf("  write %5.3f x cp && sync: %s\n", writeSpeed / cpSyncSpeed, verdict(writeSpeed / cpSyncSpeed));
    return 0;
}
