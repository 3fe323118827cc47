// Reading along from the main window, with an engine that records every
// call: pausing on F6, reading from the cursor (F5) or the selection
// (Shift+F5), the sentence being heard highlighted and followed, and the
// place reached in an imported file found again after a restart. On its
// own, with hooks of the test's, the reading along finds the box position
// heard through the range of the text handed to the voice.
#include "app/pronunciation_dialog.h"
#include "app/reading_along.h"
#include "app/settings_window.h"
#include "skin_engine/skin_block.h"
#include "speech_rules/rules_file.h"
#include "support/main_window_fixture.h"
#include "support/two_fixtures.h"
#include "ui_settings_window.h"

#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using State = speech::SpeechEngine::State;

namespace {
const QString 欢迎语 = QStringLiteral("欢迎使用糯鸥语音朗读助手！程序即将开始朗读，请稍候。。");
const QString 三句 = QStringLiteral("第一句话。第二句话！第三句话？");

// A book longer than a word the box wraps at its ends, one sentence a line.
QString book(int sentences, const QString &word = QStringLiteral("句话"))
{
    QString text;
    for (int i = 0; i < sentences; ++i)
        text += QStringLiteral("第%1%2。\n").arg(i).arg(word);
    return text;
}

// What happens to the box while, or after, a sentence near its end is
// highlighted.
enum class Change { Replaced, SetWhole, Imported, ClearedAndRestored, ReplacedThenScrolled, Edited };
} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(app::朗读范围)

class ReadingAlongTest : public QObject, MainWindowFixture {
    Q_OBJECT

