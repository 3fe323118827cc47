// What a person's machine may hold instead of what the program expects:
// settings and saved text of random bytes, files that are no plain text, a
// line of 200 MB, no sound server or one that dies, espeak-ng without its
// Chinese dictionary, a read-only program directory, no skin engine and no
// saved-text folder.
#include "end_to_end_steps.h"

class BadInputWalk : public EndToEndSteps {
    Q_OBJECT

private slots:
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

QTEST_GUILESS_MAIN(BadInputWalk)
#include "e2e_bad_input.moc"
