// Text files in and out of the main window, and its WAV export, with the
// dialogs answered by a script and an engine that records its calls.
#include "app/main_window.h"
#include "base/ansi_codec.h"
#include "books/book_fixtures.h"
#include "program_settings.h"
#include "speech_rules/rules_file.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "text/saved_text.h"
#include "ui_main_window.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using Calls = std::vector<RecordingEngine::Call>;
using runtime::FileChoice;

namespace {
// Bytes the text export writes before the box's text, encoded the same way as the text itself; the
// export test also pins their count at 36.
const QByteArray kHeader = ansi::encode(u"谢谢您使用 Ar-vex朗读助手 V1.2！\r\n\r\n");
// Closing bytes of the export frame: an encoded part, then the build's contact address as Latin-1,
// one byte per UTF-16 unit, which is why the export test subtracts the address's length to reach
// 42.
const QByteArray kFooter = ansi::encode(u"\r\n\r\n欢迎您为本程序提出意见！\r\n作者E-mail：")
    + QString::fromUtf16(settings::build::kContactEmail).toLatin1();
// The exact question the sound export asks before it renders; the export tests compare the first
// message with it.
const QString kQuestion = QStringLiteral(
    "如果您朗读的文字较多，可能会造成程序因生成文件较大而产生假死的正常现象，所以将需要更长生成的时间，是否继续？");
} // namespace

// Each private slot runs between init and cleanup, so every test gets a new window, new scripted
// prompts, a new temporary folder and an empty call record.
class FilesTest : public QObject {
    Q_OBJECT

    Calls calls;
    // Points to the recording engine after its unique_ptr has gone to TestPlatform::start; tests
    // use it to set renderOk and finishRenders and to reach lastRender.
    RecordingEngine *engine = nullptr;
    // Answers are queued here before a click, and the window's dialogs and messages are recorded
    // here, so tests read both sides after the click.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TestPlatform> env;
    // Kept across tests as a member; init starts a new engine into it each time, and cleanup
    // resets that engine.
    app::ProcessState state;
    // Raw pointer, created in init and deleted in cleanup.
    app::主窗口 *window = nullptr;

    // Every file a test touches is under the temporary folder made for that test.
    QString path(const QString &name) const { return dir->filePath(name); }

    // A missing or unreadable file yields a marker, not empty bytes, so it can never match an
    // expected empty content.
    static QByteArray contentOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Queues one answer for the next file dialog the window opens, with filter index 0, its first
    // filter; a dialog that opens with nothing queued is taken as cancelled, as the cancelled
    // import below relies on.
    void answerFile(const QString &file) { prompts->fileAnswers.push_back(FileChoice{file, 0}); }
    // Unlike writeFile it returns a result for the test body to check, true only when all bytes
    // were written.
    static bool writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private slots:
    // The engine's raw pointer is taken before the unique_ptr is moved into the process state; the
    // window is built last, on the started state and the new platform.
    void init()
    {
        // The engine appends to this vector through a pointer, so it is emptied, not replaced, to
        // keep that pointer valid.
        calls.clear();
        prompts = std::make_unique<ScriptedPrompts>();
        dir = std::make_unique<QTemporaryDir>();
        // A single voice is offered, which is the voice the export test expects to be selected.
        auto recording = std::make_unique<RecordingEngine>(&calls, QStringList{"普通话"});
        engine = recording.get();
        TestPlatform::start(state, std::move(recording));
        env = std::make_unique<TestPlatform>();
        window = new app::主窗口(state, env->platform, env->desktop);
    }
    // Tears down in the reverse of init: the window first, then the engine held in the state, then
    // the platform, the prompts and the folder.
    void cleanup()
    {
        delete window;
        state.语音对象.reset();
        env.reset();
        prompts.reset();
        dir.reset();
    }