    void select(qsizetype from, qsizetype to)
    {
        QTextCursor cursor(ui().文本->document());
        cursor.setPosition(int(from));
        cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        ui().文本->setTextCursor(cursor);
    }
    // The highlighted range in the box, or none.
    std::pair<int, int> highlighted()
    {
        const auto selections = ui().文本->extraSelections();
        if (selections.isEmpty())
            return {-1, -1};
        return {selections[0].cursor.selectionStart(), selections[0].cursor.selectionEnd()};
    }
    QString writeBook(const QString &name, const QByteArray &bytes)
    {
        const QString path = env->directory().file(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        return path;
    }
    void import(const QString &path)
    {
        prompts->fileAnswers.push_back(runtime::FileChoice{path, 0});
        ui().按钮1->click();
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // F6 pauses and resumes, says so on the status line and in the menu,
    // and 停 止 阅 读 still stops a paused reading.
    void f6_pauses_and_resumes()
    {
        open();
        window->设置文本内容(三句);
        key(Qt::Key_F6); // nothing is being read
        QCOMPARE(int(callsNamed("pause").size()), 0);

        ui().朗读->click();
        key(Qt::Key_F6);
        QCOMPARE(engine().state(), State::Paused);
        QCOMPARE(status(), QStringLiteral("朗读已暂停，按 F6 继续"));
        QVERIFY(menuEntries().contains(QStringLiteral("继续朗读")));
        QTest::mouseMove(window, QPoint(10, 10)); // the status rules leave the pause standing
        QCOMPARE(status(), QStringLiteral("朗读已暂停，按 F6 继续"));
        QVERIFY(ui().停止->isEnabled());

        key(Qt::Key_F6);
        QCOMPARE(engine().state(), State::Speaking);
        QCOMPARE(status(), QStringLiteral("正在朗读中……"));
        QVERIFY(menuEntries().contains(QStringLiteral("暂停朗读")));

        key(Qt::Key_F6);
        ui().停止->click();
        QCOMPARE(engine().state(), State::Ready);
        QCOMPARE(status(), QStringLiteral("朗读已终止！"));
        QVERIFY(ui().朗读->isEnabled());
        QVERIFY(menuEntries().contains(QStringLiteral("暂停朗读 (off)")));
        QCOMPARE(int(callsNamed("pause").size()), 2);
        QCOMPARE(int(callsNamed("resume").size()), 1);
    }

    // F5 reads from the cursor to the end, Shift+F5 the selection, neither
    // with the welcome words; the box is stored as 开 始 阅 读 stores it.
    void reads_from_the_cursor_or_the_selection()
    {
        open();
        window->设置文本内容(三句);
        QVERIFY(!menuEntries().contains(QStringLiteral("朗读选中内容"))); // only with a selection
        select(5, 5);
        key(Qt::Key_F5);
        QCOMPARE(spoken().value(0), 三句.mid(5));
        QCOMPARE(engine().state(), State::Speaking);
        QCOMPARE(status(), QStringLiteral("正在朗读中……"));
        QVERIFY(ui().停止->isEnabled() && !ui().朗读->isEnabled());

        select(5, 10);
        QVERIFY(menuEntries().contains(QStringLiteral("朗读选中内容")));
        key(Qt::SHIFT | Qt::Key_F5); // while reading: the selection replaces it
        QCOMPARE(spoken().value(1), QStringLiteral("第二句话！"));
        QCOMPARE(int(callsNamed("stop").size()), 1);

        ui().停止->click();
        select(三句.size(), 三句.size());
        key(Qt::Key_F5);
        QCOMPARE(spoken().size(), 2);
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, QStringLiteral("光标后面没有可以朗读的内容了！"));
    }

    // Alt+arrows move a reading, or a paused one, by a sentence or a
    // paragraph from the word heard: the voice goes on from there at once.
    // Idle, or with nowhere to go, they say so and read nothing.
    void the_move_keys_go_on_from_the_next_or_previous_part_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::newRow("reading") << false;
        QTest::newRow("paused") << true;
    }
    void the_move_keys_go_on_from_the_next_or_previous_part()
    {
        QFETCH(bool, paused);
        open();
        const QString text = 三句 + QStringLiteral("\n\n第四句话。");
        window->设置文本内容(text);
        key(Qt::ALT | Qt::Key_Right);
        QCOMPARE(status(), QStringLiteral("朗读时才能跳转"));
        QVERIFY(spoken().isEmpty());

        ui().朗读->click();
        engine().reach(欢迎语.size() + 7, 1); // 第二句话！
        if (paused)
            key(Qt::Key_F6);
        key(Qt::ALT | Qt::Key_Right);
        QCOMPARE(spoken().value(1), text.mid(10));
        QCOMPARE(engine().state(), State::Speaking);
        engine().reach(1, 1); // 第三句话？
        key(Qt::ALT | Qt::Key_Left);
        QCOMPARE(spoken().value(2), text.mid(5));
        engine().reach(1, 1); // 第二句话！
        key(Qt::ALT | Qt::Key_Down);
        QCOMPARE(spoken().value(3), QStringLiteral("第四句话。"));
        key(Qt::ALT | Qt::Key_Down);
        QCOMPARE(status(), QStringLiteral("已经是最后一段了"));
        QCOMPARE(spoken().size(), 4);
        key(Qt::ALT | Qt::Key_Up);
        QCOMPARE(spoken().value(4), text);

        QVERIFY(menuEntries().contains(QStringLiteral("跳转")));
        ui().停止->click();
        QVERIFY(menuEntries().contains(QStringLiteral("跳转 (off)")));
    }

    // 读完本章, chosen in the box's menu, is kept across a restart; the
    // first word of the next chapter heard fades the voice, then the
    // reading pauses and F6 goes on.
    void the_sleep_timer_pauses_at_the_chapter_s_end()
    {
        const QString book = QStringLiteral("第一章 起\n第一句话。\n第二章 承\n第二句话。\n");
        const auto sleepChoices = [this] {
            QStringList entries;
            withMenu([&](QMenu &menu) {
                for (QAction *action : menu.actions())
                    if (action->text() == QStringLiteral("定时停止"))
                        for (QAction *choice : action->menu()->actions())
                            entries << choice->text() + (choice->isChecked() ? " (on)" : "");
                menu.close();
            });
            return entries;
        };
        open();
        QVERIFY(sleepChoices().contains(QStringLiteral("关闭 (on)")));
        withMenu([&](QMenu &menu) {
            menu.close();
            for (QAction *action : menu.actions())
                if (action->text() == QStringLiteral("定时停止"))
                    for (QAction *choice : action->menu()->actions())
                        if (choice->text() == QStringLiteral("读完本章"))
                            choice->trigger();
        });
        close();
        open();
        QVERIFY(sleepChoices().contains(QStringLiteral("读完本章 (on)")));

        window->设置文本内容(book);
        ui().朗读->click();
        QTRY_COMPARE(status(), QStringLiteral("正在朗读，读完本章后停止"));
        engine().reach(欢迎语.size() + book.indexOf(QStringLiteral("第一句")), 1);
        QVERIFY(status().startsWith(QStringLiteral("正在朗读")));
        engine().reach(欢迎语.size() + book.indexOf(QStringLiteral("第二章")), 1);
        QCOMPARE(status(), QStringLiteral("定时停止：即将暂停，按任意键继续朗读"));
        QTRY_COMPARE_WITH_TIMEOUT(engine().state(), State::Paused, 10000);
        QCOMPARE(status(), QStringLiteral("定时停止：已暂停，按 F6 继续"));
        key(Qt::Key_F6);
        QCOMPARE(engine().state(), State::Speaking);
    }

