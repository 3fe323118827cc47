// Reading aloud from the main window, with an engine that records every call:
// the voice list, start and stop, the speed slider, the status line and the
// saved-text slot behind 朗读, 按钮6 and 按钮7.
#include "app/main_window.h"
#include "base/ini_file.h"
#include "settings/settings_file.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "text/saved_text.h"
#include "ui_main_window.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QtTest>

using Calls = std::vector<RecordingEngine::Call>;

namespace {
// The speak call is expected to carry exactly 欢迎语, then the box text, then 结束语, with nothing added
// between them, so the reading test breaks if either text changes without the window's framing
// changing too.
const QString 欢迎语 = QStringLiteral("欢迎使用糯鸥语音朗读助手！程序即将开始朗读，请稍候。。");
const QString 结束语 = QStringLiteral("。程序朗读完毕！谢谢您的使用！");
// Voice names given to each RecordingEngine made by open(). The tests expect them in 助手 in this
// order, with index 0 selected after start-up and index 1 passed on to selectVoice.
const QStringList kVoices{QStringLiteral("普通话 男声"), QStringLiteral("普通话 女声"), QStringLiteral("粤语")};
} // namespace

// Each slot gets a fresh TestPlatform, prompt collector and engine from init, plus a window from
// open(). cleanup tears all of these down, so no slot sees another slot's files, engine calls or
// messages.
class ReadingTest : public QObject {
    Q_OBJECT

    Calls calls;
    // Collects the messages the window raises, with their text, kind and caption. init replaces
    // it, so every count starts again at zero.
    std::unique_ptr<ScriptedPrompts> prompts;
    // Gives the window its platform and desktop, and gives the tests the settings file and backup
    // file they write and inspect.
    std::unique_ptr<TestPlatform> env;
    // Shared with the window. TestPlatform::start puts the engine into 语音对象, and slots cast it
    // back to RecordingEngine to call endSpeech or set broken.
    app::ProcessState state;
    // Owned by the test: it is created in open() or in a slot and deleted in cleanup before the
    // engine and platform it uses are reset.
    app::主窗口 *window = nullptr;
    // The folder path taken from the platform in init.
    // a_backup_that_cannot_be_written_keeps_the_text removes this folder so the backup cannot be
    // written.
    QString encounter;

    // Valid only after window has been set by open() or a slot.
    Ui::主窗口设计 &ui() { return window->控件(); }

    // A main window after its created event, as start-up leaves it.
    void open(QStringList voices = kVoices)
    {
        // The engine records into calls, so every engine call from start-up onward, including
        // prepare and voices, lands in that list.
        TestPlatform::start(state, std::make_unique<RecordingEngine>(&calls, std::move(voices)));
        window = new app::主窗口(state, env->platform, env->desktop);
        // Runs the start-up step: the tests expect prepare, then voices, then one setRate taken
        // from the stored speed, and 助手 filled from the voice list.
        window->created();
    }

    // Keeps only the calls with this operation, in the order they were made, so the tests can
    // check setRate or speak without the calls around them.
    Calls callsNamed(const QString &operation) const
    {
        Calls found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [&](const auto &call) { return call.operation == operation; });
        return found;
    }

    // Reads the raw bytes of item hbq in section LOVE of the backup file. The tests compare them
    // with a comma-separated list of decimal byte values.
    QByteArray storedList() const { return ini::readItemBytes(env->备份文件().路径(), "LOVE", "hbq"); }

    void type(const QString &content) { window->设置文本内容(content); }

