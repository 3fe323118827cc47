// What every walk through the real program stands on: the program on a
// real (virtual) display and sound server, driven as a screen-reader user
// drives it, through its accessibility tree (AT-SPI), by the names and roles
// of its controls, with what it says about itself read from there too;
// heard through the monitor of a null sink of the test's own, and judged by
// the files it leaves behind. A walk is a class of steps derived from this
// one, in a program directory of its own.
#pragma once

#include "base/ansi_codec.h"
#include "screen_reader.h"
#include "speech/monitor_recorder.h"
#include "speech/private_server.h"
#include "speech/private_sink.h"
#include "speech/sink_inputs.h"
#include "support/tray_host.h"
#include "x11_window.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <sndfile.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

// Each walk uses some of these.
namespace {

const QString kTitle = QStringLiteral("糯鸥语音朗读助手 1.0");

// The main window's controls, by role and accessible name.
const QString 文本 = QStringLiteral("text:朗读文本");
const QString 朗读 = QStringLiteral("push button:开 始 阅 读");
const QString 停止 = QStringLiteral("push button:停 止 阅 读");
const QString 速度 = QStringLiteral("slider:朗读速度");
const QString 按钮1 = QStringLiteral("push button:导 入 TXT 文 本");
const QString 按钮9 = QStringLiteral("push button:导出文本");
const QString 导出 = QStringLiteral("push button:导出声音文件");
const QString 清空 = QStringLiteral("push button:清空内容");
const QString 还原 = QStringLiteral("push button:还原内容");
const QString 按钮4 = QStringLiteral("push button:设  置");

// The settings window.
const QString 设置标题 = QStringLiteral("设置");
const QString 朗读音量 = QStringLiteral("slider:朗读音量：");
const QString 应用 = QStringLiteral("push button:应 用");
const QString 确定 = QStringLiteral("push button:确 定");
// The skin list's middle, where a click opens it; "黑色风格" is the eighth
// skin below "默认皮肤", the one in use at a first start.
const QPoint 皮肤列表(67 + 110, 9 + 10);
constexpr int 黑色风格 = 8;
constexpr QRgb 黑色风格选中 = 0x5a5a5a; // its colour behind the sentence being read
constexpr int kVolumePosition = 31;     // 30 %

// Where a person clicks, in the window's client area: the panel's switch at
// the top right of the start size (540 × 431), and 导出文本 in the opened
// panel, 85 pixels wider. Both follow the layout, not the design.
const QPoint 按钮2中心(540 - 75 + 33, 2 + 15);
const QPoint 导出文本中心(625 - 76 + 33, 431 - 203 + 12);
const QPoint 小说搜索中心(625 - 76 + 33, 431 - 363 + 12);
// The middle of the text box.
const QPoint 文本中心(-4 + 267, 34 + 163);
const QString 朗读已暂停 = QStringLiteral("朗读已暂停，按 F6 继续");

// The novel search window.
const QString 搜索标题 = QStringLiteral("TXT小说搜索");
const QString 搜索框 = QStringLiteral("text:搜索小说");
const QString 搜索 = QStringLiteral("push button:搜 索");
const QRect 搜索结果(8, 64, 504, 288);

constexpr unsigned long kOpaque = 0xffffffffUL; // a window's opacity, seen through

// What the status line says.
const QString 可以朗读 = QStringLiteral("点击 开始朗读 即可开始朗读内容");
const QString 正在朗读 = QStringLiteral("正在朗读中……");
const QString 朗读已终止 = QStringLiteral("朗读已终止！");
const QString 朗读完毕 = QStringLiteral("朗读完毕");

// Qt's own dialogs, in Qt's Chinese translation.
const QString kYes = QStringLiteral("push button:是(Y)");
const QString kOk = QStringLiteral("push button:确定");
const QString kFileName = QStringLiteral("text:文件名称(N)：");
const QString kOpen = QStringLiteral("push button:打开(O)");
const QString kSave = QStringLiteral("push button:保存(S)");
const QString kExporting = QStringLiteral("label:正在生成声音文件……");

inline QString dialog(const QString &title) { return QStringLiteral("dialog:") + title; }

// Where the build put the program and what lies beside it.
inline QString builtProgramDir() { return QFileInfo(QStringLiteral(NUOOU_PROGRAM)).absolutePath(); }

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The saved text's form of a text: its ANSI bytes as decimal numbers.
inline QByteArray byteList(const QString &text)
{
    QByteArrayList numbers;
    for (const char byte : ansi::encode(text))
        numbers << QByteArray::number(static_cast<unsigned char>(byte));
    return numbers.join(',');
}

// A text that takes a while to speak: `lines` lines of a story.
inline QString story(int lines)
{
    return QStringLiteral("第一章 夜色渐深，城里的灯一盏一盏亮了起来，他轻声读着手里的书。\n").repeated(lines);
}

// The render processes a process has started, by their process IDs.
inline QList<qint64> renderProcessesOf(qint64 parent)
{
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"), {"-P", QString::number(parent), "-x", "nuoou-render"});
    pgrep.waitForFinished();
    QList<qint64> found;
    for (const QByteArray &line : pgrep.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            found << line.trimmed().toLongLong();
    return found;
}

// Whether a process still runs (an ended one may linger unreaped).
inline bool isRunning(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype state = stat.lastIndexOf(") ");
    return state >= 0 && stat.mid(state + 2, 1) != "Z";
}

} // namespace

// Fails the test function, saying why, when a step through the screen reader
// did not go through.
#define STEP(done) QVERIFY2(done, qPrintable(reader.failure()))

// Starts recording what the test's sink plays, or fails the test function.
#define START_RECORDING(monitor)                                                                                       \
    MonitorRecorder monitor;                                                                                           \
    do {                                                                                                               \
        QString recordingError;                                                                                        \
        QVERIFY2(monitor.start(&recordingError), qPrintable(recordingError));                                          \
    } while (false)

// Checks whether a control is enabled, as a screen reader reads it.
#define VERIFY_ENABLED(control, expected)                                                                              \
    do {                                                                                                               \
        const auto states = reader.states(control);                                                                    \
        STEP(states);                                                                                                  \
        QVERIFY2(states->contains(QStringLiteral("enabled")) == (expected),                                            \
                 qPrintable((control) + QStringLiteral(" is ") + states->join(u' ')));                                 \
    } while (false)
class EndToEndSteps : public QObject {
    Q_OBJECT

