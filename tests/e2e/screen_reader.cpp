/*
 * Drives a Python accessibility script so end-to-end tests can query and operate a window's
 * controls. Each query method runs a fresh driver process with the window title, a timeout and one
 * command, then waits while still dispatching Qt events. The driver's standard output becomes the
 * optional result, and any failure leaves a message in m_failure. A separate long-lived listener
 * process, started by listen(), accumulates its output in m_heard, whose latest lines are quoted
 * in failure messages.
 */
#include "screen_reader.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Debian's own interpreter, the one python3-gi and the Atspi typelib are
// installed for; another python3 earlier on PATH may not see them.
const QString kPython = QStringLiteral("/usr/bin/python3");
// Path of the driver script, fixed at build time and passed as Python's first argument.
const QString kDriver = QStringLiteral(NUOOU_ATSPI_DRIVER);

// Runs the event loop until `process` ends or the time is up.
bool waitDispatching(QProcess &process, int milliseconds)
{
    // A process that has already stopped, or never started, counts as finished at once, so no loop
    // is entered.
    if (process.state() == QProcess::NotRunning)
        return true;
    QEventLoop loop;
    // Whichever comes first (finish, start error or timer) quits the loop; the timer is tied to
    // the loop, so it dies with it.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    // True only if the process really stopped, so running out of time yields false.
    return process.state() == QProcess::NotRunning;
}

QString lastLines(const QByteArray &text, int count)
{
    const QStringList lines = QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    // With 20 nonblank lines and count 15 this takes mid(5), the last 15; with fewer lines than
    // count it clamps to mid(0) and keeps all.
    return lines.mid(std::max<qsizetype>(0, lines.size() - count)).join(u'\n');
}

} // namespace

ScreenReader::ScreenReader(const QString &windowTitle)
    : m_title(windowTitle)
{
    // Output is appended as it arrives, so it keeps growing for the listener's lifetime and
    // heard() returns everything so far.
    QObject::connect(&m_listener, &QProcess::readyReadStandardOutput,
                     [this] { m_heard += m_listener.readAllStandardOutput(); });
}

ScreenReader::~ScreenReader()
{
    // Kills and reaps a still-running listener so it does not outlive this object.
    if (m_listener.state() != QProcess::NotRunning) {
        m_listener.kill();
        m_listener.waitForFinished();
    }
}

