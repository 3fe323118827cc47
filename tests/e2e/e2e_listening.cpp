// Listening for a long while, as a person in bed does: the desktop's media
// keys (through playerctl, as a panel or a headset sends them), the sleep
// timer at a chapter's end, a rule that leaves notes in brackets unsaid and
// a word's reading put right in its dialog, each heard on the sink.
#include "end_to_end_steps.h"

namespace {

const QString 书 = QStringLiteral("第一章 起\n他走进了山谷。\n第二章 承\n她看见了远处的灯火，慢慢地走了过去。\n");
const QString 定时停止已暂停 = QStringLiteral("定时停止：已暂停，按 F6 继续");
const QString 定时停止即将暂停 = QStringLiteral("定时停止：即将暂停，按任意键继续朗读");
const QString 设置窗口 = QStringLiteral("frame:设置");
const QString 规则表 = QStringLiteral("table:朗读规则");

// What playerctl answers for the program's player, trimmed.
QString playerctl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("--player=nuoou_reader")} + arguments);
    if (!process.waitForFinished(10000))
        return QStringLiteral("(no answer)");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class ListeningWalk : public EndToEndSteps {
    Q_OBJECT

    // Reads the box from its start (F5 from the top: no welcome words) to
    // its end, and says how long it sounded.
    int readToTheEnd()
    {
        MonitorRecorder monitor;
        QString error;
        if (!monitor.start(&error) || !fromTheTop())
            return -1;
        if (!reader.waitForName(status, 正在朗读) || !reader.waitForName(status, 朗读完毕, 60))
            return -1;
        monitor.waitForMore(MonitorRecorder::bytesFor(500), 5000);
        return soundedMs(monitor, 0).value_or(-1);
    }

    // The sleep timer's menu on Ctrl+T, and its choice at `index` (the
    // first Down selects the first). The menu opens under the pause button,
    // outside the window the screen reader looks in, so it is given a
    // moment to open.
    void chooseSleep(int index)
    {
        QVERIFY(keys(window, {QStringLiteral("ctrl+t")}));
        QTest::qWait(1000);
        QVERIFY(keys(window, QStringList(index + 1, QStringLiteral("Down")) + QStringList{QStringLiteral("Return")}));
    }

    // F5 from the box's start.
    bool fromTheTop() { return click(文本中心) && keys(window, {QStringLiteral("ctrl+Home"), QStringLiteral("F5")}); }

private slots:
    void starts()
    {
        const QString problem = startProgram();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        setSpeed(50); // the fastest, so that readings soon end
    }

    // playerctl as a headset's buttons: play reads the box, pause holds
    // the voice, play goes on, next goes to the next chapter, which the
    // desktop shows as the track, and stop stops.
    void the_desktop_s_media_keys_work_the_reading()
    {
        QVERIFY(window);
        START_RECORDING(monitor);
        STEP(reader.setText(文本, 书));
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
        playerctl({QStringLiteral("play")});
        STEP(reader.waitForName(status, 正在朗读));
        QVERIFY2(monitor.waitForSound(0, 10000), "nothing was heard after play");
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));

        playerctl({QStringLiteral("pause")});
        STEP(reader.waitForName(status, 朗读已暂停));
        monitor.collect();
        const qsizetype paused = monitor.size();
        QVERIFY(monitor.waitForMore(MonitorRecorder::bytesFor(1000), 5000));
        QVERIFY2(quietAfter(monitor, paused), "still sounding after pause");
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));

        playerctl({QStringLiteral("play")});
        QVERIFY2(monitor.waitForSound(monitor.size(), 10000), "nothing was heard after play again");
        playerctl({QStringLiteral("next")});
        QTRY_COMPARE_WITH_TIMEOUT(playerctl({QStringLiteral("metadata"), QStringLiteral("title")}),
                                  QStringLiteral("第二章 承"), 15000);
        playerctl({QStringLiteral("stop")});
        STEP(reader.waitForName(status, 朗读已终止));
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
    }

    // 读完本章 from Ctrl+T: the first words of the next chapter fade, the
    // reading pauses, and F6 goes on. The choice is turned off again.
    void the_sleep_timer_fades_and_pauses_at_the_chapter_s_end()
    {
        QVERIFY(window);
        STEP(reader.setText(文本, 书));
        chooseSleep(6); // 关闭, 15, 30, 45, 60, 90 分钟, 读完本章
        STEP(reader.waitForName(status, QStringLiteral("定时停止：读完本章，下次朗读时开始")));
        QVERIFY2(readFile(programDir() + "/Ar-vex.ini").contains("choice=c1"), "the choice was not kept");

        START_RECORDING(monitor);
        QVERIFY(fromTheTop());
        QVERIFY2(monitor.waitForSound(0, 10000), "nothing was heard");
        STEP(reader.waitForName(status, 定时停止即将暂停, 30));
        monitor.collect();
        const qsizetype fadeFrom = monitor.size();
        STEP(reader.waitForName(status, 定时停止已暂停, 10));
        monitor.collect();
        const qsizetype pausedAt = monitor.size();
        QVERIFY(monitor.waitForMore(MonitorRecorder::bytesFor(1000), 5000));
        QVERIFY2(quietAfter(monitor, pausedAt), "still sounding after the timer paused");
        // The fade: heard at its start, and its last moments well below the
        // reading's loudest.
        const int loudest = monitor.peak(0, fadeFrom);
        const qsizetype lastMoments = std::max(fadeFrom, pausedAt - MonitorRecorder::bytesFor(300));
        qInfo("peak before the fade %d, in its last 300 ms %d", loudest, monitor.peak(lastMoments, pausedAt));
        QVERIFY2(monitor.peak(lastMoments, pausedAt) < loudest / 2, "no fade heard before the pause");

        QVERIFY(keys(window, {QStringLiteral("F6")}));
        QVERIFY2(monitor.waitForSound(monitor.size(), 10000), "F6 did not go on");
        STEP(reader.press(停止));
        STEP(reader.waitForName(status, 朗读已终止));
        chooseSleep(0);
        STEP(reader.waitForName(status, QStringLiteral("已关闭定时停止")));
    }

    // The bracket rule switched on in the settings window, as a person does
    // it with the keyboard: the note in brackets is no longer said, so the
    // same text sounds shorter, and the box keeps it.
    void a_rule_leaves_notes_in_brackets_unsaid()
    {
        QVERIFY(window);
        const QString text = QStringLiteral("他说（这里是一段很长很长的括号里的注释文字，读者不想听）好。");
        STEP(reader.setText(文本, text));
        const int before = readToTheEnd();
        QVERIFY(before > 0);

        STEP(reader.press(按钮4));
        STEP(reader.waitFor(规则表));
        const auto table = reader.extents(规则表);
        STEP(table);
        // The first rule's words, then down to the brackets' row and back
        // to its 启用 box, which Space ticks.
        QVERIFY(clickOnScreen(table->topLeft() + QPoint(100, 40)));
        const auto settings = x11::waitForWindow("设置", std::chrono::seconds(5));
        QVERIFY(settings);
        QVERIFY(keys(*settings, {QStringLiteral("Down"), QStringLiteral("Home"), QStringLiteral("space")}));
        QTRY_VERIFY2_WITH_TIMEOUT(readFile(programDir() + "/speech-rules.ini").contains("brackets"),
                                  "the rule was not kept", 5000);
        QVERIFY(keys(*settings, {QStringLiteral("Escape")}));
        STEP(reader.waitUntilGone(设置窗口));

        const int after = readToTheEnd();
        qInfo("the text sounded %d ms, without the note %d ms", before, after);
        QVERIFY2(after > 0 && after < before * 2 / 3, "the note in brackets was still said");
        QCOMPARE(reader.text(文本).value_or(QString()), text);
    }

    // 走了 read zou3 le5 (the neutral tone is short) put right as zou3
    // liao3 in the dialog (F7): 试听 is heard, and the next reading of five
    // of them is much longer.
    void a_reading_put_right_in_its_dialog_is_heard()
    {
        QVERIFY(window);
        const QString text = QStringLiteral("走了").repeated(5);
        STEP(reader.setText(文本, text));
        const int before = readToTheEnd();
        QVERIFY(before > 0);

        START_RECORDING(monitor);
        QVERIFY(click(文本中心));
        QVERIFY(keys(window,
                     {QStringLiteral("ctrl+Home"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
                      QStringLiteral("F7")}));
        STEP(reader.waitFor(QStringLiteral("text:正确的读音")));
        STEP(reader.setText(QStringLiteral("text:正确的读音"), QStringLiteral("zou3 liao3")));
        STEP(reader.press(QStringLiteral("push button:试听")));
        QVERIFY2(monitor.waitForSound(0, 10000), "试听 was not heard");
        STEP(reader.press(QStringLiteral("push button:保存")));
        STEP(reader.waitUntilGone(QStringLiteral("text:正确的读音")));
        QVERIFY2(readFile(programDir() + "/pronunciation.txt").contains(QStringLiteral("走了 zou3 liao3").toUtf8()),
                 "the reading was not saved");

        const int after = readToTheEnd();
        qInfo("five 走了 sounded %d ms, put right %d ms", before, after);
        QVERIFY2(after > before * 5 / 4, "the reading put right was not heard");
    }
};

QTEST_MAIN(ListeningWalk)
#include "e2e_listening.moc"