    // The rules change what the voice is given, never the box: a note in
    // brackets is not said, and a word heard after it is found in the box
    // where it stands there.
    void the_rules_change_what_is_said_not_the_box()
    {
        auto rules = speech_rules::defaultRules();
        for (auto &rule : rules)
            rule.enabled = rule.builtIn == QStringLiteral("brackets");
        rules.push_back({QStringLiteral("NPC"), QStringLiteral("路人"), false, true, {}});
        QVERIFY(speech_rules::writeRules(env->directory().file(speech_rules::kRulesFileName), rules));
        open();
        const QString text = QStringLiteral("他说（笑）好。NPC走了！");
        window->设置文本内容(text);
        select(0, 0);
        key(Qt::Key_F5);
        QCOMPARE(spoken().value(0), QStringLiteral("他说好。路人走了！"));
        QCOMPARE(window->文本内容(), text);
        engine().reach(QStringLiteral("他说好。路人").size(), 1); // 走
        QCOMPARE(highlighted(), std::make_pair(int(text.indexOf(QStringLiteral("NPC"))), int(text.size())));
    }

    // F7 on a selected word while reading: the reading stops, the dialog
    // tries the reading typed with a Mandarin voice and saves it where the
    // voices read their corrections.
    void a_word_s_reading_is_put_right_from_the_box()
    {
        open();
        const QString text = QStringLiteral("行长来了。");
        window->设置文本内容(text);
        ui().助手->setCurrentIndex(1); // 粤语: pinyin is no Cantonese
        ui().朗读->click();
        select(0, 2);
        QTimer::singleShot(0, window, [this] {
            auto *dialog = dynamic_cast<app::PronunciationDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->word(), QStringLiteral("行长"));
            dialog->readingEdit().setText(QStringLiteral("háng zhǎng"));
            dialog->listenButton().click();
            dialog->saveButton().click();
        });
        key(Qt::Key_F7);
        QVERIFY(ui().朗读->isEnabled()); // the reading stopped first
        QCOMPARE(spoken().last(), QStringLiteral("hang2 zhang3"));
        QCOMPARE(callsNamed("selectVoice").back().arguments.value(0), QStringLiteral("普通话"));
        QFile file(env->directory().file(u"pronunciation.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(QString::fromUtf8(file.readAll()).contains(QStringLiteral("行长 hang2 zhang3")), "not saved");
    }

    // The desktop's media controls: the track is the book and the chapter
    // heard; play, pause and stop work the reading, next and previous move
    // it by chapter.
    void the_desktop_s_media_controls_follow_and_work_the_reading()
    {
        using ReadingState = shell::MediaControls::ReadingState;
        open();
        RecordingMediaControls &media = *env->mediaControls;
        QCOMPARE(media.state, ReadingState::Stopped);
        const QString book = QStringLiteral("《山海》\n第一章 起\n第一句话。\n第二章 承\n第二句话。\n");
        window->设置文本内容(book);
        emit media.playRequested(); // nothing read before: the whole box
        QCoreApplication::processEvents();
        QCOMPARE(media.state, ReadingState::Reading);
        QCOMPARE(media.track.book, QStringLiteral("山海"));
        engine().reach(欢迎语.size() + book.indexOf(QStringLiteral("第一句")), 1);
        QCOMPARE(media.track.chapter, QStringLiteral("第一章 起"));
        QVERIFY(media.canGoNext && media.canGoPrevious);

        emit media.playPauseRequested();
        QCoreApplication::processEvents();
        QCOMPARE(engine().state(), State::Paused);
        QCOMPARE(media.state, ReadingState::Paused);
        emit media.playPauseRequested();
        QCoreApplication::processEvents();
        QCOMPARE(engine().state(), State::Speaking);

        emit media.nextRequested();

        QCoreApplication::processEvents();
        QCOMPARE(spoken().last(), book.mid(book.indexOf(QStringLiteral("第二章"))));
        engine().reach(1, 1);
        QCOMPARE(media.track.chapter, QStringLiteral("第二章 承"));
        QVERIFY(!media.canGoNext);
        emit media.previousRequested();
        QCoreApplication::processEvents();
        QCOMPARE(spoken().last(), book.mid(book.indexOf(QStringLiteral("第一章"))));
        engine().reach(7, 1); // 第一句话
        QCOMPARE(media.track.chapter, QStringLiteral("第一章 起"));

        emit media.stopRequested();

        QCoreApplication::processEvents();
        QCOMPARE(media.state, ReadingState::Stopped);
        QVERIFY(ui().朗读->isEnabled());
        emit media.playRequested(); // goes on where it stopped
        QCoreApplication::processEvents();
        QCOMPARE(spoken().last(), book.mid(book.indexOf(QStringLiteral("第一句"))));
    }

    // The sentence of the word heard is highlighted, the caret at its
    // start; the welcome words are none of the box's; stopping clears it.
    void highlights_the_sentence_being_heard()
    {
        open();
        window->设置文本内容(三句);
        ui().朗读->click();
        engine().reach(3, 2); // inside the welcome words
        QCOMPARE(highlighted(), std::make_pair(-1, -1));
        engine().reach(欢迎语.size() + 7, 1); // 第二句话！
        QCOMPARE(highlighted(), std::make_pair(5, 10));
        QCOMPARE(ui().文本->textCursor().position(), 5);
        engine().reach(欢迎语.size() + 12, 1);
        QCOMPARE(highlighted(), std::make_pair(10, 15));
        engine().endSpeech();
        QCOMPARE(highlighted(), std::make_pair(-1, -1));

        select(10, 15); // from the selection, positions count from its start
        key(Qt::SHIFT | Qt::Key_F5);
        engine().reach(1, 1);
        QCOMPARE(highlighted(), std::make_pair(10, 15));
        ui().停止->click();
        QCOMPARE(highlighted(), std::make_pair(-1, -1));
    }

    // A skin chosen in the settings window repaints the highlight in its
    // colours at once, not only from the next sentence on.
    void a_new_skin_repaints_the_highlight()
    {
        open();
        window->设置文本内容(三句);
        ui().朗读->click();
        engine().reach(欢迎语.size() + 7, 1);
        QCOMPARE(highlighted(), std::make_pair(5, 10));
        const auto colours = [this] {
            const QTextCharFormat format = ui().文本->extraSelections().value(0).format;
            return std::make_pair(format.background().color(), format.foreground().color());
        };
        const auto plain = colours();
        QCOMPARE(plain.first, ui().文本->palette().color(QPalette::Highlight));

        ui().按钮4->click();
        app::设置窗口 *settings = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<app::设置窗口 *>(w); found && found->isVisible())
                settings = found;
        QVERIFY(settings);
        for (int skin : {3, 12}) {
            settings->控件().组合框1->setCurrentIndex(skin);
            settings->控件().按钮2->click(); // 应用
            // The recording engine changes no look: the block's sheet goes on
            // the application as the skin engine puts it there.
            const auto sheet = skin::readSkinBlock(env->skinCalls->back().bytes);
            QVERIFY(sheet && !sheet->isEmpty());
            qApp->setStyleSheet(*sheet);
            const QPalette skinned = ui().文本->palette();
            QVERIFY(skinned.color(QPalette::Highlight) != plain.first);
            QCOMPARE(colours(),
                     std::make_pair(skinned.color(QPalette::Highlight), skinned.color(QPalette::HighlightedText)));
            QCOMPARE(highlighted(), std::make_pair(5, 10)); // the same sentence
        }
        qApp->setStyleSheet(QString()); // the plain look again
        QCOMPARE(colours(), plain);
        delete settings;
    }

