// Coming back to a book over days: the book open at the close is in the box
// at the next start, at its place, one key away; a reading from the top
// does not take that place; an excerpt pasted over the book never gets the
// book's place; a restored book is known again. With an engine that records
// every call and a program directory of the test's own.
#include "support/main_window_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QtTest>

namespace {

const QString 欢迎语 = QStringLiteral("欢迎使用糯鸥语音朗读助手！程序即将开始朗读，请稍候。。");

// A small novel: a title line, then chapters of some length.
QString novel()
{
    QString text = QStringLiteral("红楼梦\n");
    for (int chapter = 1; chapter <= 6; ++chapter) {
        text += QStringLiteral("第%1回 回目%1\n").arg(QString(QChar(u"一二三四五六"[chapter - 1])));
        for (int line = 0; line < 5; ++line)
            text += QStringLiteral("这是第%1回的第%2句话。\n").arg(chapter).arg(line);
    }
    return text;
}

} // namespace

class ComingBackTest : public QObject, MainWindowFixture {
    Q_OBJECT

    QString bookPath;

    void import(const QString &path)
    {
        prompts->fileAnswers.push_back(runtime::FileChoice{path, 0});
        ui().按钮1->click();
    }
    // The close a person makes, with its fade-out; the next open() is the
    // next start.
    void closeAsAPersonDoes()
    {
        QPointer<QWidget> closing = window;
        window->close();
        QTRY_VERIFY_WITH_TIMEOUT(!closing, 5000);
        window = nullptr;
        state.语音对象.reset();
    }
    // Reading heard as far as `boxPosition` of the box, with the welcome
    // words before it when the reading was from the top.
    void hear(qsizetype boxPosition, bool fromTop) { engine().reach((fromTop ? 欢迎语.size() : 0) + boxPosition, 1); }
    qsizetype chapterStart(int n) const
    {
        return novel().indexOf(QStringLiteral("第%1回").arg(QChar(u"一二三四五六"[n - 1])));
    }
    qsizetype caret() { return ui().文本->textCursor().position(); }
    // The import button's menu, as a person sees it.
    QStringList importMenu()
    {
        QStringList entries;
        withMenuByKey(*ui().按钮1, [&](QMenu &menu) {
            for (QAction *action : menu.actions())
                entries << action->text() + (action->isEnabled() ? "" : " (off)");
            menu.close();
        });
        return entries;
    }

private slots:
    void init()
    {
        setUp();
        bookPath = env->directory().file(u"红楼梦.txt");
        QFile file(bookPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(novel().toUtf8());
    }
    void cleanup() { tearDown(); }

    // Import, read chapter 5 from the chapter's start, stop, close; the next
    // start holds the book at that place, says where, and the button that
    // has the focus goes on from there, as F5 does.
    void the_book_comes_back_at_its_place()
    {
        open();
        import(bookPath);
        QCOMPARE(caret(), 0); // not at the end, where F5 would find nothing
        key(Qt::Key_F5);
        QCOMPARE(spoken().value(0), novel());
        hear(chapterStart(5) + 3, false);
        ui().停止->click();
        closeAsAPersonDoes();

        open();
        QCOMPARE(window->文本内容(), novel());
        QCOMPARE(caret(), chapterStart(5)); // the start of the sentence heard
        QCOMPARE(status(), QStringLiteral("上次读到第五回……，按 F5 继续"));
        QCOMPARE(ui().暂停->text(), QStringLiteral("继 续 阅 读"));
        QCOMPARE(QApplication::focusWidget(), ui().暂停);
        calls.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(spoken().value(0), novel().mid(chapterStart(5)));
        ui().停止->click();
        key(Qt::Key_F5);
        QCOMPARE(spoken().value(1), novel().mid(chapterStart(5)));
    }

    // The file gone, the saved text is the book when it is the same text;
    // a saved text of another text, or nothing open at the close, leaves
    // the welcome.
    void without_its_file_the_saved_text_brings_the_book_back()
    {
        open();
        import(bookPath);
        key(Qt::Key_F5); // stores the box as the saved text
        hear(chapterStart(3), false);
        ui().停止->click();
        closeAsAPersonDoes();
        QVERIFY(QFile::remove(bookPath));

        open();
        QCOMPARE(window->文本内容(), novel());
        QCOMPARE(caret(), chapterStart(3));
        QCOMPARE(status(), QStringLiteral("上次读到第三回……，按 F5 继续"));
        closeAsAPersonDoes();

        QVERIFY(env->备份文件().保存备份文本(QStringLiteral("别的文字")));
        open();
        QVERIFY(window->文本内容().startsWith(QStringLiteral("欢迎使用糯鸥语音朗读助手！")));
        ui().按钮6->click(); // cleared: no book open at the close
        closeAsAPersonDoes();
        open();
        QVERIFY(window->文本内容().startsWith(QStringLiteral("欢迎使用糯鸥语音朗读助手！")));
    }

    // 开 始 阅 读 with a place further on reads from the top but keeps the
    // place until it reads past it; the button offers to go on meanwhile.
    void a_reading_from_the_top_keeps_the_place_further_on()
    {
        open();
        import(bookPath);
        key(Qt::Key_F5);
        hear(chapterStart(5), false);
        ui().停止->click();

        ui().朗读->click();
        hear(chapterStart(1), true);
        ui().停止->click();
        QCOMPARE(ui().暂停->text(), QStringLiteral("继 续 阅 读"));
        calls.clear();
        key(Qt::CTRL | Qt::Key_F5);
        QCOMPARE(spoken().value(0), novel().mid(chapterStart(5)));
        ui().停止->click();

        ui().朗读->click(); // read on past the place: now the place follows
        const qsizetype sentence = novel().indexOf(QStringLiteral("这是第5回的第1句话。"));
        hear(sentence + 4, true);
        ui().停止->click();
        closeAsAPersonDoes();
        open();
        QCOMPARE(caret(), sentence);
    }

    // Ctrl+A, Ctrl+V of an excerpt over the book, read: the book's place
    // stays, and the excerpt is not the book at the next start.
    void an_excerpt_over_the_book_gets_no_place_of_the_book()
    {
        open();
        import(bookPath);
        key(Qt::Key_F5);
        hear(chapterStart(4), false);
        ui().停止->click();
        ui().文本->selectAll();
        ui().文本->insertPlainText(novel().mid(chapterStart(2), 60));
        key(Qt::Key_F5);
        hear(20, false);
        ui().停止->click();
        closeAsAPersonDoes();

        open();
        QVERIFY(window->文本内容().startsWith(QStringLiteral("欢迎使用糯鸥语音朗读助手！")));
        import(bookPath);
        QCOMPARE(caret(), chapterStart(4));
    }

    // The book restored from the saved text after a clear is the book
    // again: its place, and Ctrl+F5 goes on from it.
    void a_restored_book_is_the_book_again()
    {
        open();
        import(bookPath);
        key(Qt::Key_F5);
        hear(chapterStart(2), false);
        ui().停止->click();
        ui().按钮6->click();
        QVERIFY(!ui().暂停->isEnabled());
        ui().按钮7->click();
        QCOMPARE(caret(), chapterStart(2));
        QVERIFY(ui().暂停->isEnabled());
        calls.clear();
        key(Qt::CTRL | Qt::Key_F5);
        QCOMPARE(spoken().value(0), novel().mid(chapterStart(2)));
    }

    // The import opens where the last one came from and offers every file;
    // the books read last are one click away in the box's menu and in the
    // import button's own (the menu key, or a right click), newest first,
    // those gone left out.
    void the_import_remembers_its_folder_and_the_books_read()
    {
        const QString other = env->directory().file(u"另一本.txt");
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("第一回 开头\n短短的。\n");
        file.close();
        open();
        QCOMPARE(importMenu(), QStringList{QStringLiteral("还没有打开过书 (off)")});
        import(bookPath);
        QVERIFY(prompts->dialogs.back().folder.isEmpty()); // a first import: the toolkit's choice
        QCOMPARE(prompts->dialogFilters.back().back(), QStringLiteral("所有文件 (*)"));
        key(Qt::Key_F5);
        ui().停止->click();
        import(other);
        QCOMPARE(prompts->dialogs.back().folder, QFileInfo(bookPath).absolutePath());
        key(Qt::Key_F5);
        ui().停止->click();
        QCOMPARE(importMenu(), (QStringList{QStringLiteral("另一本.txt"), QStringLiteral("红楼梦.txt")}));
        closeAsAPersonDoes();
        QVERIFY(QFile::remove(other));

        open();
        QStringList recent;
        withMenu([&](QMenu &menu) {
            for (QAction *action : menu.actions())
                if (action->menu() && action->text() == QStringLiteral("最近打开(&O)"))
                    for (QAction *book : action->menu()->actions())
                        recent << book->text();
            menu.close();
        });
        QCOMPARE(recent, QStringList{QStringLiteral("红楼梦.txt")});
        QCOMPARE(importMenu(), QStringList{QStringLiteral("红楼梦.txt")});
        withMenu([&](QMenu &menu) {
            menu.close();
            for (QAction *action : menu.actions())
                if (action->menu() && action->text() == QStringLiteral("最近打开(&O)"))
                    action->menu()->actions().value(0)->trigger();
        });
        QCOMPARE(window->文本内容(), novel());

        // From the import button's menu, and the click still imports.
        ui().文本->setPlainText(QStringLiteral("别的"));
        withMenuByKey(*ui().按钮1, [](QMenu &menu) {
            menu.close();
            menu.actions().value(0)->trigger();
        });
        QCOMPARE(window->文本内容(), novel());
        const auto dialogs = prompts->dialogs.size();
        ui().按钮1->click();
        QCOMPARE(prompts->dialogs.size(), dialogs + 1);
    }

    // The voice chosen and the window's place and size come back.
    void the_voice_and_the_window_are_remembered()
    {
        open();
        ui().助手->setCurrentIndex(1);
        emit ui().助手->activated(1);
        window->move(120, 90); // by its frame, as a window manager moves it
        window->resize(600, 420);
        const QRect inside = window->geometry();
        QVERIFY(inside.topLeft() != QPoint(0, 0));
        closeAsAPersonDoes();

        open();
        QCOMPARE(ui().助手->currentText(), QStringLiteral("粤语"));
        QCOMPARE(window->geometry(), inside); // not lower by the frame's title bar
        ui().朗读->click();
        QCOMPARE(callsNamed("selectVoice").back().arguments.value(0), QStringLiteral("粤语"));
    }
};

QTEST_MAIN(ComingBackTest)
#include "test_coming_back.moc"
