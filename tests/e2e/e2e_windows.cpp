// The windows and what a screen reader makes of them: the tray icon, the
// settings' skin and volume, the novel search, every window named and
// reached by the keyboard, and after a restart the skin, the volume, the
// speed, the voice, the window's place and the view as they were left.
#include "end_to_end_steps.h"

class WindowsWalk : public EndToEndSteps {
    Q_OBJECT

private slots:
    void starts_and_shows_its_window() { startsAndShowsItsWindow(); }

    // A panel that restarts (a desktop's shell after a crash) gets the icon
    // back.
    void the_icon_comes_back_with_the_tray()
    {
        QVERIFY(window);
        QVERIFY(tray.stop());
        QCOMPARE(trayDisplay.dockedIcons(program.processId()), 0);
        QVERIFY(tray.start());
        // The sanitizer build on a busy machine takes its time to dock again.
        QTRY_COMPARE_WITH_TIMEOUT(trayDisplay.dockedIcons(program.processId()), 1, 30000);
    }

    // A skin chosen in the settings window changes the whole look, the
    // sentence being read included; the volume slider changes the loudness
    // of the speech under way; 确 定 keeps both.
    void settings_change_the_skin_and_the_volume()
    {
        QVERIFY(window);
        const double plain = lightness(screenshot(window));
        MonitorRecorder monitor;
        readStoryUntilHeard(monitor);
        if (QTest::currentTestFailed())
            return;
        // Past the greeting: the caret is in the sentence being read.
        QTRY_VERIFY_WITH_TIMEOUT(reader.caret(文本).value_or(-1) < story(20).size() - 1, 20000);
        STEP(reader.press(按钮4));
        const auto settings = x11::waitForWindow(设置标题.toStdString(), std::chrono::seconds(10));
        QVERIFY2(settings, "the settings window did not open");
        // The list with the mouse and the keyboard, as a person picks.
        QCOMPARE(QProcess::execute("xdotool",
                                   {"mousemove", "--window", QString::number(*settings), QString::number(皮肤列表.x()),
                                    QString::number(皮肤列表.y()), "click", "1"}),
                 0);
        STEP(reader.waitFor(QStringLiteral("list item:黑色风格"))); // the list is open
        QStringList keys{"key", "--delay", "50"};
        for (int i = 0; i < 黑色风格; ++i)
            keys << "Down";
        keys << "Return";
        QCOMPARE(QProcess::execute("xdotool", keys), 0);
        STEP(reader.waitFor(QStringLiteral("combo box:黑色风格")));
        const int sentence = reader.caret(文本).value_or(-1);
        STEP(reader.press(应用));
        QTRY_VERIFY2_WITH_TIMEOUT(lightness(screenshot(window)) < plain - 40, "the dark skin did not darken the window",
                                  10000);
        verifyHighlightFollowsTheSkin(sentence);

        QTRY_COMPARE_WITH_TIMEOUT(streamPercent().value_or(-1), 100, 10000); // nothing stored: full
        STEP(reader.setValue(朗读音量, kVolumePosition));
        QTRY_COMPARE_WITH_TIMEOUT(streamPercent().value_or(-1), kVolumePosition - 1, 10000);
        STEP(reader.press(停止));

        STEP(reader.press(确定));
        QVERIFY(x11::waitUntilGone(*settings, std::chrono::seconds(10)));
        const QByteArray stored = readFile(programDir() + "/Ar-vex.ini");
        QVERIFY2(stored.contains("hbq=" + QByteArray::number(黑色风格)), stored.constData());
        QVERIFY2(stored.contains("size=" + QByteArray::number(kVolumePosition)), stored.constData());
    }