    // The view follows the highlight, stops following once the person
    // scrolls away, and follows again when they scroll back.
    void the_view_follows_until_scrolled_away()
    {
        open();
        QString book;
        for (int i = 0; i < 400; ++i)
            book += QStringLiteral("第%1句话。\n").arg(i);
        window->设置文本内容(book);
        QScrollBar &bar = *ui().文本->verticalScrollBar();
        ui().朗读->click();
        const auto hear = [&](int sentence) {
            engine().reach(欢迎语.size() + book.indexOf(QStringLiteral("第%1句").arg(sentence)), 1);
        };
        hear(300);
        QVERIFY(bar.value() > bar.maximum() / 2);
        const int following = bar.value();

        bar.setValue(0); // the person scrolls to the top
        hear(301);
        QCOMPARE(bar.value(), 0);
        QVERIFY(highlighted().first > 0);

        bar.setValue(following); // and back to where the voice is
        hear(330);
        QVERIFY(bar.value() > following);
    }

    // Where reading got to in an imported file is found again when the
    // same file is imported after a restart, but not for another file of
    // the same name and another size.
    void finds_the_place_in_an_imported_file_again()
    {
        const QString path = writeBook(QStringLiteral("书.txt"), 三句.toUtf8() + "\n" + QByteArray(300, 'a'));
        QVERIFY(!path.isEmpty());
        open();
        import(path);
        QVERIFY(menuEntries().contains(QStringLiteral("从上次停止处继续 (off)")));
        ui().朗读->click();
        engine().reach(欢迎语.size() + 6, 1);
        key(Qt::Key_F6); // pausing keeps the place too
        ui().停止->click();
        QVERIFY(menuEntries().contains(QStringLiteral("从上次停止处继续")));
        close(); // a restart

        open();
        import(path);
        QCOMPARE(ui().文本->textCursor().position(), 5); // the start of the sentence heard
        QCOMPARE(status(), QStringLiteral("已定位到上次朗读的位置"));
        calls.clear();
        chooseFromMenu(QStringLiteral("从上次停止处继续"));
        QCOMPARE(spoken().value(0), (三句 + "\n" + QString(300, u'a')).mid(5));
        ui().停止->click();
        key(Qt::CTRL | Qt::Key_F5); // the same from the keyboard
        QCOMPARE(spoken().value(1), spoken().value(0));
        ui().停止->click();
        close();

        QFile::remove(path); // the same name, another size
        QVERIFY(!writeBook(QStringLiteral("书.txt"), 三句.toUtf8()).isEmpty());
        open();
        import(path);
        QVERIFY(status() != QStringLiteral("已定位到上次朗读的位置"));
        QVERIFY(menuEntries().contains(QStringLiteral("从上次停止处继续 (off)")));
    }

