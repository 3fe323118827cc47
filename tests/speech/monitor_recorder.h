#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

// Records what a sink plays, through `parec` on its monitor source, as
// 16-bit stereo at 44.1 kHz: by default the test's sink on the sandbox's
// server (NUOOU_SINK, see PrivateSink), or `sink` on `server`. Bytes arrive
// while the event loop runs.
class MonitorRecorder {
public:
    static constexpr int kRate = 44100;
    static constexpr int kFrameBytes = 4;

    explicit MonitorRecorder(const QString &sink = {}, const QString &server = {});
    ~MonitorRecorder();

    // Starts parec; false, with the reason, when it does not run.
    bool start(QString *error);
    // Takes in what parec has recorded so far.
    void collect();

    qsizetype size() const { return m_audio.size(); }
    static qsizetype bytesFor(int milliseconds) { return qsizetype(kRate) * milliseconds / 1000 * kFrameBytes; }
    // Largest absolute sample in [from, to) bytes.
    int peak(qsizetype from, qsizetype to) const;
    // RMS level of [from, to) in dB below full scale.
    double rmsDb(qsizetype from, qsizetype to) const;
    // First byte offset, at or after `from`, of a 10 ms block louder than
    // `threshold` (peak), if any.
    std::optional<qsizetype> firstSound(qsizetype from, int threshold = kSoundPeak) const;
    // Runs the event loop until sound shows after `from`, or `timeoutMs`.
    std::optional<qsizetype> waitForSound(qsizetype from, int timeoutMs);
    // Runs the event loop until `bytes` more bytes came in.
    bool waitForMore(qsizetype bytes, int timeoutMs);

    // A peak this high is speech, not noise; the null sink gives exact zeros.
    static constexpr int kSoundPeak = 300;

private:
    QString m_sink;
    QString m_server;
    QProcess m_parec;
    QByteArray m_audio;
};

// The null sink the test plays to on the sandbox's sound server: its own
// while a PrivateSink lives, else the one scripts/sandbox.sh set up; empty
// when there is no sandbox.
QString sandboxSink();
// Why the sandbox's sound server, or the test's own sink on it, cannot be
// used, or empty when it can.
QString sandboxServerProblem();
// Runs a command of pulseaudio-utils or sox and gives its standard output;
// fails the test (through the returned flag) when it does not end well.
std::optional<QString> runTool(const QString &program, const QStringList &arguments, int timeoutMs = 20000);
