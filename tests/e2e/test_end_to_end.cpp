// The real program on a real (virtual) display and sound server, driven as a
// person would: with the mouse and keyboard through xdotool, heard through
// the monitor of a null sink of the test's own, and judged by the files it
// leaves behind.
#include "base/ansi_codec.h"
#include "speech/monitor_recorder.h"
#include "speech/private_sink.h"
#include "x11_window.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

const std::string kTitle = "糯鸥语音朗读助手 1.0";

// Centres of controls in the window's design.
const QPoint k文本(150, 100);
const QPoint k朗读(82, 411);
const QPoint k停止(234, 412);
const QPoint k按钮1(82, 377);  // 导 入 TXT 文 本
const QPoint k按钮9(248, 244); // 导出文本
const QPoint k导出(335, 356);  // 导出声音文件

QString programDir() { return QFileInfo(QStringLiteral(NUOOU_PROGRAM)).absolutePath(); }

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

    // Made first and gone last: the program plays here, and nothing else does.
    const PrivateSink sink;
    QProcess program;
    x11::WindowId window = 0;
    QTemporaryDir files;

    static void xdotool(const QStringList &arguments)
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
    }
    void click(QPoint at)
    {
        xdotool({"mousemove", "--window", QString::number(window), QString::number(at.x()),
                 QString::number(at.y()), "click", "1"});
    }

    // Clicks a button that opens a dialog. A click that lands while the
    // window is still blocked by the dialog before is lost; a person would
    // click again.
    void openDialog(QPoint button, const std::string &title, x11::WindowId &dialog)
    {
        std::optional<x11::WindowId> found;
        for (int attempt = 0; attempt < 3 && !found; ++attempt) {
            click(button);
            found = x11::waitForWindow(title, std::chrono::seconds(3));
        }
        QVERIFY2(found, ("no dialog \"" + title + "\"; windows:\n" + x11::listTitles()).c_str());
        dialog = *found;
    }

    // Types into a dialog and confirms it with Return, as a person would.
    static void type(x11::WindowId dialog, const QString &typed)
    {
        xdotool({"windowfocus", "--sync", QString::number(dialog)});
        if (!typed.isEmpty())
            xdotool({"type", "--delay", "10", typed});
        // The first Return may only take a completion the dialog offered.
        for (int attempt = 0; attempt < 3; ++attempt) {
            xdotool({"key", "Return"});
            if (x11::waitUntilGone(dialog, std::chrono::seconds(2)))
                return;
        }
        QFAIL("the dialog did not close");
    }

    void answer(QPoint button, const std::string &title, const QString &typed)
    {
        x11::WindowId dialog = 0;
        openDialog(button, title, dialog);
        if (dialog)
            type(dialog, typed);
    }

    static bool waitForFile(const QString &path)
    {
        QDeadlineTimer deadline(60000);
        while (!QFile::exists(path) && !deadline.hasExpired())
            QTest::qWait(100);
        return QFile::exists(path);
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display and a sound server (./test starts both)");
        const QString problem = sandboxServerProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program runs on the display
        environment.insert(QStringLiteral("PULSE_SINK"), sink.name());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        // A first start: no settings, no saved text.
        QFile::remove(programDir() + "/Ar-vex.ini");
        QFile::remove(programDir() + "/encounter/hbq.ini");
    }

    void cleanupTestCase()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    void starts_and_shows_its_window()
    {
        program.start(QStringLiteral(NUOOU_PROGRAM), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const auto found = x11::waitForWindow(kTitle, std::chrono::seconds(20));
        QVERIFY2(found, x11::listTitles().c_str());
        window = *found;
        QVERIFY2(!QFile::exists(programDir() + "/Ar-vex.ini"), "a start alone wrote the settings");
    }

    void reads_a_typed_text_aloud_and_stops()
    {
        QVERIFY(window);
        MonitorRecorder monitor;
        QString error;
        QVERIFY2(monitor.start(&error), qPrintable(error));

        click(k文本);
        xdotool({"type", "--delay", "30", "hello world"});
        click(k朗读);
        const auto sound = monitor.waitForSound(0, 10000);
        QVERIFY2(sound, "nothing was heard after 开始阅读");

        QVERIFY(monitor.waitForMore(MonitorRecorder::bytesFor(500), 5000));
        const qsizetype stoppedAt = monitor.size();
        click(k停止);
        QVERIFY(monitor.waitForMore(MonitorRecorder::bytesFor(1200), 5000));
        const qsizetype quietFrom = stoppedAt + MonitorRecorder::bytesFor(400);
        QVERIFY2(monitor.peak(quietFrom, monitor.size()) < MonitorRecorder::kSoundPeak,
                 "still sounding after 停止阅读");

        QFile backup(programDir() + "/encounter/hbq.ini");
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QVERIFY2(backup.readAll().contains("hbq=104,101,108,108,111,32,119,111,114,108,100"),
                 "the saved text is not the typed text");
    }

    void imports_a_book_and_exports_its_text_and_speech()
    {
        QVERIFY(window);
        const QByteArray book = ansi::encode(u"第一章 夜色渐深。\n他轻声读了起来：abc。");
        const QString bookPath = files.filePath("book.txt");
        QFile bookFile(bookPath);
        QVERIFY(bookFile.open(QIODevice::WriteOnly));
        bookFile.write(book);
        bookFile.close();

        answer(k按钮1, "请选择 Ar-vex朗读助手 TXT文件位置：", bookPath);

        // The text export shows what the box holds, framed.
        const QString textPath = files.filePath("exported");
        answer(k按钮9, "请选择 Ar-vex朗读助手 文本保存位置：", textPath);
        QVERIFY2(waitForFile(textPath + ".txt"), "no text file was written");
        QFile exported(textPath + ".txt");
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QByteArray bytes = exported.readAll();
        QVERIFY2(bytes.startsWith(ansi::encode(u"谢谢您使用 Ar-vex朗读助手 V1.2！\r\n\r\n") + book),
                 bytes.left(200).toHex().constData());
        QVERIFY(bytes.contains(ansi::encode(u"\r\n\r\n欢迎您为本程序提出意见！\r\n作者E-mail：")));

        // And its speech, after the warning, into a WAV file.
        const QString wavPath = files.filePath("speech.wav");
        answer(k导出, "温馨提示：", {});
        const auto saveDialog = x11::waitForWindow("请选择 Ar-vex朗读声音文件 保存目录：", std::chrono::seconds(10));
        QVERIFY2(saveDialog, x11::listTitles().c_str());
        type(*saveDialog, wavPath);
        QVERIFY2(waitForFile(wavPath), "no WAV file was written");
        QProcess soxi;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                soxi.start("soxi", {"-D", wavPath});
                soxi.waitForFinished();
                return soxi.exitCode() == 0 && soxi.readAllStandardOutput().toDouble() > 1.0;
            }(),
            20000);
    }

    void closes_with_exit_code_zero()
    {
        QVERIFY(window);
        QVERIFY(x11::requestClose(window));
        QVERIFY2(program.waitForFinished(15000), "the program did not end after its window was closed");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "test_end_to_end.moc"