    // No position the box had before its text changed is used on the new
    // text: Qt would warn that it is out of range, and a highlight there
    // would mark characters that are not being read.
    void a_new_text_leaves_no_position_behind_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("reading"); // the change comes while the voice reads
        QTest::newRow("replaced after the reading") << Change::Replaced << false;
        QTest::newRow("replaced while reading") << Change::Replaced << true;
        QTest::newRow("set whole, as a screen reader may") << Change::SetWhole << false;
        QTest::newRow("a book imported") << Change::Imported << false;
        QTest::newRow("a book imported while reading") << Change::Imported << true;
        QTest::newRow("cleared and restored") << Change::ClearedAndRestored << false;
        QTest::newRow("replaced, then scrolled") << Change::ReplacedThenScrolled << true;
        QTest::newRow("the start deleted") << Change::Edited << true;
    }
    void a_new_text_leaves_no_position_behind()
    {
        QFETCH(Change, change);
        QFETCH(bool, reading);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("out of range")));
        const QString longer = book(600);
        const QString shorter = book(400, QStringLiteral("字"));
        const QString path = writeBook(QStringLiteral("短书.txt"), shorter.toUtf8());
        open();
        window->设置文本内容(longer);
        ui().朗读->click();
        engine().reach(欢迎语.size() + longer.indexOf(QStringLiteral("第590句")), 1);
        QVERIFY(highlighted().first > shorter.size());
        if (!reading)
            ui().停止->click();

        switch (change) {
        case Change::Replaced: window->设置文本内容(shorter); break;
        case Change::SetWhole: ui().文本->setPlainText(shorter); break;
        case Change::Imported: import(path); break;
        case Change::ClearedAndRestored:
            window->设置文本内容(shorter);
            ui().按钮6->click(); // 清空内容 keeps the text for 还原内容
            ui().按钮7->click();
            break;
        case Change::ReplacedThenScrolled:
            window->设置文本内容(shorter);
            ui().文本->verticalScrollBar()->setValue(0);
            ui().文本->verticalScrollBar()->setValue(ui().文本->verticalScrollBar()->maximum());
            break;
        case Change::Edited: {
            QTextCursor start(ui().文本->document());
            start.setPosition(100, QTextCursor::KeepAnchor);
            start.removeSelectedText();
            break;
        }
        }
        QCOMPARE(highlighted(), std::make_pair(-1, -1));
        QCOMPARE(ui().文本->toPlainText().size() < longer.size(), true);
        QTest::qWait(50); // what the change left for later
        ui().文本->verticalScrollBar()->setValue(ui().文本->verticalScrollBar()->maximum());
        if (reading && change != Change::Imported) { // the voice goes on: its next sentence is found in the new text
            engine().reach(欢迎语.size() + 3, 1);
            QVERIFY(highlighted().second <= ui().文本->document()->characterCount());
        }
    }
};

