#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

// Records what the sandbox's null sink plays, through `parec` on its
// monitor source, as 16-bit stereo at 44.1 kHz. Bytes arrive while the
// event loop runs.
class MonitorRecorder {
public:
    static constexpr int kRate = 44100;
    static constexpr int kFrameBytes = 4;

    MonitorRecorder();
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
    QProcess m_parec;
    QByteArray m_audio;
};

// The sandbox's sound server, as scripts/sandbox.sh sets it up; empty
// when it is not there.
QString sandboxSink();
// Why the sandbox's sound server cannot be used, or empty when it can.
QString sandboxServerProblem();
// Runs a command of pulseaudio-utils or sox and gives its standard output;
// fails the test (through the returned flag) when it does not end well.
std::optional<QString> runTool(const QString &program, const QStringList &arguments, int timeoutMs = 20000);