private slots:
    void init()
    {
        calls.clear();
        prompts = std::make_unique<ScriptedPrompts>();
        env = std::make_unique<TestPlatform>();
        encounter = env->encounter();
    }
    void cleanup()
    {
        delete window;
        window = nullptr;
        state.语音对象.reset();
        prompts.reset();
        env.reset();
    }

    void the_voice_list_is_filled_once_with_the_first_selected()
    {
        open();
        // Index 0 is the engine's prepare call and index 1 its voices call, so the voice list is
        // asked for only after preparation.
        QCOMPARE(calls[0].operation, QStringLiteral("prepare"));
        QCOMPARE(calls[1].operation, QStringLiteral("voices"));
        QCOMPARE(ui().助手->count(), 3);
        QCOMPARE(ui().助手->itemText(2), QStringLiteral("粤语"));
        QCOMPARE(ui().助手->currentIndex(), 0);
    }

    void without_voices_every_start_asks_for_one()
    {
        // With no voices 助手 selects nothing, so every click on 朗读 must stop at the voice prompt
        // and write neither speech nor backup.
        open({});
        QCOMPARE(ui().助手->currentIndex(), -1);
        type("abc");
        ui().朗读->click();
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, QStringLiteral("请选择朗读助手"));
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Plain);
        QCOMPARE(prompts->messages[0].caption, QStringLiteral("糯鸥语音朗读助手 1.0"));
        QVERIFY(callsNamed("speak").empty());
        QVERIFY(ui().朗读->isEnabled());
        QVERIFY(!QFile::exists(env->备份文件().路径())); // no backup either
    }

    void reading_speaks_the_framed_text_with_the_chosen_voice_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("abc") << "abc" << QByteArray("97,98,99");
        QTest::newRow("a blank is read too") << " " << QByteArray("32");
        QTest::newRow("lines and GBK") << "第一行\n第二行"
                                       << QByteArray("181,218,210,187,208,208,13,10,181,218,182,254,208,208");
    }
    void reading_speaks_the_framed_text_with_the_chosen_voice()
    {
        QFETCH(QString, content);
        QFETCH(QByteArray, stored);
        open();
        ui().助手->setCurrentIndex(1);
        type(content);
        // Drops the start-up calls, so expected holds only what the click itself produced.
        calls.clear();

        ui().朗读->click();

        const Calls expected{{"selectVoice", {kVoices[1]}}, {"speak", {欢迎语 + content + 结束语}}};
        QCOMPARE(calls, expected);
        QCOMPARE(ui().标签1->text(), QStringLiteral("正在朗读中……"));
        QVERIFY(!ui().朗读->isEnabled());
        QVERIFY(ui().停止->isEnabled());
        QVERIFY(prompts->messages.empty());
        // Reading also stores the text as a backup. QTRY_COMPARE polls until the bytes match or it
        // times out, because the test does not know when the store finishes.
        QTRY_COMPARE(storedList(), stored); // stored behind the window's back
    }

    void an_empty_box_is_refused_and_keeps_the_saved_text()
    {
        open();
        type(QString()); // the welcome text gone
        // Saved after the box was emptied, so the check at the end proves that the refusal did not
        // overwrite the backup.
        QVERIFY(env->备份文件().保存备份文本(u"早先的文本"));
        ui().朗读->click();

        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, QStringLiteral("请输入需要朗读的内容！"));
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Plain);
        QCOMPARE(prompts->messages[0].caption, QStringLiteral("HBq"));
        QVERIFY(callsNamed("speak").empty());
        QVERIFY(ui().朗读->isEnabled() && !ui().停止->isEnabled());
        QCOMPARE(env->备份文件().读取备份文本(), QStringLiteral("早先的文本"));
    }

    void stop_returns_to_idle()
    {
        open();
        type("abc");
        ui().朗读->click();
        calls.clear();
        ui().停止->click();
        QCOMPARE(calls, (Calls{{"stop", {}}}));
        QCOMPARE(ui().标签1->text(), QStringLiteral("朗读已终止！"));
        QVERIFY(ui().朗读->isEnabled() && !ui().停止->isEnabled());
    }

    // The end of speech leaves what 停止 leaves; a failure says why. Either
    // way, a later edit refreshes the status line from the stopped state.
    void speech_that_ends_by_itself_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("status");
        // An empty failure text stands for a normal end: the status becomes 朗读完毕 and no message
        // appears.
        QTest::newRow("heard to the end") << QString() << QString() << "朗读完毕";
        QTest::newRow("sound server gone") << "声音服务器断开了"
                                           << "无法朗读：声音服务器断开了"
                                           << "朗读已终止！";
    }
    void speech_that_ends_by_itself()
    {
        QFETCH(QString, failure);
        QFETCH(QString, warning);
        QFETCH(QString, status);
        open();
        type("abc");
        ui().朗读->click();
        calls.clear();

        // Imitates the engine reporting on its own that speech has ended. A failure text must
        // become a warning prefixed with 无法朗读：.
        static_cast<RecordingEngine &>(*state.语音对象).endSpeech(failure);

        QCOMPARE(ui().标签1->text(), status);
        QVERIFY(ui().朗读->isEnabled() && !ui().停止->isEnabled());
        // After a reported end the window must not send a stop of its own.
        QVERIFY(calls.empty()); // nothing to stop any more
        QCOMPARE(prompts->messages.size(), warning.isEmpty() ? 0u : 1u);
        if (!warning.isEmpty()) {
            QCOMPARE(prompts->messages[0].text, warning);
            QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Warning);
        }
        type("abcd");
        QCOMPARE(ui().标签1->text(), QStringLiteral("点击 开始朗读 即可开始朗读内容"));
    }

    void an_engine_without_its_data_says_why_there_is_no_voice()
    {
        calls.clear();
        auto engine = std::make_unique<RecordingEngine>(&calls, kVoices);
        // Set before start, so the engine's data is already broken when created() asks for voices,
        // and 助手 stays empty.
        engine->broken = QStringLiteral("语音数据不全，缺少 cmn_dict");
        TestPlatform::start(state, std::move(engine));
        window = new app::主窗口(state, env->platform, env->desktop);
        window->created();
        QCOMPARE(ui().助手->count(), 0);
        type("abc");
        ui().朗读->click();
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, QStringLiteral("无法朗读：语音数据不全，缺少 cmn_dict"));
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Warning);
        QVERIFY(ui().朗读->isEnabled() && !ui().停止->isEnabled());
    }

    void speech_that_cannot_start_is_no_reading()
    {
        open();
        type("abc");
        // Set after start-up, so voices were listed but speak fails at the click. The window must
        // show the warning and fall back to 朗读已终止！ rather than the reading status.
        static_cast<RecordingEngine &>(*state.语音对象).broken = QStringLiteral("没有可用的声音服务器");
        ui().朗读->click();
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, QStringLiteral("无法朗读：没有可用的声音服务器"));
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Warning);
        QVERIFY(ui().朗读->isEnabled() && !ui().停止->isEnabled());
        QCOMPARE(ui().标签1->text(), QStringLiteral("朗读已终止！"));
    }

    void a_stop_is_not_an_end_of_speech()
    {
        open();
        type("abc");
        ui().朗读->click();
        ui().停止->click();
        // A late end report after 停止 must stay silent. Without that check, an old failure would
        // raise a warning for speech the person already stopped.
        static_cast<RecordingEngine &>(*state.语音对象).endSpeech(QStringLiteral("迟到的消息"));
        QVERIFY(prompts->messages.empty());
    }

    void every_status_reaches_a_screen_reader()
    {
        // The label announces each new text as a name change; the end-to-end
        // test hears that through the accessibility bus.
        open();
        // The status label's accessible name must follow each text change, which is how a screen
        // reader hears it.
        QAccessibleInterface *status = QAccessible::queryAccessibleInterface(ui().标签1);

        type("abc");
        ui().朗读->click();
        QCOMPARE(status->text(QAccessible::Name), QStringLiteral("正在朗读中……"));
        ui().停止->click();
        QCOMPARE(status->text(QAccessible::Name), QStringLiteral("朗读已终止！"));
        // One step from the default position 25 gives 26, so the status shows speed 1.
        ui().速度->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(status->text(QAccessible::Name), QStringLiteral("朗读速度：1"));
    }

    // A line with no place to break would make the box search it for every
    // line it lays out; such text wraps anywhere, until the box gets a new text.
    void words_too_long_to_wrap_wrap_anywhere()
    {
        open();
        // Reads the mode fresh on each call, because setting new text can change it.
        const auto wrap = [this] { return ui().文本->wordWrapMode(); };
        // Long, but broken by spaces and line breaks, so word-boundary wrapping stays.
        type(QStringLiteral("第一章 夜色渐深。Chapter one, a short line.\n").repeated(1000));
        QCOMPARE(wrap(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        // One line of a million characters with no break point switches to wrapping anywhere.
        type(QString(1'000'000, u'a'));
        QCOMPARE(wrap(), QTextOption::WrapAnywhere);
        type(QStringLiteral("abc"));
        QCOMPARE(wrap(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Pasted at the end, as Ctrl+V does.
        QTextCursor end(ui().文本->document());
        end.movePosition(QTextCursor::End);
        // Text appended through a cursor must also be checked, not only text set as a whole, since
        // paste goes this way.
        end.insertText(QString(5000, u'x'));
        QCOMPARE(wrap(), QTextOption::WrapAnywhere);
    }

    // A mistaken click is taken back with Ctrl+Z.
    void clear_and_restore_are_undone_in_one_step()
    {
        open();
        QVERIFY(env->备份文件().保存备份文本(QStringLiteral("早先的文本")));
        ui().文本->setPlainText(QStringLiteral("正在写的\n两行"));

        // Both buttons must change the box through its undo stack, so that a single undo brings
        // back the earlier text.
        ui().按钮7->click();
        QCOMPARE(window->文本内容(), QStringLiteral("早先的文本"));
        ui().文本->undo();
        QCOMPARE(window->文本内容(), QStringLiteral("正在写的\n两行"));

        ui().按钮6->click();
        QCOMPARE(window->文本内容(), QString());
        ui().文本->undo();
        QCOMPARE(window->文本内容(), QStringLiteral("正在写的\n两行"));
    }

    void the_speed_is_restored_without_writing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("rate");
        // Without a file the slider sits at 25 and the engine rate is 0. Position 40 gives rate 5,
        // position 1 gives rate -12, and position 50 gives rate 8.
        QTest::newRow("no file") << QByteArray() << 25 << 0;
        QTest::newRow("empty value") << QByteArray("[HBQ]\nHBQ=\n") << 25 << 0;
        QTest::newRow("stored 40") << QByteArray("[HBQ]\nHBQ=40\n") << 40 << 5;
        QTest::newRow("stored 1") << QByteArray("[HBQ]\nHBQ=1\n") << 1 << -12;
        // A value that is not a number falls to position 1, while 99 is held at the top position
        // 50.
        QTest::newRow("not a number") << QByteArray("[HBQ]\nHBQ=abc\n") << 1 << -12;
        QTest::newRow("above the range") << QByteArray("[HBQ]\nHBQ=99\n") << 50 << 8;
    }
    void the_speed_is_restored_without_writing()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, position);
        QFETCH(int, rate);
        // The block ends before open(), so the QFile is closed and its bytes are flushed before
        // the window reads them.
        if (!file.isEmpty()) {
            QFile settingsFile(env->配置文件().路径());
            QVERIFY(settingsFile.open(QIODevice::WriteOnly));
            settingsFile.write(file);
        }
        open();
        QCOMPARE(ui().速度->value(), position);
        // Exactly one setRate is expected at start-up. Restoring the slider position must not
        // trigger a second call, nor a write to the settings file.
        QCOMPARE(callsNamed("setRate"), (Calls{{"setRate", {QString::number(rate)}}}));
        QCOMPARE(ui().标签1->text(), QStringLiteral("点击 开始朗读 即可开始朗读内容")); // the welcome text is in
        if (file.isEmpty())
            QVERIFY(!QFile::exists(env->配置文件().路径())); // a start alone creates nothing
    }

    void every_position_a_person_sets_is_stored_and_spoken_at()
    {
        open();
        calls.clear();
        ui().速度->setFocus();
        QTest::keyClick(ui().速度, Qt::Key_Right); // 26
        QTest::keyClick(ui().速度, Qt::Key_Right); // 27
        QTest::keyClick(ui().速度, Qt::Key_Right); // 28
        // Positions 26 and 27 both give rate 0 and 28 gives rate 1, so the rate follows the
        // position more coarsely than the status line, which shows 28 − 25 = 3.
        QCOMPARE(callsNamed("setRate"), (Calls{{"setRate", {"0"}}, {"setRate", {"0"}}, {"setRate", {"1"}}}));
        QCOMPARE(env->配置文件().读设置(settings::速度项), QStringLiteral("28"));
        QCOMPARE(ui().标签1->text(), QStringLiteral("朗读速度：3"));

        // Position 1 is stored as "1", shown as 1 − 25 = -24 and spoken at rate -12.
        ui().速度->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(env->配置文件().读设置(settings::速度项), QStringLiteral("1"));
        QCOMPARE(ui().标签1->text(), QStringLiteral("朗读速度：-24"));
        QCOMPARE(calls.back(), (RecordingEngine::Call{"setRate", {"-12"}}));

        // Position 25, a difference of zero, shows 正常速度 instead of a number.
        ui().速度->setValue(25);
        QCOMPARE(ui().标签1->text(), QStringLiteral("朗读速度：正常速度"));
    }

    void the_status_line_follows_edits_and_the_mouse()
    {
        open();
        type("a");
        QCOMPARE(ui().标签1->text(), QStringLiteral("点击 开始朗读 即可开始朗读内容"));
        ui().朗读->click();
        // A speed change while reading replaces the reading status; 20 shows as -5.
        ui().速度->setValue(20);
        QCOMPARE(ui().标签1->text(), QStringLiteral("朗读速度：-5"));

        // A mouse move over the window has to bring back the status of the current state, reading
        // or stopped.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QCOMPARE(ui().标签1->text(), QStringLiteral("正在朗读中……"));

        ui().停止->click();
        QApplication::sendEvent(window, &move);
        QCOMPARE(ui().标签1->text(), QStringLiteral("朗读已终止！"));
        // An empty box gets its own prompt, different from the one shown after an edit that leaves
        // text.
        type("");
        QCOMPARE(ui().标签1->text(), QStringLiteral("请输入需要阅读的文字"));
    }

    void clearing_stores_then_empties_and_restoring_brings_it_back_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("lines of Chinese")
            << QStringLiteral("第一行\n第二行 abc")
            << QByteArray("181,218,210,187,208,208,13,10,181,218,182,254,208,208,32,97,98,99");
        // Pasted from a binary file, say: what follows it is text as well.
        QTest::newRow("U+0000 in the middle")
            << QStringLiteral("前%1后\n").arg(QChar(0)) << QByteArray("199,176,0,186,243,13,10");
    }
    void clearing_stores_then_empties_and_restoring_brings_it_back()
    {
        QFETCH(QString, content);
        QFETCH(QByteArray, list);
        open();
        // The window must be active for the hasFocus check below to mean anything.
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        type(content);
        QCOMPARE(window->文本内容(), content);
        // Focus starts on 按钮6, so the check below proves that clearing moves focus to the text
        // box.
        ui().按钮6->setFocus();
        ui().按钮6->click();
        QVERIFY(window->文本内容().isEmpty());
        QVERIFY(ui().文本->hasFocus());
        QCOMPARE(storedList(), list);

        ui().按钮7->click();
        QCOMPARE(window->文本内容(), content);
        // Restoring does not empty the backup, so a second restore yields the same text.
        ui().按钮7->click(); // the slot stays: restoring twice gives the same
        QCOMPARE(window->文本内容(), content);
        QVERIFY(prompts->messages.empty());
    }

    void clearing_an_empty_box_keeps_the_saved_text()
    {
        open();
        type(QString());
        QVERIFY(env->备份文件().保存备份文本(u"早先的文本"));
        ui().按钮6->click();
        QCOMPARE(env->备份文件().读取备份文本(), QStringLiteral("早先的文本"));
        QVERIFY(prompts->messages.empty());
    }

    void a_backup_that_cannot_be_written_keeps_the_text()
    {
        open();
        // With the folder gone the backup cannot be written, and then the box must not be cleared.
        QDir(encounter).removeRecursively(); // the folder belongs to the installation
        type("要紧的文本");
        ui().按钮6->click();
        QCOMPARE(window->文本内容(), QStringLiteral("要紧的文本"));
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, QStringLiteral("备份失败，内容未清空！"));
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Warning);
        // The program must not create the folder itself.
        QVERIFY(!QDir(encounter).exists()); // and the program did not make it
    }

    // Nothing to restore keeps what was typed, and says why.
    void restoring_nothing_keeps_the_box_data()
    {
        // An empty byte array means no file is written at all.
        QTest::addColumn<QByteArray>("file"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::addColumn<runtime::MessageKind>("kind");
        const QString nothing = QStringLiteral("没有可还原的内容！");
        QTest::newRow("no file") << QByteArray() << nothing << runtime::MessageKind::Plain;
        QTest::newRow("no item") << QByteArray("[LOVE]\n") << nothing << runtime::MessageKind::Plain;
        QTest::newRow("empty item") << QByteArray("[LOVE]\nhbq=\n") << nothing << runtime::MessageKind::Plain;
        QTest::newRow("unreadable") << QByteArray("<unreadable>") << QString() << runtime::MessageKind::Warning;
    }
    void restoring_nothing_keeps_the_box()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(runtime::MessageKind, kind);
        open();
        const QString path = env->备份文件().路径();
        // QFile::link makes the backup path a symbolic link to a file that fails on reading, so a
        // read error happens even when the tests run with full rights.
        if (file == "<unreadable>") {
            // Read errors reach even root: the kernel's memory file cannot
            // be read from its start.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
            // The path is known only at run time, so the expected message is built here.
            message = QStringLiteral("无法读取备份：") + path;
        } else if (!file.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file);
        }
        type("要紧的文本");
        ui().按钮7->click();
        QCOMPARE(window->文本内容(), QStringLiteral("要紧的文本"));
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, message);
        QCOMPARE(prompts->messages[0].kind, kind);
    }

    void any_stored_line_break_becomes_the_box_s_own_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("CR LF") << QByteArray("97,13,10,98");
        QTest::newRow("LF, as stored before") << QByteArray("97,10,98");
        QTest::newRow("lone CR") << QByteArray("97,13,98");
    }
    void any_stored_line_break_becomes_the_box_s_own()
    {
        QFETCH(QByteArray, list);
        open();
        // Writes the raw list, so restoring has to turn every form of line break into the box's
        // own line break, a single \n.
        QVERIFY(ini::writeItemBytes(env->备份文件().路径(), "LOVE", "hbq", list));
        ui().按钮7->click();
        QCOMPARE(window->文本内容(), QStringLiteral("a\nb"));
    }
};

QTEST_MAIN(ReadingTest)
#include "test_reading.moc"
