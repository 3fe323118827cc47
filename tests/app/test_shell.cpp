// The notification area under the main window, as a person sees it: the
// icon at start with the window's image and its tip, the welcome balloon
// once, the icon again when a tray comes back, and no icon once the window
// has gone.
#include "app/main_window.h"
#include "program_settings.h"
#include "support/test_platform.h"

#include <QPointer>
#include <QtTest>

using AreaCall = RecordingNotificationArea::Call;

class ShellTest : public QObject {
    Q_OBJECT

    std::vector<RecordingEngine::Call> calls;
    std::unique_ptr<TestPlatform> env;
    app::ProcessState state;
    QPointer<app::主窗口> window;

    RecordingNotificationArea &area() { return env->notificationArea; }
    QStringList operations() const
    {
        QStringList done;
        for (const AreaCall &call : env->notificationArea.calls)
            done << call.operation;
        return done;
    }
    void start()
    {
        TestPlatform::start(state, std::make_unique<RecordingEngine>(&calls, QStringList{QStringLiteral("普通话")}));
        window = new app::主窗口(state, env->platform, env->desktop);
        runtime::loadWindow(*window, *window);
    }

private slots:
    void init()
    {
        calls.clear();
        env = std::make_unique<TestPlatform>();
        state = app::ProcessState();
    }
    void cleanup()
    {
        delete window;
        env.reset();
    }

    void the_icon_is_shown_then_greets_once()
    {
        start();
        QCOMPARE(operations(), (QStringList{QStringLiteral("show"), QStringLiteral("showMessage")}));
        const AreaCall &shown = area().calls[0];
        QVERIFY(!shown.icon.isNull());
        QCOMPARE(shown.icon.cacheKey(), window->windowIcon().cacheKey());
        QCOMPARE(shown.tip, QStringLiteral("Ar-vex"));

        const AreaCall &balloon = area().calls[1];
        QCOMPARE(balloon.title, QStringLiteral("【糯鸥语音朗读助手】"));
        QCOMPARE(balloon.text,
                 QStringLiteral("欢迎使用糯鸥语音朗读助手！\n\nE-mail：")
                     + QString::fromUtf16(settings::build::kContactEmail));
    }

    void a_tray_that_comes_back_gets_the_icon_without_a_balloon()
    {
        start();
        for (int restart = 1; restart <= 2; ++restart) {
            emit area().appeared();
            QCOMPARE(area().calls.size(), 2u + restart);
            const AreaCall &shown = area().calls.back();
            QCOMPARE(shown.operation, QStringLiteral("show"));
            QCOMPARE(shown.icon.cacheKey(), window->windowIcon().cacheKey());
            QCOMPARE(shown.tip, QStringLiteral("Ar-vex"));
        }
    }

    // The icon leaves once, while the window goes and before the loop
    // returns; a tray that comes back afterwards gets none.
    void the_icon_goes_with_the_window()
    {
        start();
        const std::size_t atStart = area().calls.size();
        bool loopReturned = false;
        bool hiddenInTheLoop = false;
        area().onCall = [&] { hiddenInTheLoop = !loopReturned; };

        QTimer::singleShot(0, window, [this] { window->close(); });
        runtime::runMessageLoop(*window);
        loopReturned = true;

        QVERIFY(!window);
        QVERIFY(hiddenInTheLoop);
        QCOMPARE(operations().mid(atStart), QStringList{QStringLiteral("hide")});
        emit area().appeared();
        QCOMPARE(area().calls.size(), atStart + 1);
    }
};

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
