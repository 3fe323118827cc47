// The book in the box known again from its text: the status line names the
// place by the chapter it is in, else by how far into the text it is. With
// a file of reading positions of the test's own.
#include "app/book_in_box.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

class BookInBoxTest : public QObject {
    Q_OBJECT

private slots:
    void a_known_book_says_where_it_was_read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("place");
        QTest::addColumn<QString>("status");
        const QString novel = QStringLiteral("红楼梦\n第一回 甄士隐\n一句。\n第二章\n两句。\n");
        QTest::newRow("in a chapter with a title")
            << novel << novel.indexOf(u"一句") << QStringLiteral("上次读到第一回……，按 F5 继续");
        QTest::newRow("in a chapter without one")
            << novel << novel.indexOf(u"两句") << QStringLiteral("上次读到第二章，按 F5 继续");
        QTest::newRow("before the first heading")
            << novel << qsizetype(0) << QStringLiteral("上次读到红楼梦，按 F5 继续");
        QTest::newRow("before any words") << QString(10, u'\n') + QStringLiteral("没有章节的文字啊。。") << qsizetype(5)
                                          << QStringLiteral("上次读到全书的 25%，按 F5 继续");
    }
    void a_known_book_says_where_it_was_read()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, place);
        QFETCH(QString, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("书.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        QPlainTextEdit box;
        QLabel statusLine;
        app::BookInBox::Hooks hooks;
        hooks.placeChanged = [] {};
        app::BookInBox book(box, statusLine, dir.filePath(QStringLiteral("reading-positions.ini")), hooks);

        box.setPlainText(text);
        book.opened(path);
        book.readingPlace().readingStarted(false);
        book.readingPlace().reached(place);
        book.remember();
        book.forget();
        box.setPlainText(text);
        book.recogniseRestored();
        QCOMPARE(statusLine.text(), status);
        QCOMPARE(box.textCursor().position(), place);
    }

    // A book's own table lists its chapters while the box holds its text
    // unedited and no rule was chosen; then the rule finds the headings.
    void a_book_s_own_table_holds_while_it_fits_the_box()
    {
        QTemporaryDir dir;
        const QString text = QStringLiteral("扉页\n第一章 甲\n正文。\n第二章 乙\n正文。");
        const QString path = dir.filePath(QStringLiteral("书.epub"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("epub bytes");
        file.close();
        QPlainTextEdit box;
        QLabel statusLine;
        app::BookInBox::Hooks hooks;
        hooks.placeChanged = [] {};
        app::BookInBox book(box, statusLine, dir.filePath(QStringLiteral("reading-positions.ini")), hooks);
        const std::vector<text::Chapter> own{{text.indexOf(u"正文"), QStringLiteral("开篇")},
                                             {text.indexOf(u"第二章"), QStringLiteral("后来")}};
        const auto titles = [](const std::vector<text::Chapter> &chapters) {
            QStringList found;
            for (const auto &chapter : chapters)
                found << chapter.title;
            return found;
        };

        box.setPlainText(text);
        book.setOwnContents(own);
        book.opened(path);
        QCOMPARE(titles(book.chapters(text)), QStringList({"开篇", "后来"}));
        QCOMPARE(book.audioChapters(text).front().position, 0); // the title page is heard with the first
        book.setChapterRule({text::ChapterRule::Kind::ChapterOnly, {}});
        QCOMPARE(titles(book.chapters(text)), QStringList({"扉页", "第一章 甲", "第二章 乙"}));
        book.setChapterRule({});
        QCOMPARE(titles(book.chapters(text)), QStringList({"开篇", "后来"}));
        box.insertPlainText(QStringLiteral("改"));
        QCOMPARE(titles(book.chapters(box.toPlainText())).value(1), QStringLiteral("第一章 甲"));
    }
};

QTEST_MAIN(BookInBoxTest)
#include "test_book_in_box.moc"
