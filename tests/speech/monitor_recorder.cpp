/*
 * Captures what a PulseAudio sink plays by running parec on the sink's monitor source. The raw
 * 16-bit stereo bytes are appended to m_audio, which grows only when collect() runs. start() must
 * succeed first. The wait helpers then pump parec and the event loop until enough bytes or a loud
 * block arrive, and peak, rmsDb and firstSound measure byte ranges of what has been collected. The
 * free functions find the sandbox's sink and run command-line tools under a fixed locale.
 */
#include "monitor_recorder.h"

#include "private_sink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cmath>
#include <cstdint>
#include <cstring>

MonitorRecorder::MonitorRecorder(const QString &sink, const QString &server)
    : m_sink(sink)
    , m_server(server)
{}

MonitorRecorder::~MonitorRecorder()
{
    if (m_parec.state() != QProcess::NotRunning) {
        m_parec.kill();
        m_parec.waitForFinished(5000);
    }
}

bool MonitorRecorder::start(QString *error)
{
    // A sink given to the constructor wins. Otherwise NUOOU_SINK is read here, at start, and a
    // live PrivateSink has pointed it at its own sink.
    const QString sink = m_sink.isEmpty() ? sandboxSink() : m_sink;
    if (sink.isEmpty()) {
        *error = QStringLiteral("NUOOU_SINK is not set: run under scripts/sandbox.sh");
        return false;
    }
    QStringList arguments;
    if (!m_server.isEmpty())
        arguments << QStringLiteral("-s") << m_server;
    // The .monitor source carries exactly what is played to the sink. The format must match kRate
    // and kFrameBytes, because every offset is computed with bytesFor.
    arguments << QStringLiteral("-d") << sink + QStringLiteral(".monitor") << QStringLiteral("--raw")
              << QStringLiteral("--format=s16le") << QStringLiteral("--rate=%1").arg(kRate)
              << QStringLiteral("--channels=2") << QStringLiteral("--latency-msec=10");
    // Separate channels keep parec's messages out of the audio bytes. Standard error is read only
    // to explain a failure.
    m_parec.setProcessChannelMode(QProcess::SeparateChannels);
    m_parec.start(QStringLiteral("parec"), arguments);
    if (!m_parec.waitForStarted(5000)) {
        *error = QStringLiteral("parec does not start: %1").arg(m_parec.errorString());
        return false;
    }
    // The monitor delivers silence at once: wait for the first bytes so that
    // later offsets mean something.
    if (!waitForMore(bytesFor(20), 5000)) {
        *error =
            QStringLiteral("parec records nothing: %1").arg(QString::fromLocal8Bit(m_parec.readAllStandardError()));
        return false;
    }
    return true;
}

void MonitorRecorder::collect() { m_audio += m_parec.readAllStandardOutput(); }

int MonitorRecorder::peak(qsizetype from, qsizetype to) const
{
    // Both ends are rounded down to an even byte so reads stay on sample boundaries, and left and
    // right samples both count. With from = 3 and to = 10, the samples at bytes 2, 4, 6 and 8 are
    // read. An empty range gives 0.
    to = std::min(to, m_audio.size()) & ~qsizetype(1);
    int top = 0;
    for (qsizetype i = std::max<qsizetype>(0, from) & ~qsizetype(1); i < to; i += 2) {
        std::int16_t s;
        std::memcpy(&s, m_audio.constData() + i, 2);
        top = std::max(top, std::abs(int(s)));
    }
    return top;
}

double MonitorRecorder::rmsDb(qsizetype from, qsizetype to) const
{
    to = std::min(to, m_audio.size()) & ~qsizetype(1);
    double sum = 0;
    qsizetype n = 0;
    for (qsizetype i = std::max<qsizetype>(0, from) & ~qsizetype(1); i < to; i += 2, ++n) {
        std::int16_t s;
        std::memcpy(&s, m_audio.constData() + i, 2);
        sum += double(s) * s;
    }
    // An empty range, or the exact zeros a null sink gives, returns -200 instead of the log of
    // zero. A steady amplitude of 3277 gives 20·log10(0.1) = -20 dB.
    if (n == 0 || sum == 0)
        return -200;
    return 20 * std::log10(std::sqrt(sum / n) / 32768.0);
}

std::optional<qsizetype> MonitorRecorder::firstSound(qsizetype from, int threshold) const
{
    // Steps in whole 10 ms blocks of 1764 bytes (441 frames of 4 bytes) and skips a trailing
    // partial block, so the offset found is accurate to one block.
    const qsizetype block = bytesFor(10);
    for (qsizetype at = from; at + block <= m_audio.size(); at += block) {
        if (peak(at, at + block) > threshold)
            return at;
    }
    return std::nullopt;
}

std::optional<qsizetype> MonitorRecorder::waitForSound(qsizetype from, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Collects before each check so bytes already waiting count. The deadline is tested only
        // after a look, so a zero timeout still scans once. The event loop runs so code under test
        // on this thread keeps going.
        collect();
        if (auto at = firstSound(from))
            return at;
        if (deadline.hasExpired())
            return std::nullopt;
        m_parec.waitForReadyRead(50);
        QCoreApplication::processEvents();
    }
}

bool MonitorRecorder::waitForMore(qsizetype bytes, int timeoutMs)
{
    // The goal counts from what was collected at the call, not from the start of recording.
    const qsizetype goal = m_audio.size() + bytes;
    QDeadlineTimer deadline(timeoutMs);
    while (m_audio.size() < goal) {
        if (deadline.hasExpired())
            return false;
        m_parec.waitForReadyRead(50);
        collect();
        QCoreApplication::processEvents();
    }
    return true;
}

QString sandboxSink() { return qEnvironmentVariable("NUOOU_SINK"); }

QString sandboxServerProblem()
{
    // The reasons are checked in order: the last PrivateSink's failure, then a missing NUOOU_SINK,
    // then a server that does not answer.
    if (const QString problem = privateSinkProblem(); !problem.isEmpty())
        return problem;
    if (sandboxSink().isEmpty())
        return QStringLiteral("NUOOU_SINK is not set: run the tests under scripts/sandbox.sh (./test does)");
    if (!runTool(QStringLiteral("pactl"), {QStringLiteral("info")}, 5000))
        return QStringLiteral("the sandbox's sound server does not answer (pactl info)");
    return {};
}

std::optional<QString> runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL=C keeps the tools' output in one fixed form for parsing. On success, standard error
    // is appended to standard output.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    // A timeout, a crash and a nonzero exit all give nullopt. The process is killed first so it
    // does not outlive p.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(2000);
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}
