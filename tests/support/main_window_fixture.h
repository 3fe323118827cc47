#pragma once

// A main window on recording back ends, shown and active, and what tests of
// its reading and its menus ask of it. A test class derives from it and
// calls setUp() and tearDown() from its init() and cleanup().
#include "app/main_window.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <functional>

class MainWindowFixture {
protected:
    using Calls = std::vector<RecordingEngine::Call>;

    Calls calls;
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<TestPlatform> env;
    app::ProcessState state;
    app::主窗口 *window = nullptr;

    void setUp()
    {
        calls.clear();
        prompts = std::make_unique<ScriptedPrompts>();
        env = std::make_unique<TestPlatform>();
    }
    void tearDown()
    {
        close();
        prompts.reset();
        env.reset();
    }

    // A main window after its created event, shown and active, so its
    // function keys work.
    void open()
    {
        TestPlatform::start(
            state,
            std::make_unique<RecordingEngine>(&calls, QStringList{QStringLiteral("普通话"), QStringLiteral("粤语")}));
        window = new app::主窗口(state, env->platform, env->desktop);
        window->created();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // The window goes as at the program's end; open() again is a restart.
    void close()
    {
        delete window;
        window = nullptr;
        state.语音对象.reset();
    }

    Ui::主窗口设计 &ui() { return window->控件(); }
    RecordingEngine &engine() { return static_cast<RecordingEngine &>(*state.语音对象); }
    QString status() { return ui().标签1->text(); }

    Calls callsNamed(const char *operation) const
    {
        Calls found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [&](const auto &call) { return call.operation == QLatin1String(operation); });
        return found;
    }
    // The texts given to speak(), in order.
    QStringList spoken() const
    {
        QStringList texts;
        for (const auto &call : callsNamed("speak"))
            texts << call.arguments.value(0);
        return texts;
    }

    // A key pressed in the window, active again after a menu.
    void key(QKeyCombination keys)
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, keys.key(), keys.keyboardModifiers());
    }

    // Opens the box's context menu and hands it to `use`, which closes it.
    void withMenu(const std::function<void(QMenu &)> &use)
    {
        whenMenuOpens(use);
        emit ui().文本->customContextMenuRequested(QPoint(5, 5));
    }
    // The context menu of `control`, asked for by the menu key as X11
    // brings it (the test's platform has no such key).
    void withMenuByKey(QWidget &control, const std::function<void(QMenu &)> &use)
    {
        whenMenuOpens(use);
        QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(5, 5), control.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&control, &byKey);
    }
    void whenMenuOpens(const std::function<void(QMenu &)> &use)
    {
        QTimer::singleShot(0, window, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            use(*menu);
        });
    }
    // The entries of the box's context menu, as a person sees them.
    QStringList menuEntries()
    {
        QStringList entries;
        withMenu([&](QMenu &menu) {
            for (QAction *action : menu.actions())
                if (!action->isSeparator())
                    entries << action->text() + (action->isEnabled() ? "" : " (off)");
            menu.close();
        });
        return entries;
    }
    // Chooses the menu entry `name`; `meanwhile` runs while what it started
    // still runs (an export's loop, say).
    void chooseFromMenu(const QString &name, std::function<void()> meanwhile = {})
    {
        withMenu([&](QMenu &menu) {
            menu.close();
            if (meanwhile)
                QTimer::singleShot(0, window, meanwhile);
            for (QAction *action : menu.actions())
                if (action->text() == name)
                    action->trigger();
        });
    }
};
