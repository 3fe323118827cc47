// The process around the windows: what start-up creates, the order of the
// clean-up at exit, and the close of the main window ending the loop.
#include "app/globals.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "support/recording_engine.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

using Calls = std::vector<RecordingEngine::Call>;

class StartupTest : public QObject {
    Q_OBJECT

    Calls calls;

    app::语音引擎工厂 recording()
    {
        return [this] { return std::make_unique<RecordingEngine>(&calls, QStringList{}); };
    }

private slots:
    void init() { calls.clear(); }
    void cleanup() { app::退出清理(); }

    void global_setup_creates_the_engine_and_an_empty_tray_record()
    {
        app::全局初始化(recording());
        QVERIFY(app::语音对象);
        QVERIFY(calls.empty()); // created, not yet asked anything

        const auto &record = *app::托盘图标数据;
        QCOMPARE(record.cbSize + record.uID + record.uFlags + record.uCallbackMessage + record.dwState
                     + record.dwStateMask + record.uTimeout + record.dwInfoFlags,
                 0u);
        QCOMPARE(record.hWnd + record.hIcon, quintptr(0));
        const std::pair<const char *, int> arrays[] = {{record.szTip.get(), 128},
                                                       {record.szInfo.get(), 256},
                                                       {record.szInfoTitle.get(), 64}};
        for (auto [bytes, size] : arrays) {
            QVERIFY(bytes);
            QVERIFY(std::all_of(bytes, bytes + size, [](char c) { return c == 0; }));
        }
        QCOMPARE(app::启动钩子(), 0);
    }

    void exit_cleanup_releases_in_order()
    {
        app::全局初始化(recording());
        app::皮肤数据 = QByteArray(4096, 'x');
        app::皮肤序号文本 = QStringLiteral("5");
        bool checked = false;
        static_cast<RecordingEngine &>(*app::语音对象).onRelease = [&] {
            // The skin copy is gone before the engine; the index text and the
            // tray record only after it.
            QVERIFY(app::皮肤数据.isEmpty());
            QCOMPARE(app::皮肤序号文本, QStringLiteral("5"));
            QVERIFY(app::托盘图标数据 && app::托盘图标数据->szTip);
            checked = true;
        };

        app::退出清理();

        QVERIFY(checked);
        QCOMPARE(calls.back().operation, QStringLiteral("release"));
        QVERIFY(!app::语音对象);
        QVERIFY(app::皮肤序号文本.isEmpty());
        QVERIFY(!app::托盘图标数据);
    }

    void exit_cleanup_when_nothing_was_ever_set()
    {
        app::退出清理();
        app::退出清理();
        QVERIFY(!app::语音对象 && !app::托盘图标数据 && app::皮肤数据.isEmpty());
    }

    void closing_the_main_window_stops_speech_and_ends_the_loop()
    {
        app::全局初始化(recording());
        QPointer<app::主窗口> window = new app::主窗口;
        runtime::loadWindow(*window, *window);
        QVERIFY(window->isVisible());
        QTimer::singleShot(0, window, [&] { window->close(); });

        runtime::runMessageLoop(*window);

        QVERIFY(!window); // destroyed, which is what ended the loop
        QCOMPARE(calls.back().operation, QStringLiteral("stopSpeaking"));
    }

    void the_whole_run_ends_with_zero_and_everything_released()
    {
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("主窗口"))
                    w->close();
        });
        QCOMPARE(app::运行程序(recording()), 0);
        QVERIFY(!app::语音对象 && !app::托盘图标数据);
        QCOMPARE(calls.back().operation, QStringLiteral("release"));
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
