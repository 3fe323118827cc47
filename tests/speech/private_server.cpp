/*
 * Runs a PulseAudio daemon of the test's own in a fresh temporary folder. Its native socket path
 * stays the same across kill() and start(), so address() holds before, between and after runs.
 * start() launches it with a null sink and an anonymous Unix socket, away from the caller's sound
 * and D-Bus settings, then waits in answers() until pactl reaches it. pause() and resume() stop
 * and continue the process with signals, and kill() and the destructor end it.
 */
#include "private_server.h"

#include "monitor_recorder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <signal.h>

// Socket paths are limited to about 100 bytes: a short folder.
PrivateServer::PrivateServer()
    : m_dir(QDir::tempPath() + QStringLiteral("/pa-XXXXXX"))
{
    // This folder becomes the daemon's XDG_RUNTIME_DIR, and access to it is limited to the owner.
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

PrivateServer::~PrivateServer() { kill(); }

QString PrivateServer::address() const { return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native")); }

bool PrivateServer::start()
{
    if (!m_dir.isValid())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
    // Dropped so the daemon inherits none of the client settings the test process may carry.
    env.remove(QStringLiteral("PULSE_SERVER"));
    env.remove(QStringLiteral("PULSE_SINK"));
    // Out of reach of any D-Bus, where the sandbox's server holds the name.
    const QString noBus = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("no-bus"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), noBus);
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), noBus);
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Without daemonizing, QProcess keeps tracking the server's process, which pause, resume and
    // kill need. An idle time of -1 keeps it up with no clients.
    m_server.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                    QStringLiteral("--load=module-null-sink sink_name=%1").arg(QLatin1String(kSinkName)),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1")
                        .arg(m_dir.filePath(QStringLiteral("native")))});
    // waitForStarted only means the program launched. answers() then waits until its socket serves
    // pactl.
    return m_server.waitForStarted(5000) && answers(10000);
}

bool PrivateServer::answers(int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_server.state() == QProcess::NotRunning)
            return false;
        // Each try may take up to two seconds, so the total can overrun timeoutMs by that much.
        // qWait keeps events flowing between tries.
        if (runTool(QStringLiteral("pactl"), {QStringLiteral("-s"), address(), QStringLiteral("info")}, 2000))
            return true;
        QTest::qWait(100);
    }
    return false;
}

bool PrivateServer::pause()
{
    // SIGSTOP cannot be caught or ignored, so the server freezes at once. Only a running process
    // is signalled.
    return m_server.state() == QProcess::Running && ::kill(pid_t(m_server.processId()), SIGSTOP) == 0;
}

bool PrivateServer::resume()
{
    return m_server.state() == QProcess::Running && ::kill(pid_t(m_server.processId()), SIGCONT) == 0;
}

void PrivateServer::kill()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.kill();
    m_server.waitForFinished(5000);
}
