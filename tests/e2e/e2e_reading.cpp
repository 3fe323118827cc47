// Reading, as a person does over days: a first start, typing and pasting,
// reading to the end, the speed, stopping, pausing, a novel from its second
// chapter, and after a restart the book back at its place.
#include "end_to_end_steps.h"

class ReadingWalk : public EndToEndSteps {
    Q_OBJECT

private slots:
    void starts_and_shows_its_window() { startsAndShowsItsWindow(); }

    // It comes up see-through and fades in to opaque.
    void fades_in()
    {
        QVERIFY(window);
        QVERIFY2(openingOpacity && *openingOpacity < kOpaque / 2, "the window did not start see-through");
        QTRY_VERIFY_WITH_TIMEOUT(x11::opacity(window).value_or(kOpaque) == kOpaque, 10000);
    }

    // Typed into the box, then copied and pasted after itself, by key.
    void types_and_pastes_chinese_text()
    {
        QVERIFY(window);
        const QString typed = QStringLiteral("你好，世界。");
        // xdotool types a Chinese character by remapping a spare key for
        // it; on a busy display the program may see a key before its new
        // mapping and drop it. A person's input method has no such race, so
        // typing goes again, a few times at most.
        for (int attempt = 0; attempt < 3; ++attempt) {
            STEP(reader.setText(文本, QString()));
            QVERIFY(click(文本中心));
            QCOMPARE(
                QProcess::execute(QStringLiteral("xdotool"),
                                  {"windowfocus", "--sync", QString::number(window), "type", "--delay", "30", typed}),
                0);
            QDeadlineTimer typing(5000);
            while (reader.text(文本).value_or(QString()) != typed && !typing.hasExpired())
                QTest::qWait(200);
            if (reader.text(文本).value_or(QString()) == typed)
                break;
        }
        QCOMPARE(reader.text(文本).value_or(QStringLiteral("?")), typed);
        QVERIFY(keys(window, {"ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QStringLiteral("?")), typed + typed, 10000);
    }

    void reads_a_short_text_to_its_end()
    {
        QVERIFY(window);
        START_RECORDING(monitor);

        // The fastest speed, so that the reading is soon over; it is kept.
        STEP(reader.setValue(速度, 50));
        STEP(reader.waitForName(status, QStringLiteral("朗读速度：25")));
        QVERIFY2(readFile(programDir() + "/Ar-vex.ini").contains("HBQ=50"), "the speed was not kept");

        const QString text = QStringLiteral("你好，世界。");
        STEP(reader.setText(文本, text));
        STEP(reader.waitForName(status, 可以朗读));
        STEP(reader.press(朗读));
        STEP(reader.waitForName(status, 正在朗读));
        VERIFY_ENABLED(朗读, false);
        VERIFY_ENABLED(停止, true);
        QVERIFY2(monitor.waitForSound(0, 10000), "nothing was heard after 开 始 阅 读");

        // The reading ends by itself, and says so.
        STEP(reader.waitForName(status, 朗读完毕, 30));
        monitor.collect();
        const qsizetype endedAt = monitor.size();
        VERIFY_ENABLED(朗读, true);
        VERIFY_ENABLED(停止, false);
        QVERIFY(monitor.waitForMore(MonitorRecorder::bytesFor(1200), 5000));
        QVERIFY2(quietAfter(monitor, endedAt), "still sounding after the reading said it had ended");

        QTRY_VERIFY2_WITH_TIMEOUT(readFile(programDir() + "/encounter/hbq.ini").contains("hbq=" + byteList(text)),
                                  "the saved text is not the text read", 10000);
    }

    // The same sentence lasts longer at the slowest speed than at the
    // fastest: the whole reading at 50 (the greeting, the sentence and the
    // closing words) is still going at 1 when half as long again has passed.
    // The fastest stays for the steps after this one.
    void the_speed_changes_how_long_a_sentence_lasts()
    {
        QVERIFY(window);
        STEP(reader.setText(文本, QStringLiteral("今天天气很好，我们一起去公园散步吧。")));
        STEP(reader.waitForName(status, 可以朗读));
        setSpeed(50);
        START_RECORDING(monitor);
        STEP(reader.press(朗读));
        STEP(reader.waitForName(status, 朗读完毕, 60));
        QVERIFY(monitor.waitForMore(MonitorRecorder::bytesFor(500), 5000));
        const auto sounded = soundedMs(monitor, 0);
        QVERIFY2(sounded, "nothing was heard");
        const int fastMs = *sounded;
        qInfo("at 50 the reading sounded for %d ms", fastMs);

        setSpeed(1);
        monitor.collect();
        const qsizetype slowFrom = monitor.size();
        STEP(reader.press(朗读));
        const auto slowStart = monitor.waitForSound(slowFrom, 10000);
        QVERIFY2(slowStart, "nothing was heard at 1");
        QVERIFY(monitor.waitForMore(*slowStart - monitor.size() + MonitorRecorder::bytesFor(fastMs * 3 / 2), 60000));
        QCOMPARE(reader.name(status).value_or(QString()), 正在朗读);
        QVERIFY2(monitor.peak(monitor.size() - MonitorRecorder::bytesFor(2000), monitor.size())
                     >= MonitorRecorder::kSoundPeak,
                 "silent at 1 before the reading at 50 would have ended half as long again");
        STEP(reader.press(停止));
        STEP(reader.waitForName(status, 朗读已终止));
        setSpeed(50);
    }

    void reads_a_longer_text_and_stops()
    {
        QVERIFY(window);
        START_RECORDING(monitor);

        const QString text = story(1).trimmed().repeated(10);
        STEP(reader.setText(文本, text));
        STEP(reader.waitForName(status, 可以朗读));
        STEP(reader.press(朗读));
        STEP(reader.waitForName(status, 正在朗读));
        const auto sound = monitor.waitForSound(0, 10000);
        QVERIFY2(sound, "nothing was heard after 开 始 阅 读");
        QVERIFY(monitor.waitForMore(MonitorRecorder::bytesFor(500), 5000));

        monitor.collect();
        const qsizetype stoppedAt = monitor.size();
        STEP(reader.press(停止));
        STEP(reader.waitForName(status, 朗读已终止));
        VERIFY_ENABLED(朗读, true);
        VERIFY_ENABLED(停止, false);
        QVERIFY(monitor.waitForMore(MonitorRecorder::bytesFor(1200), 5000));
        QVERIFY2(quietAfter(monitor, stoppedAt), "still sounding after 停 止 阅 读");

        QTRY_VERIFY2_WITH_TIMEOUT(readFile(programDir() + "/encounter/hbq.ini").contains("hbq=" + byteList(text)),
                                  "the saved text is not the text read", 10000);
    }

    // F6 pauses the reading, which falls silent and says so, and goes on
    // with it, which sounds again. (Qt leaves pop-up menus out of the
    // accessibility tree, so the box's menu entries are reached by key.)
    void pauses_and_resumes_with_f6()
    {
        QVERIFY(window);
        START_RECORDING(monitor);
        STEP(reader.setText(文本, story(1).trimmed().repeated(10)));
        STEP(reader.waitForName(status, 可以朗读));
        STEP(reader.press(朗读));
        QVERIFY2(monitor.waitForSound(0, 10000), "nothing was heard after 开 始 阅 读");

        QVERIFY(press(QStringLiteral("F6")));
        STEP(reader.waitForName(status, 朗读已暂停));
        monitor.collect();
        const qsizetype pausedAt = monitor.size();
        QVERIFY(monitor.waitForMore(MonitorRecorder::bytesFor(1500), 5000));
        QVERIFY2(quietAfter(monitor, pausedAt), "still sounding after 暂停朗读");
        VERIFY_ENABLED(停止, true);

        monitor.collect();
        const qsizetype resumedFrom = monitor.size();
        QVERIFY(press(QStringLiteral("F6")));
        STEP(reader.waitForName(status, 正在朗读));
        QVERIFY2(monitor.waitForSound(resumedFrom, 5000), "nothing was heard after 继续朗读");

        STEP(reader.press(停止));
        STEP(reader.waitForName(status, 朗读已终止));
    }

    void closes_with_exit_code_zero() { closesWithExitCodeZero(); }

    // A book over days: imported (the caret at its top), read from its
    // second chapter with F5 in the chapter list, stopped with Esc; 开 始 阅
    // 读 from the top meanwhile does not take that place. Closed, the next
    // start holds the book at its place, says where, and Space on the button
    // that has the focus goes on from there. Ctrl+O imports, Esc closes the
    // settings window.
    void comes_back_to_the_book_at_its_place()
    {
        QString problem = startProgram();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString novel = QStringLiteral("第一回　夜色\n") + story(4) + QStringLiteral("第二回　晨光\n") + story(6)
            + QStringLiteral("第三回　归途\n") + story(4);
        const qsizetype second = novel.indexOf(QStringLiteral("第二回"));
        importFile("days.txt", ansi::encode(novel));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(reader.caret(文本).value_or(-1), 0);

        QVERIFY(press(QStringLiteral("ctrl+l")));
        const auto list = x11::waitForWindow("章节目录", std::chrono::seconds(10));
        QVERIFY2(list, "the chapter list did not open");
        const auto closeList = qScopeGuard([&] { x11::requestClose(*list); });
        const QString item = QStringLiteral("list item:第二回 晨光");
        STEP(reader.waitFor(item));
        bool chosen = false;
        for (int attempt = 0; attempt < 5 && !chosen; ++attempt) {
            QVERIFY(keys(*list, {QStringLiteral("Down")}));
            chosen = reader.states(item, 2).value_or(QStringList()).contains(QStringLiteral("selected"));
        }
        QVERIFY2(chosen, "the second chapter was not chosen");
        QVERIFY(keys(*list, {QStringLiteral("F5")})); // the reading keys work in the list too
        STEP(reader.waitForName(status, 正在朗读));
        QTRY_VERIFY_WITH_TIMEOUT(reader.caret(文本).value_or(-1) > second, 15000);
        QVERIFY(press(QStringLiteral("Escape")));
        STEP(reader.waitForName(status, 朗读已终止));
        const int place = reader.caret(文本).value_or(-1);
        QVERIFY(place > second);

        STEP(reader.press(朗读)); // from the top, stopped before the place
        STEP(reader.waitForName(status, 正在朗读));
        QVERIFY(press(QStringLiteral("Escape")));
        STEP(reader.waitForName(status, 朗读已终止));
        STEP(reader.waitFor(QStringLiteral("push button:继 续 阅 读")));

        QVERIFY(x11::requestClose(window));
        QVERIFY(programEnds());
        problem = startProgram(m_program, {}, {}, QStringLiteral("上次读到第二回……，按 F5 继续"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(reader.caret(文本).value_or(-1), place);
        // Whether the window manager hands a new window the keyboard depends
        // on when it last saw a key, which a busy machine shifts; a person's
        // click hands it over for certain, and the focus inside is the
        // program's.
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(window)}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(reader.states(QStringLiteral("push button:继 续 阅 读"))
                                     .value_or(QStringList())
                                     .contains(QStringLiteral("focused")),
                                 10000);
        START_RECORDING(monitor);
        QVERIFY(press(QStringLiteral("space")));
        STEP(reader.waitForName(status, 正在朗读));
        QVERIFY2(monitor.waitForSound(0, 10000), "nothing was heard after going on");
        QTRY_VERIFY_WITH_TIMEOUT(reader.caret(文本).value_or(-1) >= place, 10000);
        QVERIFY(press(QStringLiteral("Escape")));
        STEP(reader.waitForName(status, 朗读已终止));

        QVERIFY(press(QStringLiteral("ctrl+o")));
        STEP(reader.waitFor(dialog(QStringLiteral("请选择 Ar-vex朗读助手 TXT文件位置："))));
        STEP(reader.press(QStringLiteral("push button:取消")));
        STEP(reader.waitUntilGone(dialog(QStringLiteral("请选择 Ar-vex朗读助手 TXT文件位置："))));
        STEP(reader.press(按钮4));
        const auto settings = x11::waitForWindow(设置标题.toStdString(), std::chrono::seconds(10));
        QVERIFY2(settings, "the settings window did not open");
        QVERIFY(keys(*settings, {QStringLiteral("Escape")}));
        QVERIFY(x11::waitUntilGone(*settings, std::chrono::seconds(10)));

        // The steps after this one start with the welcome: no book open.
        STEP(reader.setText(文本, QStringLiteral("别的文字")));
        QVERIFY(x11::requestClose(window));
        QVERIFY(programEnds());
    }

    // An excerpt pasted over a book is not the book: its reading leaves the
    // book's place alone, and the next start holds the welcome. Without a
    // browser, 意见反馈 offers its address to copy. The import dialog opens
    // where the last book was, on every type it reads, and lists every file
    // when asked; 最近打开 in the box's menu opens the book at its place.
    void an_excerpt_leaves_the_books_place()
    {
        QString problem = startProgram();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString shelf = files.filePath(QStringLiteral("书架"));
        QVERIFY(QDir().mkpath(shelf));
        const QString novel = QStringLiteral("第一回　夜色\n") + story(4) + QStringLiteral("第二回　晨光\n") + story(8);
        const QString path = shelf + QStringLiteral("/长夜.text");
        QVERIFY(writeFile(path, ansi::encode(novel)));
        QVERIFY(press(QStringLiteral("ctrl+o")));
        const QString title = QStringLiteral("请选择 Ar-vex朗读助手 TXT文件位置：");
        STEP(reader.waitFor(dialog(title)));
        const auto openDialog = x11::waitForWindow(title.toStdString(), std::chrono::seconds(10));
        QVERIFY2(openDialog, "the import dialog has no window");
        STEP(reader.setText(kFileName, path));
        QVERIFY(keys(*openDialog, {"Tab"}));
        QTRY_VERIFY_WITH_TIMEOUT(reader.states(QStringLiteral("combo box:所有支持的文件*"))
                                     .value_or(QStringList())
                                     .contains(QStringLiteral("focused")),
                                 5000);
        QVERIFY(keys(*openDialog, {"End"}));
        STEP(reader.waitFor(QStringLiteral("combo box:所有文件*")));
        STEP(reader.press(kOpen));
        STEP(reader.waitUntilGone(dialog(title)));
        STEP(reader.waitFor(朗读));

        // Read in the second chapter, from the caret the find put there.
        QVERIFY(press(QStringLiteral("ctrl+f")));
        const auto find = x11::waitForWindow("查找", std::chrono::seconds(10));
        QVERIFY2(find, "the find window did not open");
        STEP(reader.setText(QStringLiteral("text:查找内容"), QStringLiteral("晨光")));
        QVERIFY(keys(*find, {"Return", "Escape"}));
        QVERIFY(x11::waitUntilGone(*find, std::chrono::seconds(10)));
        const int second = int(novel.indexOf(QStringLiteral("第二回")));
        QTRY_VERIFY_WITH_TIMEOUT(reader.caret(文本).value_or(-1) > second, 5000);
        QVERIFY(press(QStringLiteral("F5")));
        STEP(reader.waitForName(status, 正在朗读));
        QTest::qWait(1500);
        QVERIFY(press(QStringLiteral("Escape")));
        STEP(reader.waitForName(status, 朗读已终止));
        const int place = reader.caret(文本).value_or(-1);
        QVERIFY(place > second);

        // Sixty characters from the top, pasted over the whole, read a little.
        QVERIFY(keys(window,
                     QStringList{"ctrl+Home"} + QStringList(60, QStringLiteral("shift+Right"))
                         + QStringList{"ctrl+c", "ctrl+a", "ctrl+v"}));
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QString()), novel.left(60), 10000);
        STEP(reader.press(朗读));
        STEP(reader.waitForName(status, 正在朗读));
        QTest::qWait(1500);
        QVERIFY(press(QStringLiteral("Escape")));
        STEP(reader.waitForName(status, 朗读已终止));
        QVERIFY(x11::requestClose(window));
        QVERIFY(programEnds());

        // No browser to be found.
        const QTemporaryDir nothing;
        problem = startProgram(m_program,
                               {{"PATH", nothing.path()}, {"BROWSER", QString()}, {"DEFAULT_BROWSER", QString()}});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        openPanel();
        STEP(reader.press(QStringLiteral("push button:意见反馈")));
        const QString offer = QStringLiteral("label:无法打开浏览器。要复制网址吗？");
        STEP(reader.waitFor(offer));
        STEP(reader.press(kYes));
        STEP(reader.waitUntilGone(offer));
        STEP(reader.setText(文本, QString()));
        QVERIFY(click(文本中心));
        QVERIFY(press(QStringLiteral("ctrl+v")));
        QTRY_VERIFY2_WITH_TIMEOUT(reader.text(文本).value_or(QString()).startsWith(QStringLiteral("http")),
                                  qPrintable(QStringLiteral("pasted: ") + reader.text(文本).value_or(QString())),
                                  10000);

        QVERIFY(press(QStringLiteral("ctrl+o")));
        STEP(reader.waitFor(dialog(title)));
        STEP(reader.waitFor(QStringLiteral("combo box:") + shelf));
        STEP(reader.press(QStringLiteral("push button:取消")));
        STEP(reader.waitUntilGone(dialog(title)));

        QVERIFY(click(文本中心));
        QVERIFY(keys(window, {"Menu", "o", "Return"}));
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QString()), novel, 10000);
        QCOMPARE(reader.caret(文本).value_or(-1), place);
        STEP(reader.waitForName(status, QStringLiteral("已定位到上次朗读的位置")));

        // The steps after this one start with the welcome: no book open.
        STEP(reader.setText(文本, QStringLiteral("别的文字")));
        QVERIFY(x11::requestClose(window));
        QVERIFY(programEnds());
        verifySaidNothingOutOfRange();
    }

    // The program as the steps before left it, started again after they
    // ended it.
    void starts_again() { startIfEnded(); }

    // A small novel: Ctrl+L lists its chapters, which a screen reader finds;
    // the second is chosen with the arrow keys and read from, and the box's
    // caret follows the voice there.
    void reads_a_novel_from_its_second_chapter()
    {
        QVERIFY(window);
        const QString novel = QStringLiteral("第一回　夜色\n") + story(3) + QStringLiteral("第二回　晨光\n")
            + QStringLiteral("天亮了，鸟儿在窗外叫个不停。\n").repeated(3);
        importFile("novel.txt", ansi::encode(novel));
        if (!QTest::currentTestFailed())
            readFromChapter(QStringLiteral("第一回 夜色"), {"Down", "Down"}, QStringLiteral("第二回 晨光"),
                            novel.indexOf(QStringLiteral("第二回")));
    }
};

QTEST_GUILESS_MAIN(ReadingWalk)
#include "e2e_reading.moc"