bool ScreenReader::listen()
{
    m_listener.start(kPython, {kDriver, QStringLiteral("listen")});
    QDeadlineTimer deadline(20000);
    // Polls in 50 ms slices until the output starts with the "listening" line, the listener dies,
    // or 20 s pass; running the loop lets the readyRead handler fill m_heard.
    while (!m_heard.startsWith("listening\n") && m_listener.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (m_heard.startsWith("listening\n"))
        return true;
    // Combines QProcess's error text with whatever the listener wrote to stderr.
    m_failure = QStringLiteral("the screen reader cannot listen: ") + m_listener.errorString() + u'\n'
        + QString::fromUtf8(m_listener.readAllStandardError());
    return false;
}

QString ScreenReader::heard() { return QString::fromUtf8(m_heard); }

std::optional<QString> ScreenReader::run(const QStringList &arguments, int timeoutSeconds, const QByteArray &input)
{
    QProcess driver;
    // Command line is the driver, "--timeout N", the window title, then the command and its
    // arguments.
    driver.start(kPython,
                 QStringList{kDriver, QStringLiteral("--timeout"), QString::number(timeoutSeconds), m_title}
                     + arguments);
    if (!input.isEmpty())
        driver.write(input);
    // Closing stdin marks the end of input, so a driver that reads it, as set-text does, sees end
    // of file.
    driver.closeWriteChannel();
    // The driver gives up on its own after the timeout; this is for a hang.
    if (!waitDispatching(driver, (timeoutSeconds + 30) * 1000)) {
        driver.kill();
        driver.waitForFinished();
        m_failure = arguments.join(u' ') + QStringLiteral(": the driver hung");
        return std::nullopt;
    }
    // Success needs a normal exit with code 0; only one trailing newline is dropped, so "42\n"
    // becomes "42".
    if (driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0) {
        QString said = QString::fromUtf8(driver.readAllStandardOutput());
        if (said.endsWith(u'\n'))
            said.chop(1);
        return said;
    }
    // If Python never started, QProcess's error string explains why; otherwise the driver's
    // trimmed stderr does.
    const QString why = driver.error() == QProcess::FailedToStart
        ? driver.errorString()
        : QString::fromUtf8(driver.readAllStandardError()).trimmed();
    m_failure = arguments.join(u' ') + QStringLiteral(": ") + why + QStringLiteral("\nlast heard:\n")
        + lastLines(m_heard, 15);
    return std::nullopt;
}

std::optional<QString> ScreenReader::find(const QString &control, int timeoutSeconds)
{
    const auto path = run({QStringLiteral("find"), control}, timeoutSeconds);
    // A found path is returned with a leading '@'.
    return path ? std::optional(u'@' + *path) : std::nullopt;
}

std::optional<QString> ScreenReader::name(const QString &control) { return run({QStringLiteral("name"), control}); }

std::optional<int> ScreenReader::caret(const QString &control)
{
    const auto offset = run({QStringLiteral("caret"), control});
    bool number = false;
    // Output that fails to parse as an integer gives nullopt rather than 0.
    const int value = offset ? offset->trimmed().toInt(&number) : 0;
    return number ? std::optional(value) : std::nullopt;
}

std::optional<QString> ScreenReader::text(const QString &control) { return run({QStringLiteral("text"), control}); }

std::optional<double> ScreenReader::value(const QString &control)
{
    const auto value = run({QStringLiteral("value"), control});
    bool number = false;
    const double position = value ? value->trimmed().toDouble(&number) : 0;
    return number ? std::optional(position) : std::nullopt;
}

std::optional<QStringList> ScreenReader::states(const QString &control, int timeoutSeconds)
{
    const auto states = run({QStringLiteral("states"), control}, timeoutSeconds);
    return states ? std::optional(states->split(u' ', Qt::SkipEmptyParts)) : std::nullopt;
}

bool ScreenReader::press(const QString &control, int timeoutSeconds)
{
    return run({QStringLiteral("press"), control}, timeoutSeconds).has_value();
}

std::optional<QList<ScreenReader::Control>> ScreenReader::controls(const QString &window)
{
    const auto lines = run({QStringLiteral("controls"), window});
    if (!lines)
        return std::nullopt;
    QList<Control> found;
    for (const QString &line : lines->split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        // Each line is tab-separated, with the path in the first field; missing fields become
        // empty strings through value().
        found << Control{u'@' + fields.value(0), fields.value(1), fields.value(2)};
    }
    return found;
}

std::optional<QString> ScreenReader::focused(const QString &window)
{
    const auto path = run({QStringLiteral("focused"), window});
    return path ? std::optional(u'@' + *path) : std::nullopt;
}

std::optional<QStringList> ScreenReader::items(const QString &control)
{
    const auto names = run({QStringLiteral("items"), control});
    return names ? std::optional(names->split(u'\n', Qt::SkipEmptyParts)) : std::nullopt;
}

std::optional<QRect> ScreenReader::extents(const QString &control, std::optional<int> offset)
{
    QStringList arguments{QStringLiteral("extents"), control};
    if (offset)
        arguments << QString::number(*offset);
    const auto box = run(arguments);
    const QStringList numbers = box ? box->split(u' ') : QStringList();
    // Exactly four space-separated numbers are required, so "10 20 300 40" becomes QRect(10, 20,
    // 300, 40); any other count gives nullopt.
    if (numbers.size() != 4)
        return std::nullopt;
    return QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
}

bool ScreenReader::setText(const QString &control, const QString &text)
{
    // The text travels on stdin as UTF-8, with a fixed 10 s timeout.
    return run({QStringLiteral("set-text"), control}, 10, text.toUtf8()).has_value();
}

bool ScreenReader::setValue(const QString &control, double value)
{
    // QString::number uses 'g' format with six significant digits, so 0.1234567 is sent as
    // "0.123457".
    return run({QStringLiteral("set-value"), control, QString::number(value)}).has_value();
}

bool ScreenReader::waitFor(const QString &control, int timeoutSeconds)
{
    return run({QStringLiteral("wait"), control}, timeoutSeconds).has_value();
}

bool ScreenReader::waitUntilGone(const QString &control, int timeoutSeconds)
{
    return run({QStringLiteral("wait-gone"), control}, timeoutSeconds).has_value();
}

bool ScreenReader::waitForName(const QString &control, const QString &text, int timeoutSeconds)
{
    return run({QStringLiteral("wait-name"), control, text}, timeoutSeconds).has_value();
}
