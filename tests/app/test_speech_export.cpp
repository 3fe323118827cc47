// The WAV export of the main window with the real engine: the file holds the
// speech of the box's text alone, the same as a direct render of that text.
#include "app/main_window.h"
#include "speech/espeak/espeak_engine.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
double secondsOf(const QString &wav)
{
    QProcess soxi;
    soxi.start("soxi", {"-D", wav});
    if (!soxi.waitForFinished(20000) || soxi.exitCode() != 0)
        return -1;
    return soxi.readAllStandardOutput().trimmed().toDouble();
}
} // namespace

class SpeechExportTest : public QObject {
    Q_OBJECT

private slots:
    void the_export_holds_the_text_alone()
    {
        const speech::EspeakBackend espeak;
        TestPlatform env;
        app::ProcessState state;
        TestPlatform::start(state, espeak.makeEngine());
        auto window = std::make_unique<app::主窗口>(state, env.platform, env.desktop);
        window->created();
        QVERIFY2(window->控件().助手->count() > 0, "no voices: is espeak-ng-data installed?");

        QTemporaryDir dir;
        ScriptedPrompts prompts;
        prompts.messageAnswers = {runtime::Answer::Yes};
        prompts.fileAnswers = {runtime::FileChoice{dir.filePath("abc"), 0}};
        window->设置文本内容("abc");
        window->控件().导出->click();
        QCOMPARE(prompts.messages.size(), 1u); // the question, and no failure

        QVERIFY(state.语音对象->startExport("abc", dir.filePath("direct.wav"))->wait());
        const double exported = secondsOf(dir.filePath("abc.wav"));
        const double direct = secondsOf(dir.filePath("direct.wav"));
        QVERIFY2(direct > 0.1, qPrintable(QString::number(direct)));
        // A few samples may differ between two renders; the sentences that
        // reading adds would add seconds.
        QVERIFY2(qAbs(exported - direct) < 0.05,
                 qPrintable(QStringLiteral("exported %1 s, direct %2 s").arg(exported).arg(direct)));

        window.reset();
    }
};

QTEST_MAIN(SpeechExportTest)
#include "test_speech_export.moc"
