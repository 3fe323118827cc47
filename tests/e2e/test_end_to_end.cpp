// The real program on a real (virtual) display, driven as a person would:
// it starts, its main window appears, and closing the window ends it.
#include "x11_window.h"

#include <QProcess>
#include <QtTest>

namespace {
const std::string kTitle = "糯鸥语音朗读助手 1.0";
}

class EndToEndTest : public QObject {
    Q_OBJECT

    QProcess program;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (./test starts one)");
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program runs on the display
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
    }

    void cleanupTestCase()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    void starts_shows_its_window_and_closes_with_exit_code_zero()
    {
        program.start(QStringLiteral(NUOOU_PROGRAM), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

        const auto window = x11::waitForWindow(kTitle, std::chrono::seconds(20));
        QVERIFY2(window, x11::listTitles().c_str());

        QVERIFY(x11::requestClose(*window));
        QVERIFY2(program.waitForFinished(15000), "the program did not end after its window was closed");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "test_end_to_end.moc"