    // Every walk's own start and end, run by Qt Test before and after the
    // walk's steps and around each of them.
private slots:
    // A walk's start: the sound server checked, the screen reader
    // listening, a tray of the walk's own, and a first start ahead in a
    // program directory of the walk's own: no settings, no saved text, and
    // no copy of the program started from the build's directory meanwhile to
    // hand over to.
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs an X display, a session bus with the accessibility bus, and a sound server "
                  "(./test starts them all)");
        const QString problem = sandboxServerProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        STEP(reader.listen());
        connect(&program, &QProcess::readyReadStandardError, this, &EndToEndSteps::keepWarnings);
        QVERIFY2(trayDisplay.trayOwner() == XCB_NONE, "a tray runs on this display already");
        QVERIFY2(tray.start(), "trayer did not start");
        m_program = copyProgram({});
    }

    // After each step: a failure shows what the screen reader heard.
    void cleanup()
    {
        if (!QTest::currentTestFailed())
            return;
        qInfo().noquote() << "The screen reader heard:\n" + reader.heard().right(3000);
        // A failed step may have left a reading going, which the next
        // steps would trip over.
        if (program.state() == QProcess::Running)
            reader.press(停止, 1);
    }

    void cleanupTestCase() { stopProgram(); }

protected:
    // Made first and gone last: the program plays here, and nothing else does.
    const PrivateSink sink;
    ScreenReader reader{kTitle};
    TrayDisplay trayDisplay;
    TrayHost tray{trayDisplay}; // a panel's notification area
    QProcess program;
    x11::WindowId window = 0;
    QString status;                              // the status line, by its path: its name is what it says
    std::optional<unsigned long> openingOpacity; // as the window was first found
    QTemporaryDir files;
    std::vector<std::unique_ptr<QTemporaryDir>> m_copies; // program directories of the test's own
    QByteArray m_warnings;                                // all the program's standard error
    QString m_program;                                    // the program the steps start
    QStringList m_arguments;                              // what the next start is given

    QString programDir() const { return QFileInfo(m_program).absolutePath(); }

    // Starts the program with its accessibility on, as a desktop with a
    // screen reader running has it, and finds its window and status line.
    // A message the program shows at its start, if any, is answered first.
    // Without an executable, the test's own copy of the program starts.
    QString startProgram(const QString &executable = {}, const QList<std::pair<QString, QString>> &setting = {},
                         const QString &startMessage = {}, const QString &statusAtStart = 可以朗读)
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program runs on the display
        environment.insert(QStringLiteral("PULSE_SINK"), sink.name());
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
        for (const auto &[name, value] : setting)
            environment.insert(name, value);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedOutputChannel); // its warnings are read below
        program.start(executable.isEmpty() ? m_program : executable, m_arguments);
        if (!program.waitForStarted())
            return program.errorString();
        // The program's title, and the book's after it when one opens.
        const auto found = x11::waitForWindowStarting(kTitle.toStdString(), std::chrono::seconds(20));
        if (!found)
            return QStringLiteral("no window; windows:\n") + QString::fromStdString(x11::listTitles());
        window = *found;
        openingOpacity = x11::opacity(window);
        if (!startMessage.isEmpty()
            && !(reader.waitFor(QStringLiteral("label:") + startMessage + u'*', 20) && reader.press(kOk)))
            return reader.failure();
        // The status line is the label that, at a start, invites to read
        // the welcome text in the box (or says where the book was left).
        const auto path = reader.find(QStringLiteral("label:") + statusAtStart, 20);
        if (!path)
            return reader.failure();
        status = *path;
        return {};
    }

    // Waits for the program to end after its window closed. One that does
    // not is shown as it hangs, every thread's stack, for the failure.
    // (QProcess says false when asked to wait for a process that has ended
    // already, as it may have while the test ran the event loop.)
    bool programEnds()
    {
        if (program.state() == QProcess::NotRunning || program.waitForFinished(15000))
            return true;
        QProcess gdb;
        gdb.start(QStringLiteral("gdb"),
                  {"-batch", "-p", QString::number(program.processId()), "-ex", "thread apply all bt"});
        gdb.waitForFinished(60000);
        qInfo().noquote() << "The program did not end:\n" + QString::fromLocal8Bit(gdb.readAllStandardOutput());
        return false;
    }

    // What the program wrote on standard error, shown as it comes too.
    void keepWarnings()
    {
        const QByteArray said = program.readAllStandardError();
        m_warnings += said;
        std::fwrite(said.constData(), 1, std::size_t(said.size()), stderr);
    }

    // Qt's word for a position used after its text changed.
    void verifySaidNothingOutOfRange()
    {
        keepWarnings();
        QStringList outOfRange;
        for (const QByteArray &line : std::as_const(m_warnings).split('\n'))
            if (line.contains("out of range"))
                outOfRange << QString::fromUtf8(line);
        QVERIFY2(outOfRange.isEmpty(), qPrintable(outOfRange.join(u'\n')));
    }

    void stopProgram()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    // Answers a file dialog of Qt's own: the path into its file name field,
    // then its button.
    bool chooseFile(const QString &title, const QString &path, const QString &button, int timeoutSeconds = 10)
    {
        return reader.waitFor(dialog(title)) && reader.setText(kFileName, path) && reader.press(button)
            && reader.waitUntilGone(dialog(title), timeoutSeconds);
    }

    // A mouse click at a place on the screen.
    static bool clickOnScreen(QPoint at)
    {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
            == 0;
    }

    // A window's place, as a failure says it.
    static QString placeOf(x11::WindowId id, std::optional<x11::Place> given = std::nullopt)
    {
        const auto place = given ? given : x11::place(id);
        return place ? QStringLiteral("%1×%2 at %3,%4").arg(place->width).arg(place->height).arg(place->x).arg(place->y)
                     : QStringLiteral("nowhere");
    }

    static QRect screenRect()
    {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {"getdisplaygeometry"});
        xdotool.waitForFinished();
        const QList<QByteArray> size = xdotool.readAllStandardOutput().trimmed().split(' ');
        return size.size() == 2 ? QRect(0, 0, size[0].toInt(), size[1].toInt()) : QRect();
    }

    // A mouse click where a person would make it, inside the window.
    bool click(QPoint at)
    {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {"mousemove", "--window", QString::number(window), QString::number(at.x()),
                                  QString::number(at.y()), "click", "1"})
            == 0;
    }

    // Keys pressed in a window of the program, as a person presses them.
    static bool keys(x11::WindowId in, const QStringList &keys)
    {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 QStringList{"windowfocus", "--sync", QString::number(in), "key"} + keys)
            == 0;
    }
    bool press(const QString &key) { return keys(window, {key}); }

    // The window as it looks on the screen now.
    static QImage screenshot(x11::WindowId id)
    {
        const x11::Picture picture = x11::grab(id);
        QImage image(picture.width, picture.height, QImage::Format_RGB32);
        for (int y = 0; y < picture.height; ++y)
            std::copy_n(picture.pixels.begin() + std::ptrdiff_t(y) * picture.width, picture.width,
                        reinterpret_cast<std::uint32_t *>(image.scanLine(y)));
        return image;
    }

    // How light a picture is on the whole, 0 … 255.
    static double lightness(const QImage &image)
    {
        double sum = 0;
        const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < gray.height(); ++y)
            for (int x = 0; x < gray.width(); ++x)
                sum += gray.constScanLine(y)[x];
        return gray.isNull() ? 0 : sum / (double(gray.width()) * gray.height());
    }

    // The share of full volume the speech stream has in the mixer; none
    // while it does not play.
    std::optional<int> streamPercent() const
    {
        const auto input = findSpeechSinkInput({}, sink.name());
        if (!input)
            return std::nullopt;
        return int(std::lround(input->left * 100.0 / 65536));
    }

    // Starts reading a story of some length and waits until it is heard.
    void readStoryUntilHeard(MonitorRecorder &monitor)
    {
        QString error;
        QVERIFY2(monitor.start(&error), qPrintable(error));
        STEP(reader.setText(文本, story(20)));
        STEP(reader.press(朗读));
        QVERIFY2(monitor.waitForSound(0, 10000), "nothing was heard after 开 始 阅 读");
    }

    static bool waitForFile(const QString &path)
    {
        QDeadlineTimer deadline(60000);
        while (!QFile::exists(path) && !deadline.hasExpired())
            QTest::qWait(100);
        return QFile::exists(path);
    }

    // How long a reading that ended sounded, from its first sound after
    // `from` to its last: silence at either end does not count.
    static std::optional<int> soundedMs(const MonitorRecorder &monitor, qsizetype from)
    {
        const auto first = monitor.firstSound(from);
        if (!first)
            return std::nullopt;
        const qsizetype block = MonitorRecorder::bytesFor(10);
        qsizetype last = monitor.size() - monitor.size() % block;
        while (last > *first && monitor.peak(last - block, last) < MonitorRecorder::kSoundPeak)
            last -= block;
        return int((last - *first) * 1000 / MonitorRecorder::bytesFor(1000));
    }

    static bool quietAfter(MonitorRecorder &monitor, qsizetype from)
    {
        const qsizetype quietFrom = from + MonitorRecorder::bytesFor(400);
        return monitor.peak(quietFrom, monitor.size()) < MonitorRecorder::kSoundPeak;
    }

    // A program directory of the test's own, with the program and what lies
    // beside it copied, except what `leaveOut` names; gives the program.
    QString copyProgram(const QStringList &leaveOut)
    {
        const QDir from(builtProgramDir());
        const QDir into(m_copies.emplace_back(std::make_unique<QTemporaryDir>())->path());
        for (const char *name : {"nuoou-reader", "nuoou-render", "zq47.dll"})
            if (!leaveOut.contains(QLatin1String(name)))
                QFile::copy(from.filePath(name), into.filePath(name));
        if (!leaveOut.contains(QStringLiteral("encounter")))
            into.mkdir(QStringLiteral("encounter"));
        return into.filePath(QStringLiteral("nuoou-reader"));
    }

    void restartProgram(const QString &executable, const QList<std::pair<QString, QString>> &setting = {},
                        const QString &startMessage = {})
    {
        stopProgram();
        const QString problem = startProgram(executable, setting, startMessage);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The program as the scenario left it, or afresh when a step before
    // ended it.
    void startIfEnded()
    {
        if (program.state() == QProcess::NotRunning)
            restartProgram(m_program);
    }

    // The extra-functions panel, folded at start.
    void openPanel()
    {
        if (!reader.find(清空, 1))
            QVERIFY(click(按钮2中心));
        STEP(reader.waitFor(清空));
    }

    // 清空内容 where its backup cannot be written: it says so and keeps the
    // text, as there would be nothing to restore it from.
    void verifyClearingIsRefused()
    {
        const QString text = QStringLiteral("没有备份就不清空。");
        STEP(reader.setText(文本, text));
        openPanel();
        STEP(reader.press(清空));
        answerMessage(QStringLiteral("备份失败，内容未清空！"));
        QCOMPARE(reader.text(文本).value_or(QString()), text);
    }

    // Reads a short text and hears it, then stops.
    void readsAloud(const QString &text)
    {
        START_RECORDING(monitor);
        STEP(reader.setText(文本, text));
        STEP(reader.press(朗读));
        STEP(reader.waitForName(status, 正在朗读));
        QVERIFY2(monitor.waitForSound(0, 10000), "nothing was heard");
        STEP(reader.press(停止));
        STEP(reader.waitForName(status, 朗读已终止));
    }

    // A message the program shows, found by its beginning, and its OK.
    void answerMessage(const QString &beginning)
    {
        STEP(reader.waitFor(QStringLiteral("label:") + beginning + u'*', 20));
        STEP(reader.press(kOk));
        STEP(reader.waitUntilGone(QStringLiteral("label:") + beginning + u'*'));
    }

    // Where the sentence being read shows in the box: the middle of the
    // rows that show the highlight's colour, as a share of the box's height
    // (0 its top, 1 its bottom); none while the colour is not there.
    // (AT-SPI gives no help here: Qt reports every character of a plain
    // text box as standing on its first line.)
    std::optional<double> highlightAt(QRgb highlight)
    {
        const auto box = reader.extents(文本);
        const auto inside = x11::place(window);
        if (!box || !inside)
            return std::nullopt;
        const QImage shown = screenshot(window);
        const QRect area = box->translated(-inside->x, -inside->y) & shown.rect();
        double rows = 0;
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int marked = 0;
            for (int x = area.left(); x <= area.right(); ++x)
                marked += (shown.pixel(x, y) & 0xffffff) == (highlight & 0xffffff);
            if (marked >= 20) {
                ++rows;
                sum += y;
            }
        }
        if (rows < 5)
            return std::nullopt;
        return (sum / rows - area.top()) / area.height();
    }

    // The sentence being read when a skin came shows in the new skin's
    // highlight at once, not only from the next sentence on.
    void verifyHighlightFollowsTheSkin(int sentence)
    {
        const auto shown = highlightAt(黑色风格选中);
        if (reader.caret(文本).value_or(-1) != sentence) { // still, after the look
            qInfo("the sentence ended before the skin came: its highlight at once was not seen");
            return;
        }
        QVERIFY2(shown, "the sentence being read keeps the old skin's highlight");
    }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Starts the program afresh and an export of some 300 KB, and gives the
    // render processes that make its speech, one per core.
    QList<qint64> startLongExport(const QString &wavPath)
    {
        stopProgram(); // what a failure before left running
        const QString problem = startProgram();
        if (!problem.isEmpty()) {
            qWarning() << problem;
            return {};
        }
        QList<qint64> renderers;
        if (!(reader.setText(文本, story(3000)) && reader.waitForName(status, 可以朗读) && reader.press(导出)
              && reader.press(kYes) && chooseFile("请选择 Ar-vex朗读声音文件 保存目录：", wavPath, kSave)
              && reader.waitFor(kExporting))) {
            qWarning() << reader.failure();
            return {};
        }
        QDeadlineTimer deadline(10000);
        while ((renderers = renderProcessesOf(program.processId())).isEmpty() && !deadline.hasExpired())
            QTest::qWait(50);
        return renderers;
    }

    // Writes a file of the test's own and imports it, as a person does.
    void importFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QVERIFY(writeFile(path, bytes));
        STEP(reader.press(按钮1));
        STEP(chooseFile("请选择 Ar-vex朗读助手 TXT文件位置：", path, kOpen));
    }

    // Ctrl+L lists the box's chapters, which a screen reader finds, the
    // first titled so; the keys move to the one titled `chosen`, Return reads
    // from it, and the box's caret follows the voice past its start.
    void readFromChapter(const QString &firstTitle, const QStringList &moving, const QString &chosen,
                         qsizetype chapterStart)
    {
        START_RECORDING(monitor);
        QVERIFY(press(QStringLiteral("ctrl+l")));
        STEP(reader.waitFor(QStringLiteral("list:章节目录")));
        const auto list = x11::waitForWindow("章节目录", std::chrono::seconds(10));
        QVERIFY2(list, "the chapter list did not open");
        const auto closeList = qScopeGuard([&] { x11::requestClose(*list); });
        // Listed, and the list has the keyboard.
        STEP(reader.waitFor(QStringLiteral("list item:") + firstTitle));
        QTRY_VERIFY_WITH_TIMEOUT(
            reader.states(QStringLiteral("list:章节目录")).value_or(QStringList()).contains(QStringLiteral("focused")),
            10000);
        // The keys again when they did not get there: a key can go astray
        // while the list's window is still taking the focus.
        const QString item = QStringLiteral("list item:") + chosen;
        bool moved = false;
        for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
            QVERIFY(keys(*list, moving));
            moved = reader.states(item, 2).value_or(QStringList()).contains(QStringLiteral("selected"));
        }
        QVERIFY2(moved, qPrintable(chosen + QStringLiteral(" was not chosen: ") + reader.failure()));
        QVERIFY(keys(*list, {QStringLiteral("Return")}));
        STEP(reader.waitForName(status, 正在朗读));
        QVERIFY2(monitor.waitForSound(0, 10000), "nothing was heard after choosing a chapter");
        QTRY_VERIFY2_WITH_TIMEOUT(reader.caret(文本).value_or(-1) > chapterStart,
                                  qPrintable(QStringLiteral("the caret stands at %1, not in the chapter (from %2)")
                                                 .arg(reader.caret(文本).value_or(-1))
                                                 .arg(chapterStart)),
                                  15000);
        STEP(reader.press(停止));
        STEP(reader.waitForName(status, 朗读已终止));
    }

    // Moves the speed slider, as a screen reader does, and waits until the
    // status line says so.
    void setSpeed(int position)
    {
        if (reader.value(速度) == double(position))
            return;
        STEP(reader.setValue(速度, position));
        STEP(reader.waitForName(status, QStringLiteral("朗读速度：%1").arg(position - 25)));
    }

    // Fails on a control of the window without a name, and on one that Tab
    // does not reach, going round from where the focus stands.
    void verifyKeyboardReaches(const QString &windowControl, x11::WindowId id)
    {
        const auto controls = reader.controls(windowControl);
        STEP(controls);
        QVERIFY2(!controls->isEmpty(), qPrintable(windowControl + QStringLiteral(" has no control")));
        QStringList unnamed;
        for (const auto &control : *controls)
            if (control.name.trimmed().isEmpty())
                unnamed << control.path + u' ' + control.role;
        QVERIFY2(unnamed.isEmpty(), qPrintable(windowControl + QStringLiteral(": no name: ") + unnamed.join(", ")));

        // Some controls take two stops (a link label: its text, then its
        // link), so the round may take more presses than there are controls.
        QStringList reached;
        const auto allReached = [&] {
            return std::all_of(controls->begin(), controls->end(),
                               [&](const auto &control) { return reached.contains(control.path); });
        };
        for (qsizetype i = 0; i <= 2 * controls->size() && !allReached(); ++i) {
            QVERIFY(keys(id, {QStringLiteral("Tab")}));
            const auto focused = reader.focused(windowControl);
            STEP(focused);
            reached << *focused;
        }
        QStringList missed;
        QStringList order;
        for (const auto &control : *controls)
            if (!reached.contains(control.path))
                missed << control.role + u':' + control.name;
        for (const QString &path : std::as_const(reached))
            for (const auto &control : *controls)
                if (control.path == path)
                    order << control.name;
        qInfo().noquote() << windowControl << "Tab:" << order.join(QStringLiteral(" → "));
        QVERIFY2(missed.isEmpty(),
                 qPrintable(windowControl + QStringLiteral(": Tab does not reach ") + missed.join(", ")
                            + QStringLiteral("; it went ") + reached.join(u' ')));
    }

    static void verifyEnded(const QList<qint64> &renderers)
    {
        for (const qint64 renderer : renderers)
            QVERIFY2(!isRunning(renderer),
                     qPrintable(QStringLiteral("render process %1 outlived the program").arg(renderer)));
    }

    // The first start: the window with 开始阅读 on and 停止 off, and the
    // icon in the tray.
    void startsAndShowsItsWindow()
    {
        const QString problem = startProgram();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(!QFile::exists(programDir() + "/Ar-vex.ini"), "a start alone wrote the settings");
        VERIFY_ENABLED(朗读, true);
        VERIFY_ENABLED(停止, false);
        QTRY_COMPARE_WITH_TIMEOUT(trayDisplay.dockedIcons(program.processId()), 1, 10000);
    }

    // Closed by its window's close box, it fades out, takes its icon along
    // and ends with exit code 0, having said nothing out of range.
    void closesWithExitCodeZero()
    {
        QVERIFY(window);
        const qint64 pid = program.processId();
        QVERIFY(x11::requestClose(window));
        // It fades out before it goes.
        unsigned long faintest = kOpaque;
        QDeadlineTimer fading(10000);
        while (x11::isShown(window) && !fading.hasExpired()) {
            faintest = std::min(faintest, x11::opacity(window).value_or(kOpaque));
            QTest::qWait(5);
        }
        QVERIFY2(faintest < kOpaque / 2, "the window did not fade out");
        QTRY_COMPARE_WITH_TIMEOUT(trayDisplay.dockedIcons(pid), 0, 10000);
        QVERIFY2(programEnds(), "the program did not end after its window was closed");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        verifySaidNothingOutOfRange();
    }
};
