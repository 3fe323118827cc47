// Files in and out: a big novel imported and read, its chapters exported as
// Opus, a book's text and speech exported, the saved text cleared and
// restored, and exports that a close, a kill or a full disk ends.
#include "books/book_fixtures.h"
#include "end_to_end_steps.h"

class FilesWalk : public EndToEndSteps {
    Q_OBJECT

    // The window's title names the book `title` that the program has open.
    static bool showsBookTitle(const QString &title)
    {
        return x11::waitForWindow((kTitle + QStringLiteral(" - ") + title).toStdString(), std::chrono::seconds(5))
            .has_value();
    }

    // Drags `path` from a file manager's window (a GTK one, as the desktop
    // has) and lets it go at `at` on the screen; what the source says of
    // it ("dropped", or "cancelled" when nothing took it).
    static QByteArray dragFile(const QString &path, QPoint at)
    {
        QProcess source;
        source.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(NUOOU_DRAG_FILE), path});
        const auto window = x11::waitForWindow("拖放源", std::chrono::seconds(10));
        if (!window)
            return "the drag source has no window: " + source.readAllStandardError();
        // Past the toolkit's threshold before it drags; moves inside the
        // target before the release, as a hand makes them.
        QProcess::execute(
            QStringLiteral("xdotool"),
            QStringLiteral("mousemove --window %1 120 60 mousedown 1 sleep 0.2 mousemove_relative 10 10 "
                           "sleep 0.2 mousemove %2 %3 sleep 0.3 mousemove_relative 5 5 sleep 0.3 mouseup 1")
                .arg(*window)
                .arg(at.x())
                .arg(at.y())
                .split(u' '));
        if (!source.waitForFinished(10000))
            source.kill();
        return source.readAllStandardOutput().trimmed();
    }

private slots:
    void starts_and_shows_its_window() { startsAndShowsItsWindow(); }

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

    // The program as the steps before left it, started again after they
    // ended it.
    void starts_again() { startIfEnded(); }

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

    // The books the desktop gives the program: one named on its command
    // line at a start ("Open with"), and one a later start hands over to
    // the copy running, which opens it and comes to the front.
    void opens_the_books_the_desktop_gives_it()
    {
        const QString first = files.filePath(QStringLiteral("打开方式.epub"));
        const QString second = files.filePath(QStringLiteral("第二次启动.epub"));
        const std::vector<fixtures::BookChapter> firstBook{
            {QStringLiteral("第一章 打开方式"), {QStringLiteral("从命令行打开的书。")}}};
        QVERIFY(writeFile(first, fixtures::zipBytes(fixtures::epubOf(QStringLiteral("打开方式"), firstBook))));
        QVERIFY(writeFile(second, fixtures::zipBytes(fixtures::epub3Entries())));
        m_arguments = {first};
        restartProgram(m_program);
        m_arguments.clear();
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QString()), fixtures::epubOfText(firstBook), 10000);
        QVERIFY2(showsBookTitle(QStringLiteral("打开方式")), "the book's title is not in the window's");

        QProcess later;
        later.start(m_program, {second});
        QVERIFY2(later.waitForFinished(10000) && later.exitCode() == 0, "the later start did not hand over and end");
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QString()), QString::fromUtf8(fixtures::epub3Text()),
                                  10000);
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY2(showsBookTitle(QStringLiteral("春江花月夜")), "the book's title is not in the window's");

        // Its own table in the chapter list.
        QVERIFY(press(QStringLiteral("ctrl+l")));
        const auto list = x11::waitForWindow("章节目录", std::chrono::seconds(10));
        QVERIFY2(list, "the chapter list did not open");
        const auto closeList = qScopeGuard([&] { x11::requestClose(*list); });
        STEP(reader.waitFor(QStringLiteral("list item:第一章 江畔")));
        STEP(reader.waitFor(QStringLiteral("list item:第二章 月下")));
    }

    // An EPUB as people have them: chosen in the import dialog, listed by
    // its own contents, read from its third chapter and made into a sound
    // file per chapter; another dragged onto the window from a file
    // manager; and the first again from the import button's menu.
    void opens_reads_and_exports_an_epub()
    {
        startIfEnded();
        const std::vector<fixtures::BookChapter> chapters{
            {QStringLiteral("第一章 启程"), {QStringLiteral("天还没亮，他就背起行囊出了门。")}},
            {QStringLiteral("第二章 山路"), {QStringLiteral("山路弯弯，雾气打湿了衣襟。")}},
            {QStringLiteral("第三章 古寺"),
             {QStringLiteral("古寺的钟声从林间传来，一声又一声。"), QStringLiteral("老僧请他喝了一碗热茶。")}},
            {QStringLiteral("第四章 归途"), {QStringLiteral("下山的时候，月亮已经升起来了。")}},
        };
        const QString text = fixtures::epubOfText(chapters);
        importFile(QStringLiteral("四章.epub"),
                   fixtures::zipBytes(fixtures::epubOf(QStringLiteral("山行记"), chapters)));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QString()), text, 10000);
        QVERIFY2(showsBookTitle(QStringLiteral("山行记")), "the book's title is not in the window's");

        readFromChapter(chapters[0].title, {"Home", "Down", "Down"}, chapters[2].title,
                        text.indexOf(chapters[2].title));

        QVERIFY(press(QStringLiteral("ctrl+shift+e")));
        const QString folder = files.filePath(QStringLiteral("山行记"));
        STEP(chooseFile("请为按章节导出的声音取个文件夹名：", folder, kSave));
        STEP(reader.waitFor(QStringLiteral("notification:已按章节导出 4 个声音文件到 ") + folder + u'*', 60));
        QStringList expected;
        for (int i = 0; i < 4; ++i)
            expected << QStringLiteral("00%1 %2.wav").arg(i + 1).arg(chapters[i].title);
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);

        // Dropped on the box while it holds other text.
        const QString dropped = files.filePath(QStringLiteral("拖来的书.epub"));
        const std::vector<fixtures::BookChapter> droppedChapters{
            {QStringLiteral("第一章 拖放"), {QStringLiteral("从文件管理器拖来的书。")}}};
        QVERIFY(writeFile(dropped, fixtures::zipBytes(fixtures::epubOf(QStringLiteral("拖来的书"), droppedChapters))));
        STEP(reader.setText(文本, QStringLiteral("别的文字")));
        const auto box = reader.extents(文本);
        QVERIFY(box);
        QCOMPARE(dragFile(dropped, box->center()), QByteArray("dropped"));
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QString()), fixtures::epubOfText(droppedChapters), 10000);
        QVERIFY2(showsBookTitle(QStringLiteral("拖来的书")), "the book's title is not in the window's");

        // The import button's own menu: the books read last, newest first.
        const auto button = reader.extents(按钮1);
        QVERIFY(button);
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   QStringLiteral("mousemove %1 %2 click 3 sleep 0.5 key Down Down Return")
                                       .arg(button->center().x())
                                       .arg(button->center().y())
                                       .split(u' ')),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(reader.text(文本).value_or(QString()), text, 10000);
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
};

QTEST_GUILESS_MAIN(FilesWalk)
#include "e2e_files.moc"
