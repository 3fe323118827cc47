// Reading along from the main window, with an engine that records every
// call: pausing on F6, reading from the cursor (F5) or the selection
// (Shift+F5), the sentence being heard highlighted and followed, and the
// place reached in an imported file found again after a restart.
#include "support/main_window_fixture.h"

#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

using State = speech::SpeechEngine::State;

namespace {
const QString 欢迎语 = QStringLiteral("欢迎使用糯鸥语音朗读助手！程序即将开始朗读，请稍候。。");
const QString 三句 = QStringLiteral("第一句话。第二句话！第三句话？");
} // namespace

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
};

QTEST_MAIN(ReadingAlongTest)
#include "test_reading_along.moc"