// The reading along of a plain window's box holding 三句; the voice is the
// test's: it starts whatever it is handed.
class ReadingAlongAloneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    QPlainTextEdit *m_box = nullptr; // owned by m_window
    std::unique_ptr<app::BookInBox> m_book;
    std::unique_ptr<app::ReadingAlong> m_along;
    bool m_reading = false;
    bool m_starts = true; // what the voice answers when handed a text
    QStringList m_calls;  // the hooks called, in order
    QString m_spoken;
    app::朗读范围 m_range;
    std::optional<qsizetype> m_heard;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_window = std::make_unique<QWidget>();
        m_box = new QPlainTextEdit(三句, m_window.get());
        auto *pauseButton = new QPushButton(m_window.get());
        auto *statusLine = new QLabel(m_window.get());
        app::BookInBox::Hooks bookHooks;
        bookHooks.placeChanged = [] {};
        m_book = std::make_unique<app::BookInBox>(*m_box, *statusLine,
                                                  m_dir->filePath(QStringLiteral("reading-positions.ini")), bookHooks);
        m_reading = false;
        m_starts = true;
        m_calls.clear();
        m_spoken.clear();
        m_range = {};
        m_heard.reset();
        m_along = std::make_unique<app::ReadingAlong>(
            *m_window, *m_box, *pauseButton, *statusLine, *m_book, *new app::ReadingFollower(*m_box),
            app::ReadingAlong::Hooks{
                .engine = [] { return nullptr; },
                .reading = [this] { return m_reading; },
                .report = [](const QString &) {},
                .stop =
                    [this] {
                        m_calls << QStringLiteral("stop");
                        m_reading = false;
                    },
                .start =
                    [this](const QString &text, app::朗读范围 range) {
                        m_calls << QStringLiteral("start");
                        m_spoken = text;
                        m_range = range;
                        if (m_starts)
                            m_along->starting(range);
                        m_reading = m_starts;
                        return m_starts;
                    },
                .store = [this](const QString &content) { m_calls << QStringLiteral("store ") + content; },
                .heard = [this](qsizetype position) { m_heard = position; },
                .moreMenu = [](QMenu &) {},
            });
    }
    void cleanup()
    {
        m_along.reset();
        m_book.reset();
        m_window.reset();
    }

    // The part of the box handed to the voice, and where it stands; what
    // was being read is stopped first, and the box stored once it reads.
    void reads_part_of_the_box_data()
    {
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("to");
        QTest::addColumn<bool>("reading");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<qsizetype>("boxStart");
        QTest::addColumn<QStringList>("calls");
        const qsizetype end = std::numeric_limits<qsizetype>::max();
        const QStringList started{QStringLiteral("start"), QStringLiteral("store ") + 三句};
        QTest::newRow("from the middle to the end")
            << qsizetype(5) << end << false << true << QStringLiteral("第二句话！第三句话？") << qsizetype(5)
            << started;
        QTest::newRow("a selection") << qsizetype(5) << qsizetype(10) << false << true << QStringLiteral("第二句话！")
                                     << qsizetype(5) << started;
        QTest::newRow("from before the start") << qsizetype(-3) << qsizetype(5) << false << true
                                               << QStringLiteral("第一句话。") << qsizetype(0) << started;
        QTest::newRow("while reading") << qsizetype(10) << end << true << true << QStringLiteral("第三句话？")
                                       << qsizetype(10) << QStringList{QStringLiteral("stop")} + started;
        QTest::newRow("the voice does not start")
            << qsizetype(0) << qsizetype(5) << false << false << QStringLiteral("第一句话。") << qsizetype(0)
            << QStringList{QStringLiteral("start")};
    }
    void reads_part_of_the_box()
    {
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, to);
        QFETCH(bool, reading);
        QFETCH(bool, starts);
        QFETCH(QString, spoken);
        QFETCH(qsizetype, boxStart);
        QFETCH(QStringList, calls);
        m_reading = reading;
        m_starts = starts;
        m_along->readFrom(from, to);
        QCOMPARE(m_calls, calls);
        QCOMPARE(m_spoken, spoken);
        QCOMPARE(m_range.prefix, 0);
        QCOMPARE(m_range.boxStart, boxStart);
        QCOMPARE(m_range.length, spoken.size());
        QCOMPARE(m_range.fromTop, false);
    }

    // A position in the text the voice was handed is the box's through the
    // reading's range; the words around the box's text, and any after the
    // reading stopped, are none of the box's. Going on starts with the
    // sentence heard.
    void maps_the_position_heard_into_the_box_data()
    {
        QTest::addColumn<app::朗读范围>("range");
        QTest::addColumn<bool>("reading");
        QTest::addColumn<qsizetype>("reached"); // in the text handed to the voice
        QTest::addColumn<std::optional<qsizetype>>("heard");
        QTest::addColumn<std::optional<qsizetype>>("place");
        const app::朗读范围 fromTop{.prefix = 4, .boxStart = 0, .length = 三句.size(), .fromTop = true};
        const app::朗读范围 middle{.prefix = 0, .boxStart = 5, .length = 5};
        using Position = std::optional<qsizetype>;
        QTest::newRow("from the top, past the welcome")
            << fromTop << true << qsizetype(4 + 7) << Position(7) << Position(5);
        QTest::newRow("from the top, the welcome") << fromTop << true << qsizetype(3) << Position() << Position();
        QTest::newRow("from the top, the closing words")
            << fromTop << true << qsizetype(4 + 三句.size()) << Position() << Position();
        QTest::newRow("from the middle, its first word")
            << middle << true << qsizetype(0) << Position(5) << Position(5);
        QTest::newRow("from the middle, further on") << middle << true << qsizetype(3) << Position(8) << Position(5);
        QTest::newRow("from the middle, past its end") << middle << true << qsizetype(5) << Position() << Position();
        QTest::newRow("no reading under way") << middle << false << qsizetype(3) << Position() << Position();
    }
    void maps_the_position_heard_into_the_box()
    {
        QFETCH(app::朗读范围, range);
        QFETCH(bool, reading);
        QFETCH(qsizetype, reached);
        QFETCH(std::optional<qsizetype>, heard);
        QFETCH(std::optional<qsizetype>, place);
        m_reading = reading;
        m_book->readingPlace().readingStarted(range.fromTop);
        m_along->starting(range);
        m_along->reached(reached);
        QCOMPARE(m_heard, heard);
        QCOMPARE(m_along->heardAt(), heard);
        QCOMPARE(m_book->readingPlace().place(), place);
    }
};

NUOOU_TEST_MAIN_TWO(ReadingAlongTest, ReadingAlongAloneTest)
#include "test_reading_along.moc"