    // Each row gives the bytes on disk and what the box must show: narrow text is cut at its first
    // zero byte, UTF-16 with a byte order mark at its first zero unit, and CR LF becomes LF.
    void import_takes_the_bytes_up_to_the_first_zero_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("GBK") << ansi::encode(u"第一章\n夜色") << QStringLiteral("第一章\n夜色");
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("zero byte") << QByteArray("ab\0cd", 5) << QStringLiteral("ab");
        // A zero at the very start leaves nothing, the same as an empty file.
        QTest::newRow("zero first byte") << QByteArray("\0ab", 3) << QString();
        // Little-endian byte order mark, then the units for a and b, a zero unit, and one more
        // unit the import never reaches.
        QTest::newRow("UTF-16 ends at its first zero unit")
            << QByteArray::fromHex("fffe 6100 6200 0000 6300") << QStringLiteral("ab");
        // The big-endian form with its byte order mark, so both byte orders are covered; its CR LF
        // is folded to LF as well.
        QTest::newRow("UTF-16 with Windows line breaks") << QByteArray(
            QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(u"第一章\r\n夜色"))
                                                         << QStringLiteral("第一章\n夜色");
        QTest::newRow("UTF-8") << QByteArray("春眠不觉晓\n处处闻啼鸟") << QStringLiteral("春眠不觉晓\n处处闻啼鸟");
        QTest::newRow("Windows line breaks") << QByteArray("a\r\nb") << QStringLiteral("a\nb");
    }
    // The old text is set first so that a single undo can show the import replaced it as one
    // undoable step.
    void import_takes_the_bytes_up_to_the_first_zero()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        window->设置文本内容("旧的内容");
        writeFile(path("书.txt"), bytes);
        answerFile(path("书.txt"));
        window->控件().按钮1->click();
        QCOMPARE(window->文本内容(), shown);
        window->控件().文本->undo(); // a mistaken import is taken back
        QCOMPARE(window->文本内容(), QStringLiteral("旧的内容"));
        QVERIFY(prompts->messages.empty());
        // The imported file stays open after the text is shown, held by the window until another
        // import.
        QVERIFY(window->导入文件号 && window->导入文件号->isOpen()); // held until the next import
        // Confirms the queued answer was taken by the import dialog and not by another one.
        QCOMPARE(prompts->dialogs.back().title, QStringLiteral("请选择 Ar-vex朗读助手 TXT文件位置："));
    }

    void a_second_import_closes_the_first_file()
    {
        writeFile(path("a.txt"), "a");
        answerFile(path("a.txt"));
        answerFile(path("a.txt"));
        window->控件().按钮1->click();
        // QPointer clears itself when the QFile is destroyed, which shows the first file object is
        // gone, not only closed.
        QPointer<QFile> first = window->导入文件号.get();
        window->控件().按钮1->click();
        QVERIFY(!first); // closed and gone
        QVERIFY(window->导入文件号->isOpen());
    }

    // Two clicks with a single queued answer: the second import is cancelled, and neither the
    // edited text nor the held file may change.
    void a_cancelled_import_changes_nothing()
    {
        writeFile(path("a.txt"), "a");
        answerFile(path("a.txt"));
        window->控件().按钮1->click();
        QFile *held = window->导入文件号.get();
        window->设置文本内容("手改过");
        window->控件().按钮1->click(); // no answer: cancelled
        QCOMPARE(window->文本内容(), QStringLiteral("手改过"));
        // The same object, not a file opened again.
        QCOMPARE(window->导入文件号.get(), held);
    }

    // Three paths that cannot be read as text: one absent, one a folder and one a FIFO.
    void an_unreadable_file_keeps_the_box_and_says_so_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "没有.txt";
        QTest::newRow("a folder") << "文件夹";
        QTest::newRow("a named pipe") << "管道"; // would wait for a writer for ever
    }
    // The folder and the FIFO are made for every row; only the row's own name is answered.
    void an_unreadable_file_keeps_the_box_and_says_so()
    {
        QFETCH(QString, name);
        QDir(dir->path()).mkdir("文件夹");
        // Creates a FIFO with owner read and write; a result of 0 means it was made.
        QCOMPARE(::mkfifo(QFile::encodeName(path("管道")).constData(), 0600), 0);
        window->设置文本内容("要紧的文本");
        answerFile(path(name));
        window->控件().按钮1->click();
        QCOMPARE(window->文本内容(), QStringLiteral("要紧的文本"));
        QCOMPARE(prompts->messages.size(), 1u);
        // The warning names the full path that was chosen.
        QCOMPARE(prompts->messages[0].text, "无法打开文件：" + path(name));
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Warning);
        // Nothing was imported earlier in this test, so after the failure the window still holds
        // no file.
        QVERIFY(!window->导入文件号);
    }

    // The lines column is the box's text as the file must hold it: LF turned into CR LF, while CR
    // LF already present is not doubled.
    void export_frames_the_text_exactly_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("lines"); // as the file has them, CR LF like the frame
        QTest::newRow("lines and GBK") << QStringLiteral("第一行\n第二行 abc")
                                       << QStringLiteral("第一行\r\n第二行 abc");
        QTest::newRow("pasted CR LF") << QStringLiteral("甲\r\n\r\n乙\r\n") << QStringLiteral("甲\r\n\r\n乙\r\n");
        // An empty box still writes the full header and footer.
        QTest::newRow("empty box") << QString() << QString();
    }
    void export_frames_the_text_exactly()
    {
        QFETCH(QString, content);
        QFETCH(QString, lines);
        window->设置文本内容(content);
        answerFile(path("导出.txt"));
        window->控件().按钮9->click();
        const QByteArray written = contentOf(path("导出.txt"));
        // The file is exactly header, encoded text and footer, with no byte before, between or
        // after.
        QCOMPARE(written, kHeader + ansi::encode(lines) + kFooter);
        // Fixed byte counts catch a change to the frame text itself, which comparing against the
        // constants alone would not.
        QCOMPARE(kHeader.size(), 36);
        QCOMPARE(kFooter.size() - qsizetype(std::char_traits<char16_t>::length(settings::build::kContactEmail)), 42);
        QVERIFY(prompts->messages.empty());
    }

    // The old file is far longer than the new output, so any leftover tail would show up if the
    // file were not truncated.
    void a_second_export_replaces_the_file()
    {
        writeFile(path("导出.txt"), QByteArray(5000, 'x'));
        window->设置文本内容("短");
        answerFile(path("导出.txt"));
        window->控件().按钮9->click();
        QCOMPARE(contentOf(path("导出.txt")), kHeader + ansi::encode(u"短") + kFooter);
    }

    // Filter index 1 is the text dialog's second filter, whose extension .log the bare name must
    // receive.
    void a_bare_name_gets_the_selected_extension()
    {
        prompts->fileAnswers.push_back(FileChoice{path("笔记"), 1});
        window->控件().按钮9->click();
        QVERIFY(QFile::exists(path("笔记.log")));
    }

    // The parent folder does not exist, so the file cannot be opened for writing.
    void a_failed_export_says_so_and_keeps_everything()
    {
        window->设置文本内容("要紧的文本");
        const QString target = path("不存在的文件夹/导出.txt");
        answerFile(target);
        window->控件().按钮9->click();
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, "保存失败：" + target);
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Warning);
        QCOMPARE(window->文本内容(), QStringLiteral("要紧的文本"));
    }

    // The created event runs first, since before it the voice list is still empty, as the design
    // test shows.
    void speech_export_asks_then_renders_the_box_alone()
    {
        window->created();
        // The slider at 40 must reach the engine as setRate 5, as the call list below requires.
        window->控件().速度->setValue(40);
        window->设置文本内容("abc");
        // Cleared after creation and the text change, so only the export's own calls are compared.
        calls.clear();
        prompts->messageAnswers = {runtime::Answer::Yes};
        // A bare name, to which the sound dialog's first filter adds .wav.
        answerFile(path("声音"));
        window->控件().导出->click();

        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, kQuestion);
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Question);
        QCOMPARE(prompts->messages[0].caption, QStringLiteral("温馨提示："));
        QCOMPARE(prompts->dialogs.back().title, QStringLiteral("请选择 Ar-vex朗读声音文件 保存目录："));
        // The text alone, without the sentences that reading adds, with the
        // voice and the speed the window shows.
        QCOMPARE(calls,
                 (Calls{{"selectVoice", {"普通话"}}, {"setRate", {"5"}}, {"startExport", {"abc", path("声音.wav")}}}));
        // Done, where and how long: the progress going away says nothing.
        QVERIFY2(window->控件().标签1->text().startsWith("声音文件已导出到 " + path("声音.wav") + "，用时 "),
                 qPrintable(window->控件().标签1->text()));
    }

    // A file dropped on the box opens as an import does, and stops a
    // reading first; dropped text or a web address is no file.
    void a_file_dropped_on_the_box_opens()
    {
        // A reading is started below, and the drop must stop it.
        window->created();
        const QString book = path("掉进来的书.txt");
        QFile file(book);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("第一章 开始\n掉进来了。").toUtf8());
        file.close();
        window->设置文本内容(QStringLiteral("原来的文字"));
        // Starts a reading; the enabled start button checked at the end shows it was stopped.
        window->控件().朗读->click();

        QWidget *viewport = window->控件().文本->viewport();
        // Sends a drag enter and then a drop to the text's viewport, runs pending events so work
        // queued by the drop completes, and returns whether the enter was accepted.
        const auto drop = [&](QMimeData &data) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &enter);
            QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &dropped);
            QCoreApplication::processEvents();
            return enter.isAccepted();
        };
        // A web address is not a local file, so the box keeps its text whatever the enter
        // returned.
        QMimeData web;
        web.setUrls({QUrl(QStringLiteral("https://example.com/书.txt"))});
        drop(web);
        QCOMPARE(window->文本内容(), QStringLiteral("原来的文字"));

        QMimeData local;
        local.setUrls({QUrl::fromLocalFile(book)});
        // A local file's URL must be accepted already on enter, and then its text replaces the
        // box's.
        QVERIFY(drop(local));
        QCOMPARE(window->文本内容(), QStringLiteral("第一章 开始\n掉进来了。"));
        QVERIFY(window->控件().朗读->isEnabled()); // the reading stopped first
    }

    // A book is read as its format says, whatever its name: an EPUB's text
    // as a reader sees it, its own table in the chapter list, its title in
    // the window's title and the icon's tip. A damaged one says why, and
    // the box keeps its text.
    void imports_a_book_by_its_format()
    {
        window->created();
        // The name says TXT but the bytes are an EPUB archive, so the format must come from the
        // content.
        const QString epub = path("春江.txt"); // an EPUB under a TXT's name
        QVERIFY(writeBytes(epub, fixtures::zipBytes(fixtures::epub3Entries())));
        answerFile(epub);
        window->控件().按钮1->click();
        // QTRY_COMPARE polls while running events, up to its default five seconds, so the book may
        // be read asynchronously.
        QTRY_COMPARE(window->文本内容(), QString::fromUtf8(fixtures::epub3Text()));
        QVERIFY(window->windowTitle().endsWith(QStringLiteral(" - 春江花月夜")));
        // The last tip given to the notification area carries the book's title too.
        QCOMPARE(env->notificationArea.calls.back().tip, QStringLiteral("Ar-vex - 春江花月夜"));

        // Writes a damaged file, clears the earlier messages, imports it, waits for exactly one
        // message and checks its start; the box must still hold the EPUB's text.
        const auto failsWith = [&](const QString &name, const QByteArray &bytes, const QString &message) {
            QVERIFY(writeBytes(path(name), bytes));
            prompts->messages.clear();
            answerFile(path(name));
            window->控件().按钮1->click();
            QTRY_COMPARE(prompts->messages.size(), std::size_t(1));
            QVERIFY2(prompts->messages[0].text.startsWith(message), qPrintable(prompts->messages[0].text));
            QCOMPARE(window->文本内容(), QString::fromUtf8(fixtures::epub3Text()));
        };
        // An otherwise valid EPUB without one of its chapter entries.
        failsWith(QStringLiteral("坏的.epub"),
                  fixtures::zipBytes(fixtures::withoutEntry(fixtures::epub3Entries(), "OEBPS/text/ch1.xhtml")),
                  QStringLiteral("这本 EPUB 已损坏"));
        // A PDF header with nothing after it.
        failsWith(QStringLiteral("截断.pdf"), "%PDF-1.4\n", QStringLiteral("这个 PDF 文件已损坏"));

        // Plain text again: the window's title is the design's once more.
        const QString plain = path("普通.txt");
        // A plain text import must drop the book's title from the window title.
        QVERIFY(writeBytes(plain, QStringLiteral("普通的文字。").toUtf8()));
        answerFile(plain);
        window->控件().按钮1->click();
        QCOMPARE(window->文本内容(), QStringLiteral("普通的文字。"));
        QVERIFY(!window->windowTitle().contains(QStringLiteral("春江花月夜")));
    }

    // The sound file says the text as a reading does: a note in brackets
    // the rules leave out is left out of the file as well.
    void speech_export_says_the_text_as_the_rules_do()
    {
        // Only the built-in brackets rule is left enabled, so any change to the spoken text comes
        // from it.
        auto rules = speech_rules::defaultRules();
        for (auto &rule : rules)
            rule.enabled = rule.builtIn == QStringLiteral("brackets");
        // The rules are written into the platform's folder before the created event runs.
        QVERIFY(speech_rules::writeRules(env->directory().file(speech_rules::kRulesFileName), rules));
        window->created();
        window->设置文本内容(QStringLiteral("他说（笑）好。"));
        calls.clear();
        prompts->messageAnswers = {runtime::Answer::Yes};
        answerFile(path("声音"));
        window->控件().导出->click();
        // The bracketed note is missing from the rendered text while the box keeps it, as the next
        // check shows.
        QCOMPARE(calls.back(), (RecordingEngine::Call{"startExport", {QStringLiteral("他说好。"), path("声音.wav")}}));
        QCOMPARE(window->文本内容(), QStringLiteral("他说（笑）好。"));
    }

    // WAV stays the first and default type; the others are chosen by the
    // dialog's type list, whose extension a bare name gets.
    void speech_export_takes_the_chosen_type_data()
    {
        // The index is the one the sound dialog returns, 0 for WAV, 1 for MP3 and 2 for Opus.
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rendered");
        QTest::newRow("WAV") << 0 << "声音"
                             << "声音.wav";
        QTest::newRow("MP3") << 1 << "声音"
                             << "声音.mp3";
        QTest::newRow("Opus") << 2 << "声音"
                              << "声音.opus";
        // A name that already has an extension keeps it, even with the MP3 filter chosen.
        QTest::newRow("a name with its own extension") << 1 << "声音.opus"
                                                       << "声音.opus";
    }
    void speech_export_takes_the_chosen_type()
    {
        QFETCH(int, filterIndex);
        QFETCH(QString, name);
        QFETCH(QString, rendered);
        // Without the created event; only the last call is compared, so the calls made before it
        // do not matter.
        window->设置文本内容("abc");
        prompts->messageAnswers = {runtime::Answer::Yes};
        prompts->fileAnswers.push_back(FileChoice{path(name), filterIndex});
        window->控件().导出->click();
        // WAV must stay the first filter whatever the row chooses.
        QCOMPARE(prompts->dialogFilters.back().first(), QStringLiteral("Ar-vex朗读声音文件 (*.wav)"));
        QCOMPARE(calls.back(), (RecordingEngine::Call{"startExport", {"abc", path(rendered)}}));
    }

    // Declining the question, or saying Yes and then cancelling the file dialog.
    void speech_export_declined_or_cancelled_renders_nothing_data()
    {
        QTest::addColumn<runtime::Answer>("answer");
        QTest::addColumn<bool>("fileChosen");
        QTest::newRow("No") << runtime::Answer::No << true;
        QTest::newRow("dialog cancelled") << runtime::Answer::Yes << false;
    }
    void speech_export_declined_or_cancelled_renders_nothing()
    {
        QFETCH(runtime::Answer, answer);
        QFETCH(bool, fileChosen);
        window->设置文本内容("abc");
        prompts->messageAnswers = {answer};
        // With no answer queued, the file dialog is cancelled.
        if (fileChosen)
            answerFile(path("声音.wav"));
        window->控件().导出->click();
        QVERIFY(calls.empty());
        // The file dialog opens only after a Yes.
        QCOMPARE(prompts->dialogs.size(), answer == runtime::Answer::Yes ? 1u : 0u);
    }

    // renderOk false makes the recording engine fail its render; message 0 is the question,
    // message 1 the failure with the engine's error text on its own line.
    void a_failed_render_says_so()
    {
        engine->renderOk = false;
        prompts->messageAnswers = {runtime::Answer::Yes};
        answerFile(path("声音.wav"));
        window->控件().导出->click();
        QCOMPARE(prompts->messages.size(), 2u);
        QCOMPARE(prompts->messages[1].text, "保存失败：" + path("声音.wav") + "\nrender failed");
        QCOMPARE(prompts->messages[1].kind, runtime::MessageKind::Warning);
        QCOMPARE(window->控件().标签1->text(), QStringLiteral("声音文件没有导出"));
    }

    // finishRenders false leaves the render pending, so the timer's checks run while the export
    // waits for it.
    void the_render_shows_progress_and_can_be_cancelled()
    {
        engine->finishRenders = false;
        prompts->messageAnswers = {runtime::Answer::Yes};
        answerFile(path("声音.wav"));
        bool sawProgress = false;
        bool cancelReached = false;
        // A zero timer fires once the export's click is waiting on the render, while the progress
        // dialog is up.
        QTimer::singleShot(0, [&] {
            // However the checks go, the render ends, so the export returns.
            auto end = qScopeGuard([&] { engine->lastRender->complete(false, "cancelled"); });
            auto *dialog = window->findChild<QProgressDialog *>();
            QVERIFY(dialog && dialog->isVisible());
            // Not modal, so the window still hears its close box; no second export meanwhile.
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(!window->控件().导出->isEnabled());
            QCOMPARE(dialog->labelText(), QStringLiteral("正在生成声音文件……"));
            engine->lastRender->report(0.4);
            // A reported fraction of 0.4 is shown as 400.
            QTRY_COMPARE(dialog->value(), 400);
            sawProgress = true;
            const auto buttons = dialog->findChildren<QPushButton *>();
            QCOMPARE(buttons.size(), 1);
            QCOMPARE(buttons[0]->text(), QStringLiteral("取消"));
            buttons[0]->click();
            // Read right after the click, to show the cancel reached the engine's render.
            cancelReached = engine->lastRender->cancelled();
        });
        window->控件().导出->click();
        // Both flags are set at the end of the timer's checks; a failed check returns from the
        // lambda early, and these checks then fail as well.
        QVERIFY(sawProgress);
        QVERIFY(cancelReached);
        QCOMPARE(prompts->messages.size(), 1u); // the question only: a cancel is no failure
        // The status text tells a cancel apart from a failure.
        QCOMPARE(window->控件().标签1->text(), QStringLiteral("已取消导出声音文件"));
    }
};

// Creates the application that the widgets need and runs every private slot in order.
QTEST_MAIN(FilesTest)
#include "test_files.moc"
