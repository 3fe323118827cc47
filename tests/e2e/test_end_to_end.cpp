// The real program on a real (virtual) display and sound server, driven as a
// screen-reader user drives it: through its accessibility tree (AT-SPI), by
// the names and roles of its controls, with what it says about itself read
// from there too; heard through the monitor of a null sink of the test's
// own, and judged by the files it leaves behind.
#include "end_to_end_steps.h"

class EndToEndTest : public EndToEndSteps {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs an X display, a session bus with the accessibility bus, and a sound server "
                  "(./test starts them all)");
        const QString problem = sandboxServerProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        STEP(reader.listen());
        connect(&program, &QProcess::readyReadStandardError, this, &EndToEndTest::keepWarnings);
        QVERIFY2(trayDisplay.trayOwner() == XCB_NONE, "a tray runs on this display already");
        QVERIFY2(tray.start(), "trayer did not start");
        // A first start, in a program directory of the test's own: no
        // settings, no saved text, and no copy of the program started from
        // the build's directory meanwhile to hand over to.
        m_program = copyProgram({});
    }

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

    void starts_and_shows_its_window()
    {
        const QString problem = startProgram();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(!QFile::exists(programDir() + "/Ar-vex.ini"), "a start alone wrote the settings");
        VERIFY_ENABLED(朗读, true);
        VERIFY_ENABLED(停止, false);
        QTRY_COMPARE_WITH_TIMEOUT(trayDisplay.dockedIcons(program.processId()), 1, 10000);
    }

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
        const auto first = monitor.firstSound(0);
        QVERIFY2(first, "nothing was heard");
        const qsizetype block = MonitorRecorder::bytesFor(10);
        qsizetype last = monitor.size() - monitor.size() % block;
        while (last > *first && monitor.peak(last - block, last) < MonitorRecorder::kSoundPeak)
            last -= block;
        const int fastMs = int((last - *first) * 1000 / MonitorRecorder::bytesFor(1000));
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

    // A GBK novel of some megabytes: imported, read at once, and read from
    // its last chapter through the chapter list.
    void imports_a_big_novel_and_reads_it()
    {
        QVERIFY(window);
        constexpr int kChapters = 300;
        QByteArray novel;
        for (int chapter = 1; chapter <= kChapters; ++chapter)
            novel += ansi::encode(QStringLiteral("第%1章 第%1夜\n").arg(chapter) + story(200));
        QVERIFY(novel.size() > 3'500'000);

        START_RECORDING(monitor);
        QElapsedTimer clock;
        clock.start();
        importFile("big-novel.txt", novel);
        if (QTest::currentTestFailed())
            return;
        STEP(reader.waitFor(朗读));
        const qint64 imported = clock.restart();
        STEP(reader.press(朗读));
        const qint64 pressed = clock.elapsed();
        QVERIFY2(monitor.waitForSound(0, 10000), "nothing was heard after 开 始 阅 读");
        qInfo("%.1f MB: imported within %lld ms (the dialog included), heard %lld ms after 开 始 阅 读 "
              "(%lld ms of it to press the button)",
              novel.size() / 1e6, imported, clock.elapsed(), pressed);
        STEP(reader.press(停止));
        STEP(reader.waitForName(status, 朗读已终止));

        readFromChapter(QStringLiteral("第1章 第1夜"), {"End"}, QStringLiteral("第%1章 第%1夜").arg(kChapters),
                        ansi::decode(novel).indexOf(QStringLiteral("第%1章").arg(kChapters)));
    }

    // Ctrl+Shift+E makes a file of each chapter; the type is chosen in the
    // save dialog with the keyboard, as a screen-reader user chooses it. The
    // book's title lines go with the first chapter, and the tags make the
    // files one album in their order, by the voice that reads them.
    void exports_the_chapters_as_opus()
    {
        QVERIFY(window);
        const QStringList titles{QStringLiteral("第一回　夜色"), QStringLiteral("第二回　晨光")};
        const QString novel = QStringLiteral("《晨昏记》\n无名氏 著\n\n") + titles[0] + u'\n' + story(2) + titles[1]
            + u'\n' + QStringLiteral("天亮了，鸟儿在窗外叫个不停。\n").repeated(2);
        const QString voice = reader.name(QStringLiteral("combo box:普通话*")).value_or(QString());
        QVERIFY(!voice.isEmpty());
        STEP(reader.setText(文本, novel));
        QVERIFY(press(QStringLiteral("ctrl+shift+e")));
        const QString title = QStringLiteral("请为按章节导出的声音取个文件夹名：");
        STEP(reader.waitFor(dialog(title)));
        const QString folder = files.filePath("chapters");
        STEP(reader.setText(kFileName, folder));

        // From the name to the type, then two down to Opus.
        const auto saveDialog = x11::waitForWindow(title.toStdString(), std::chrono::seconds(10));
        QVERIFY2(saveDialog, "the save dialog has no window");
        const QString wavType = QStringLiteral("combo box:WAV 声音文件");
        QVERIFY(keys(*saveDialog, {"Tab"}));
        QTRY_VERIFY_WITH_TIMEOUT(reader.states(wavType).value_or(QStringList()).contains(QStringLiteral("focused")),
                                 5000);
        QVERIFY(keys(*saveDialog, {"Down", "Down"}));
        STEP(reader.waitFor(QStringLiteral("combo box:Opus 声音文件")));
        STEP(reader.press(kSave));
        STEP(reader.waitUntilGone(dialog(title)));
        // Said to a screen reader too, with where the files went.
        STEP(reader.waitFor(QStringLiteral("notification:已按章节导出 2 个声音文件到 ") + folder + u'*', 60));

        const QStringList made = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(made.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString &name = made[i];
            QVERIFY2(name.startsWith(QStringLiteral("00%1 第").arg(i + 1)) && name.endsWith(QStringLiteral(".opus")),
                     qPrintable(name));
            SF_INFO info{};
            SNDFILE *sound = sf_open(QFile::encodeName(QDir(folder).filePath(name)).constData(), SFM_READ, &info);
            QVERIFY2(sound, sf_strerror(nullptr));
            const auto tag = [sound](int kind) {
                const char *value = sf_get_string(sound, kind);
                return value ? QString::fromUtf8(value) : QString();
            };
            const QStringList tagged{tag(SF_STR_TITLE), tag(SF_STR_ALBUM), tag(SF_STR_TRACKNUMBER), tag(SF_STR_ARTIST)};
            sf_close(sound);
            QCOMPARE(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_OPUS);
            QVERIFY2(double(info.frames) / info.samplerate > 1.0, qPrintable(name));
            // The title as the chapter list shows it.
            QCOMPARE(tagged,
                     (QStringList{QString(titles[i]).replace(u'\u3000', u' '), QStringLiteral("晨昏记"),
                                  QStringLiteral("%1/2").arg(i + 1), voice}));
        }
    }

    void imports_a_book_and_exports_its_text_and_speech()
    {
        QVERIFY(window);
        const QByteArray book = ansi::encode(u"第一章 夜色渐深。\n他轻声读了起来：abc。");
        importFile("book.txt", book);
        if (QTest::currentTestFailed())
            return;

        // 导出文本 lives on the extra-functions panel, folded at start: a
        // screen reader does not find it there until the panel is open.
        QVERIFY(!reader.find(按钮9, 1));
        QVERIFY(click(按钮2中心));
        STEP(reader.waitFor(按钮9));

        // The text export shows what the box holds, framed, its lines ending
        // in CR LF as the frame's do.
        const QString textPath = files.filePath("exported");
        QVERIFY(click(导出文本中心));
        STEP(chooseFile("请选择 Ar-vex朗读助手 文本保存位置：", textPath, kSave));
        QVERIFY2(waitForFile(textPath + ".txt"), "no text file was written");
        const QByteArray bytes = readFile(textPath + ".txt");
        QVERIFY2(bytes.startsWith(ansi::encode(u"谢谢您使用 Ar-vex朗读助手 V1.2！\r\n\r\n")
                                  + QByteArray(book).replace("\n", "\r\n")),
                 bytes.left(200).toHex().constData());
        QVERIFY(bytes.contains(ansi::encode(u"\r\n\r\n欢迎您为本程序提出意见！\r\n作者E-mail：")));

        // And its speech, after the warning, into a WAV file.
        const QString wavPath = files.filePath("speech.wav");
        STEP(reader.press(导出));
        STEP(reader.press(kYes));
        STEP(chooseFile("请选择 Ar-vex朗读声音文件 保存目录：", wavPath, kSave));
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

    // 清空内容 keeps the box's text in the backup, 还原内容 brings it back.
    void clears_and_restores_the_text()
    {
        QVERIFY(window);
        const QString text = QStringLiteral("先备份，再清空；还原时一字不少。");
        STEP(reader.setText(文本, text));
        STEP(reader.press(清空));
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QStringLiteral("?")), QString(), 10000);
        STEP(reader.press(还原));
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QString()), text, 10000);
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
        QVERIFY(click(小说搜索中心)); // the panel is open since the text export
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

    void closes_with_exit_code_zero()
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

    // An excerpt pasted over a book is not the book: its reading leaves the
    // book's place alone, and the next start holds the welcome. Without a
    // browser, 意见反馈 offers its address to copy. The import dialog opens
    // where the last book was and lists every file when asked; 最近打开 in
    // the box's menu opens the book at its place.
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
        QTRY_VERIFY_WITH_TIMEOUT(reader.states(QStringLiteral("combo box:Ar-vex朗读文本-TXT*"))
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

    // Closed while the speech of a book is being written: the program ends
    // well, and leaves neither the file nor a piece of it.
    void closing_during_an_export_leaves_no_file_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::newRow("close box") << false;
        QTest::newRow("SIGTERM") << true;
    }

    void closing_during_an_export_leaves_no_file()
    {
        QFETCH(bool, bySignal);
        QTemporaryDir folder;
        const QString wavPath = folder.filePath("book.wav");
        const QList<qint64> renderers = startLongExport(wavPath);
        QVERIFY(!renderers.isEmpty());

        if (bySignal)
            program.terminate();
        else
            QVERIFY(x11::requestClose(window));
        if (!program.waitForFinished(20000)) {
            QFAIL(QFile::exists(wavPath) ? "the program did not end after it was closed during an export; "
                                           "the export went on and wrote the whole file"
                                         : "the program did not end after it was closed during an export");
        }
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        verifyEnded(renderers);
        const QStringList left =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QVERIFY2(left.isEmpty(), qPrintable("left behind: " + left.join(", ")));
    }

    // Even a program killed outright takes its render processes with it.
    void render_processes_end_with_a_killed_program()
    {
        QTemporaryDir folder;
        const QList<qint64> renderers = startLongExport(folder.filePath("book.wav"));
        QVERIFY(!renderers.isEmpty());
        program.kill();
        QVERIFY(program.waitForFinished(20000));
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(renderers.begin(), renderers.end(), isRunning), 5000);
    }

    // Bad inputs: each has its answer, and none ends the program or loses
    // the text in the box.

    // Settings, saved text and reading positions of random bytes: the
    // program starts with its defaults, and reads.
    void starts_from_files_of_random_bytes()
    {
        const QString executable = copyProgram({});
        QRandomGenerator random(16);
        for (const char *name : {"Ar-vex.ini", "encounter/hbq.ini", "reading-positions.ini"}) {
            QByteArray bytes(64 * 1024, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            QVERIFY(writeFile(QFileInfo(executable).dir().filePath(name), bytes));
        }
        restartProgram(executable);
        QCOMPARE(reader.value(速度).value_or(-1), 25.0);
        readsAloud(QStringLiteral("坏了的设置不碍事。"));
        openPanel();
        STEP(reader.press(还原)); // whatever the random bytes give, or a message
        QTest::qWait(500);
        QCOMPARE(program.state(), QProcess::Running);
    }

    // Files that are no plain text: each gives its text, or a message and
    // the box as it was.
    void imports_what_is_no_plain_text_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected"); // the box's text afterwards, or the message's beginning
        const QString 你好 = QStringLiteral("你好，世界。");
        QByteArray utf16("\xff\xfe");
        for (const QChar c : 你好)
            utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
        QTest::newRow("UTF-16 with its mark") << "utf16.txt" << utf16 << 你好;
        const QByteArray binary = readFile(m_program);
        QTest::newRow("a program (binary)")
            << "program.txt" << binary << QString::fromLatin1(binary.left(binary.indexOf('\0'))); // ASCII
        QTest::newRow("a named pipe") << "pipe.txt" << QByteArray() << QStringLiteral("无法打开文件：");
    }
    void imports_what_is_no_plain_text()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        startIfEnded();
        // The pipe lies outside the folder the dialog opens in (where the
        // last import came from): Qt's dialog will not open a pipe it lists,
        // only one whose path is typed.
        const bool pipe = name == u"pipe.txt";
        if (pipe)
            QVERIFY(QDir(files.path()).mkpath(QStringLiteral("pipes")));
        const QString path = files.filePath(pipe ? QStringLiteral("pipes/") + name : name);
        QFile::remove(path);
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(writeFile(path, content));
        const QString before = QStringLiteral("导入前的文本。");
        STEP(reader.setText(文本, before));
        STEP(reader.press(按钮1));
        STEP(chooseFile("请选择 Ar-vex朗读助手 TXT文件位置：", path, kOpen));
        if (expected.endsWith(u'：')) {
            answerMessage(expected);
            QCOMPARE(reader.text(文本).value_or(QString()), before);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QString()), expected, 10000);
        }
    }

    // One line of 200 MB, no break in it: imported, and read from at once.
    void imports_and_reads_a_line_of_200_mb()
    {
        startIfEnded();
        const QString path = files.filePath("line.txt");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray piece = ansi::encode(story(1).trimmed().repeated(50));
            while (file.size() < 200'000'000)
                QVERIFY(file.write(piece) == piece.size());
        }
        const auto removeLine = qScopeGuard([&] { QFile::remove(path); });
        STEP(reader.press(按钮1));
        STEP(chooseFile("请选择 Ar-vex朗读助手 TXT文件位置：", path, kOpen, 120));
        START_RECORDING(monitor);
        STEP(reader.press(朗读, 120));
        STEP(reader.waitForName(status, 正在朗读, 120));
        QVERIFY2(monitor.waitForSound(0, 30000), "nothing was heard");
        STEP(reader.press(停止));
        STEP(reader.waitForName(status, 朗读已终止));
    }

    // Without a sound server the reading says why it cannot start.
    void says_so_without_a_sound_server()
    {
        restartProgram(m_program,
                       {{QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + files.filePath("no-server")}},
                       QStringLiteral("系统音量打开失败"));
        const QString text = QStringLiteral("没有声音也不丢字。");
        STEP(reader.setText(文本, text));
        STEP(reader.press(朗读));
        answerMessage(QStringLiteral("无法朗读："));
        VERIFY_ENABLED(朗读, true);
        QCOMPARE(reader.text(文本).value_or(QString()), text);
    }

    // The sound server ends while the program reads: the reading ends and
    // says so; the text stays, and reading again works once a server runs.
    void goes_on_after_the_sound_server_is_killed()
    {
        PrivateServer server;
        QVERIFY(server.start());
        restartProgram(
            m_program,
            {{QStringLiteral("PULSE_SERVER"), server.address()}, {QStringLiteral("PULSE_SINK"), server.sinkName()}});
        const QString text = story(20);
        STEP(reader.setText(文本, text));
        STEP(reader.press(朗读));
        STEP(reader.waitForName(status, 正在朗读));
        QTest::qWait(1000);
        server.kill();
        answerMessage(QStringLiteral("无法朗读："));
        VERIFY_ENABLED(朗读, true);
        QCOMPARE(reader.text(文本).value_or(QString()), text);
    }

    // espeak-ng's data without the Mandarin dictionary: the voices that
    // need it are not offered, or say why they cannot read.
    void reads_with_espeak_data_without_the_chinese_dictionary()
    {
        const QString installed = QStringLiteral("/usr/lib/x86_64-linux-gnu/espeak-ng-data");
        if (!QFileInfo::exists(installed + QStringLiteral("/cmn_dict")))
            QSKIP("espeak-ng's data is elsewhere on this machine");
        QTemporaryDir data;
        const QDir copy(data.filePath(QStringLiteral("espeak-ng-data")));
        QVERIFY(copy.mkpath(QStringLiteral(".")));
        for (const QFileInfo &entry : QDir(installed).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry.fileName() != u"cmn_dict")
                QVERIFY(QFile::link(entry.absoluteFilePath(), copy.filePath(entry.fileName())));
        restartProgram(m_program, {{QStringLiteral("ESPEAK_DATA_PATH"), data.path()}});
        STEP(reader.waitFor(QStringLiteral("combo box:粤语")));
        readsAloud(QStringLiteral("广东话照样读。"));
    }

    // A disk that is full: each export says it failed and leaves no piece
    // of a file behind.
    void a_full_disk_fails_each_export_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "text";
        QTest::newRow("speech") << "speech";
        QTest::newRow("chapters") << "chapters";
    }
    void a_full_disk_fails_each_export()
    {
        QFETCH(QString, kind);
        const QString full = files.filePath("full-" + kind);
        QVERIFY(QDir().mkpath(full));
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", full}) != 0)
            QSKIP("a small full disk needs a tmpfs mounted, which only root can");
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", full}); });
        startIfEnded();
        // More than the disk holds: some 20 KB as text.
        const QString text = QStringLiteral("第一回　夜色\n") + story(150) + QStringLiteral("第二回　晨光\n")
            + story(150);
        STEP(reader.setText(文本, text));

        if (kind == u"text") {
            openPanel();
            QVERIFY(click(导出文本中心));
            STEP(chooseFile("请选择 Ar-vex朗读助手 文本保存位置：", full + "/exported", kSave));
        } else if (kind == u"speech") {
            STEP(reader.press(导出));
            STEP(reader.press(kYes));
            STEP(chooseFile("请选择 Ar-vex朗读声音文件 保存目录：", full + "/speech.wav", kSave));
        } else {
            QVERIFY(press(QStringLiteral("ctrl+shift+e")));
            STEP(chooseFile("请为按章节导出的声音取个文件夹名：", full + "/chapters", kSave));
        }
        answerMessage(QStringLiteral("保存失败："));
        QCOMPARE(reader.text(文本).value_or(QString()), text);
        QStringList left;
        QDirIterator found(full, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (found.hasNext())
            left << found.next();
        QVERIFY2(left.isEmpty(), qPrintable("left behind: " + left.join(", ")));
    }

    // A program directory that cannot be written: the program starts and
    // reads; 清空内容 keeps the text, as there is no backup of it.
    void works_from_a_read_only_program_directory()
    {
        const QString executable = copyProgram({});
        const QString directory = QFileInfo(executable).absolutePath();
        if (QProcess::execute("mount", {"--bind", directory, directory}) != 0)
            QSKIP("a read-only directory for root needs a mount, which only root can");
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", directory}); });
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,bind,ro", directory}), 0);
        restartProgram(executable);
        readsAloud(QStringLiteral("只读的目录也能朗读。"));
        verifyClearingIsRefused();
        stopProgram(); // before the directory goes
    }

    // Without the skin engine library the skins change nothing, and nothing
    // else: the settings window still keeps the volume.
    void works_without_the_skin_engine()
    {
        const QString executable = copyProgram({QStringLiteral("zq47.dll")});
        restartProgram(executable);
        STEP(reader.press(按钮4));
        const auto settings = x11::waitForWindow(设置标题.toStdString(), std::chrono::seconds(10));
        QVERIFY2(settings, "the settings window did not open");
        STEP(reader.setValue(朗读音量, kVolumePosition));
        STEP(reader.press(确定));
        QVERIFY(x11::waitUntilGone(*settings, std::chrono::seconds(10)));
        readsAloud(QStringLiteral("没有皮肤也照样朗读。"));
    }

    // Without the folder of the saved text, the box is not cleared: there
    // is no backup to restore it from.
    void keeps_the_text_without_the_saved_text_folder()
    {
        const QString executable = copyProgram({QStringLiteral("encounter")});
        restartProgram(executable);
        verifyClearingIsRefused();
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "test_end_to_end.moc"
