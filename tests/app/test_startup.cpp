// The process around the windows: what start-up creates, the order of the
// clean-up at exit, and the close of the main window ending the loop.
#include "app/main_window.h"
#include "app/startup.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

#include <csignal>

using Calls = std::vector<RecordingEngine::Call>;

class StartupTest : public QObject {
    Q_OBJECT

    Calls calls;
    std::unique_ptr<TestPlatform> env;
    app::ProcessState state;

private slots:
    void init()
    {
        calls.clear();
        env = std::make_unique<TestPlatform>();
        env->platform.makeEngine = [this] { return std::make_unique<RecordingEngine>(&calls); };
    }
    void cleanup()
    {
        app::退出清理(state);
        env.reset();
    }

    // What the desktop names on the command line: files, not options.
    void files_to_open_are_the_arguments_that_are_no_options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("none") << QStringList{"nuoou-reader"} << QStringList{};
        QTest::newRow("two books") << QStringList{"nuoou-reader", "甲.txt", "/书/乙.epub"}
                                   << QStringList{"甲.txt", "/书/乙.epub"};
        QTest::newRow("options left out")
            << QStringList{"nuoou-reader", "--x", "甲.txt", "-v"} << QStringList{"甲.txt"};
        QTest::newRow("after --, a name that starts with -")
            << QStringList{"nuoou-reader", "--", "-甲.txt"} << QStringList{"-甲.txt"};
    }
    void files_to_open_are_the_arguments_that_are_no_options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, files);
        QCOMPARE(app::filesToOpen(arguments), files);
    }

    void global_setup_creates_the_engine()
    {
        app::全局初始化(state, env->platform);
        QVERIFY(state.语音对象);
        QVERIFY(calls.empty()); // created, not yet asked anything
        QCOMPARE(app::启动钩子(), 0);
    }

    void exit_cleanup_releases_in_order()
    {
        app::全局初始化(state, env->platform);
        state.皮肤数据 = QByteArray(4096, 'x');
        state.皮肤序号文本 = QStringLiteral("5");
        bool checked = false;
        static_cast<RecordingEngine &>(*state.语音对象).onRelease = [&] {
            // The skin copy is gone before the engine; the index text only
            // after it.
            QVERIFY(state.皮肤数据.isEmpty());
            QCOMPARE(state.皮肤序号文本, QStringLiteral("5"));
            checked = true;
        };

        app::退出清理(state);

        QVERIFY(checked);
        QCOMPARE(calls.back().operation, QStringLiteral("release"));
        QVERIFY(!state.语音对象);
        QVERIFY(state.皮肤序号文本.isEmpty());
    }

    void exit_cleanup_when_nothing_was_ever_set()
    {
        app::退出清理(state);
        app::退出清理(state);
        QVERIFY(!state.语音对象 && state.皮肤数据.isEmpty());
    }

    void closing_the_main_window_stops_speech_and_ends_the_loop()
    {
        app::全局初始化(state, env->platform);
        QPointer<app::主窗口> window = new app::主窗口(state, env->platform, env->desktop);
        runtime::loadWindow(*window, *window);
        QVERIFY(window->isVisible());
        QTimer::singleShot(0, window, [&] { window->close(); });

        runtime::runMessageLoop(*window);

        QVERIFY(!window); // destroyed, which is what ended the loop
        QCOMPARE(calls.back().operation, QStringLiteral("stop"));
    }

    // A close that comes while the export's event loop runs (the close box,
    // a log-out) cancels the render and closes once the loop has returned;
    // deleting the window inside that loop would take the progress dialog,
    // which the loop still uses, with it.
    void closing_during_an_export_cancels_it_and_then_closes_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("close box") << false;
        QTest::newRow("SIGTERM") << true;
    }
    void closing_during_an_export_cancels_it_and_then_closes()
    {
        QFETCH(bool, bySignal);
        app::全局初始化(state, env->platform);
        auto &engine = static_cast<RecordingEngine &>(*state.语音对象);
        engine.finishRenders = false;
        ScriptedPrompts prompts;
        prompts.messageAnswers = {runtime::Answer::Yes};
        prompts.fileAnswers = {runtime::FileChoice{env->directory().file(u"\\book.wav"), 0}};
        QPointer<app::主窗口> window = new app::主窗口(state, env->platform, env->desktop);
        runtime::loadWindow(*window, *window);
        runtime::closeOnTerminationSignals(*window);
        window->设置文本内容(QStringLiteral("很长的一本书"));

        bool aliveAfterClose = false;
        QTimer::singleShot(0, window, [&] { window->控件().导出->click(); });
        QTimer::singleShot(30, [&] {
            QVERIFY(engine.lastRender);
            if (bySignal)
                ::raise(SIGTERM);
            else
                window->close();
        });
        // The render takes a while to notice the cancel, as a real one does.
        QTimer::singleShot(300, [&] {
            aliveAfterClose = !window.isNull();
            QVERIFY(engine.lastRender->cancelled());
            engine.lastRender->complete(false, QStringLiteral("cancelled"));
        });
        runtime::runMessageLoop(*window);

        QVERIFY(aliveAfterClose);
        QVERIFY(!window);
        QCOMPARE(prompts.messages.size(), 1u); // the question only: a cancel is no failure
    }

    void the_whole_run_ends_with_zero_and_everything_released()
    {
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("主窗口"))
                    w->close();
        });
        QCOMPARE(app::运行程序(env->platform), 0);
        QCOMPARE(calls.back().operation, QStringLiteral("release"));
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
