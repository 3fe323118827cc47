/*
 * Gives a test a null sink of its own on the sandbox's server. The constructor loads
 * module-null-sink through pactl under a fresh name. Only when that works does it point PULSE_SINK
 * and NUOOU_SINK at the sink until destruction. A failure leaves its reason in g_problem, which
 * privateSinkProblem reports and sandboxServerProblem checks first.
 */
#include "private_sink.h"

#include "monitor_recorder.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString g_problem;

// Unique on the server for as long as this process runs; the program's name
// says whose sink a leftover is.
QString freshSinkName()
{
    // Counts the sinks made in this process. With the application name "speech-test" and pid 4321,
    // the first name is nuoou_speech_test_4321_1.
    static int made = 0;
    QString program = QCoreApplication::applicationName();
    program.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return QStringLiteral("nuoou_%1_%2_%3").arg(program).arg(QCoreApplication::applicationPid()).arg(++made);
}

} // namespace

PrivateSink::PrivateSink()
{
    g_problem.clear();
    if (sandboxSink().isEmpty()) {
        g_problem = QStringLiteral("NUOOU_SINK is not set: run the tests under scripts/sandbox.sh (./test does)");
        return;
    }
    const QString name = freshSinkName();
    const auto loaded = runTool(QStringLiteral("pactl"),
                                {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                 QStringLiteral("sink_name=") + name,
                                 QStringLiteral("sink_properties=device.description=") + name});
    bool ok = false;
    // pactl load-module prints the module's number. Its first trimmed line must parse as an int,
    // or the load counts as failed.
    const int module = loaded ? loaded->trimmed().section(QLatin1Char('\n'), 0, 0).toInt(&ok) : -1;
    if (!ok) {
        g_problem = QStringLiteral("the sandbox's sound server does not load a null sink (pactl load-module "
                                   "module-null-sink) for the test");
        return;
    }
    m_module = module;
    m_name = name;
    m_env.emplace(std::initializer_list<std::pair<const char *, QByteArray>>{{"PULSE_SINK", name.toLocal8Bit()},
                                                                             {"NUOOU_SINK", name.toLocal8Bit()}});
}

PrivateSink::~PrivateSink()
{
    // The environment is restored before the module is unloaded. m_module is set only after a
    // successful load.
    m_env.reset();
    if (m_module >= 0)
        runTool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), QString::number(m_module)});
}

QString privateSinkProblem() { return g_problem; }