    // The panel's 小说搜索 opens the search window; a search shows a page
    // in it (the search engine's, or without a network the view's own error
    // page), never a blank view. Opened again, it stays open for the close.
    void searches_for_a_novel()
    {
        QVERIFY(window);
        openPanel();
        QVERIFY(click(小说搜索中心));
        auto search = x11::waitForWindow(搜索标题.toStdString(), std::chrono::seconds(20));
        QVERIFY2(search, "the search window did not open");
        STEP(reader.setText(搜索框, QStringLiteral("红楼梦")));
        STEP(reader.press(搜索));
        // The window as it is now, looked up again each time: Qt may give a
        // window a new native window once a web view shows in it.
        const auto searchWindow = [&] {
            return screenshot(x11::waitForWindow(搜索标题.toStdString(), std::chrono::seconds(2)).value_or(0));
        };
        // What it showed, kept where a failure can be looked at. A web view
        // in the sanitizer build on a busy machine may take its time.
        const auto keepScreenshot = qScopeGuard([&] {
            if (QTest::currentTestFailed())
                searchWindow().save(QDir::current().filePath(QStringLiteral("search-window-failed.png")));
        });
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                const QImage results = searchWindow().copy(搜索结果);
                int marked = 0;
                for (int y = 0; y < results.height(); y += 2)
                    for (int x = 0; x < results.width(); x += 2)
                        marked += qGray(results.pixel(x, y)) < 160;
                return marked > 200;
            }(),
            "the search showed a blank view", 60000);
        search = x11::waitForWindow(搜索标题.toStdString(), std::chrono::seconds(5));
        QVERIFY(search);
        QVERIFY(x11::requestClose(*search));
        QVERIFY(x11::waitUntilGone(*search, std::chrono::seconds(10)));

        QVERIFY(click(小说搜索中心));
        QVERIFY2(x11::waitForWindow(搜索标题.toStdString(), std::chrono::seconds(20)), "it did not open again");
    }

    // Each window as a keyboard and screen-reader user meets it: every
    // control it can reach says what it is, and Tab goes round all of them.
    // The search window is open since the search, the panel since the text
    // export.
    void every_window_is_named_and_tabbed_through()
    {
        QVERIFY(window);
        verifyKeyboardReaches(QStringLiteral("frame:") + kTitle, window);

        STEP(reader.press(按钮4));
        const auto settings = x11::waitForWindow(设置标题.toStdString(), std::chrono::seconds(10));
        QVERIFY2(settings, "the settings window did not open");
        {
            const auto close = qScopeGuard([&] { x11::requestClose(*settings); });
            verifyKeyboardReaches(QStringLiteral("frame:") + 设置标题, *settings);
        }
        QVERIFY(x11::waitUntilGone(*settings, std::chrono::seconds(10)));

        QVERIFY(press(QStringLiteral("ctrl+l")));
        const auto list = x11::waitForWindow("章节目录", std::chrono::seconds(10));
        QVERIFY2(list, "the chapter list did not open");
        {
            const auto close = qScopeGuard([&] { x11::requestClose(*list); });
            verifyKeyboardReaches(QStringLiteral("frame:章节目录"), *list);
        }
        QVERIFY(x11::waitUntilGone(*list, std::chrono::seconds(10)));

        // Last, and left open for the close: a web view takes its time to
        // take the focus.
        const auto search = x11::waitForWindow(搜索标题.toStdString(), std::chrono::seconds(5));
        QVERIFY2(search, "the search window is not open");
        verifyKeyboardReaches(QStringLiteral("frame:") + 搜索标题, *search);
    }

    // Closed at a speed of its own, which the next start shows again.
    void closes_with_exit_code_zero()
    {
        setSpeed(50);
        closesWithExitCodeZero();
    }

    // The next start finds the skin, the volume and the speed of the last.
    void starts_again_with_the_skin_the_volume_and_the_speed()
    {
        const QString problem = startProgram();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QTRY_VERIFY_WITH_TIMEOUT(lightness(screenshot(window)) < 128, 10000);
        QCOMPARE(reader.value(速度).value_or(-1), 50.0);
        MonitorRecorder monitor;
        readStoryUntilHeard(monitor);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(streamPercent().value_or(-1), kVolumePosition - 1, 10000);
        STEP(reader.press(停止));
        QVERIFY(x11::requestClose(window));
        QVERIFY(programEnds());
        QCOMPARE(program.exitCode(), 0);
    }

    // The voices as a Chinese listener meets them: the Chinese ones first,
    // every one named in Chinese, the open list on the screen. The voice, the
    // window's size and place, the size of the letters and the line spacing
    // chosen are there again at the next start. Ctrl+F finds words, F3 the
    // next place, round to the top; a reading from the last line seen keeps
    // its sentence in the middle half of the box.
    void remembers_the_voice_the_window_and_the_view()
    {
        QString problem = startProgram();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const auto voice = reader.find(QStringLiteral("combo box:普通话*"));
        STEP(voice);
        const auto voices = reader.items(*voice);
        STEP(voices);
        QVERIFY2(voices->size() > 20, qPrintable(voices->join(u' ')));
        const auto chinese = [](const QString &name) {
            return name.startsWith(QStringLiteral("普通话")) || name.startsWith(QStringLiteral("粤语"));
        };
        const auto others = std::find_if_not(voices->cbegin(), voices->cend(), chinese);
        QVERIFY2(others - voices->cbegin() >= 2 && std::none_of(others, voices->cend(), chinese),
                 qPrintable(voices->join(u' ')));
        QStringList notChinese;
        for (const QString &name : std::as_const(*voices))
            if (std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.script() == QChar::Script_Han; }))
                notChinese << name;
        QVERIFY2(notChinese.isEmpty(), qPrintable(notChinese.join(u' ')));

        // Opened with the mouse, the list fits on the screen.
        const auto combo = reader.extents(*voice);
        QVERIFY(combo);
        QVERIFY(clickOnScreen(combo->center()));
        STEP(reader.waitFor(*voice + QStringLiteral("/0")));
        const auto list = reader.extents(*voice + QStringLiteral("/0"));
        QVERIFY(list);
        const QRect screen = screenRect();
        QVERIFY2(screen.contains(*list) && list->height() < screen.height() * 3 / 4,
                 qPrintable(QStringLiteral("the voice list lies at %1,%2 %3×%4")
                                .arg(list->x())
                                .arg(list->y())
                                .arg(list->width())
                                .arg(list->height())));
        const qsizetype chosen = voices->indexOf(QStringLiteral("普通话 女声1"));
        QVERIFY(chosen > 0);
        const QStringList down(chosen, QStringLiteral("Down"));
        QCOMPARE(
            QProcess::execute("xdotool", QStringList{"key", "--delay", "50", "Home"} + down + QStringList{"Return"}),
            0);
        STEP(reader.waitFor(QStringLiteral("combo box:普通话 女声1")));

        QCOMPARE(QProcess::execute("xdotool",
                                   {"windowsize", QString::number(window), "600", "470", "windowmove",
                                    QString::number(window), "70", "50"}),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(x11::place(window).value_or(x11::Place{}).width, 600, 10000);
        QTest::qWait(500); // the window manager's moves settle
        const auto placed = x11::place(window);
        QVERIFY(placed);
        QVERIFY(press(QStringLiteral("ctrl+equal")));
        STEP(reader.waitForName(status, QStringLiteral("字号：14 像素")));
        QVERIFY(press(QStringLiteral("ctrl+shift+l")));
        STEP(reader.waitForName(status, QStringLiteral("行距：130%")));

        QVERIFY(x11::requestClose(window));
        QVERIFY(programEnds());
        problem = startProgram();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        STEP(reader.waitFor(QStringLiteral("combo box:普通话 女声1")));
        QTRY_COMPARE_WITH_TIMEOUT(placeOf(window), placeOf(window, placed), 5000);
        QVERIFY(press(QStringLiteral("ctrl+equal")));
        STEP(reader.waitForName(status, QStringLiteral("字号：15 像素")));
        QVERIFY(press(QStringLiteral("ctrl+shift+l")));
        STEP(reader.waitForName(status, QStringLiteral("行距：160%")));

        const QString text = story(30) + QStringLiteral("第二回　晨光\n") + story(30)
            + QStringLiteral("晨光照在书上。\n");
        const int first = int(text.indexOf(QStringLiteral("晨光")));
        const int second = int(text.lastIndexOf(QStringLiteral("晨光")));
        STEP(reader.setText(文本, text));
        QVERIFY(keys(window, {"ctrl+Home", "ctrl+f"}));
        const auto find = x11::waitForWindow("查找", std::chrono::seconds(10));
        QVERIFY2(find, "the find window did not open");
        STEP(reader.setText(QStringLiteral("text:查找内容"), QStringLiteral("晨光")));
        // The third time round from the top; the caret at the found words' end.
        for (const auto &[key, at] : {std::pair{"Return", first}, {"F3", second}, {"F3", first}}) {
            QVERIFY(keys(*find, {QLatin1String(key)}));
            QTRY_COMPARE_WITH_TIMEOUT(reader.caret(文本).value_or(-1), at + 2, 5000);
        }
        QVERIFY(keys(*find, {"Escape"}));
        QVERIFY(x11::waitUntilGone(*find, std::chrono::seconds(10)));

        // From the last line in sight: the view moves the sentence up.
        QVERIFY(keys(window, {"ctrl+Home"}));
        const auto box = reader.extents(文本);
        QVERIFY(box);
        QVERIFY(clickOnScreen(QPoint(box->left() + 60, box->bottom() - 20)));
        QTRY_VERIFY_WITH_TIMEOUT(reader.caret(文本).value_or(0) > 0, 5000);
        QVERIFY(press(QStringLiteral("F5")));
        STEP(reader.waitForName(status, 正在朗读));
        std::optional<double> sentence;
        QTRY_VERIFY_WITH_TIMEOUT((sentence = highlightAt(黑色风格选中)).has_value(), 10000);
        QVERIFY2(*sentence > 0.15 && *sentence < 0.75,
                 qPrintable(QStringLiteral("the sentence is at %1 of the box's height").arg(*sentence)));
        QVERIFY(press(QStringLiteral("Escape")));
        STEP(reader.waitForName(status, 朗读已终止));

        // Back as the steps after this one expect it.
        QVERIFY(press(QStringLiteral("ctrl+0")));
        STEP(reader.waitForName(status, QStringLiteral("字号已恢复为默认的 13 像素")));
        QVERIFY(keys(window, {"ctrl+shift+l", "ctrl+shift+l"}));
        STEP(reader.waitForName(status, QStringLiteral("行距：100%")));
        QCOMPARE(QProcess::execute("xdotool", {"windowsize", QString::number(window), "540", "431"}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(x11::place(window).value_or(x11::Place{}).width, 540, 10000);
        QVERIFY(x11::requestClose(window));
        QVERIFY(programEnds());
        verifySaidNothingOutOfRange();
    }
};

QTEST_GUILESS_MAIN(WindowsWalk)
#include "e2e_windows.moc"
