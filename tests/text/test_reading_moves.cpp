// Moving a reading back or on by a sentence, a paragraph or a chapter: each
// row marks the word heard with ‸ and where the reading goes on with ^ (no
// ^: nowhere to go).
#include "text/reading_moves.h"

#include <QtTest>

using text::Move;

// Registering Move as a metatype lets it be a QTest data column, so addColumn<Move> and
// QFETCH(Move, ...) below can store and fetch it.
Q_DECLARE_METATYPE(text::Move)

namespace {
// The fixture has two chapter headings. The first chapter has a paragraph of two sentences, a
// blank line, and an indented paragraph of two more. The chapter rows look positions up in it by
// their first occurrence.
const QString 书 = QStringLiteral("第一章 开始\n他来了。她走了！\n\n  第三句？第四句。\n第二章 后来\n第五句。\n");
} // namespace

class ReadingMovesTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is one string holding the heard marker ‸ and, unless nowhere to go, the target
    // marker ^. The test strips both markers before moving.
    void goes_to_the_start_of_the_next_or_previous_part_data()
    {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<Move>("move");

        QTest::newRow("next sentence in the line") << QStringLiteral("他‸来了。^她走了！") << Move::NextSentence;
        QTest::newRow("next sentence in the next paragraph, blanks skipped")
            << QStringLiteral("他来了。她‸走了！\n\n  ^第三句？") << Move::NextSentence;
        QTest::newRow("nothing after the last sentence")
            << QStringLiteral("他来了。她‸走了！\n\n") << Move::NextSentence;
        QTest::newRow("previous sentence from the middle of one")
            << QStringLiteral("^他来了。她走‸了！") << Move::PreviousSentence;
        QTest::newRow("previous sentence is the last of the paragraph before")
            << QStringLiteral("他来了。^她走了！\n\n  第‸三句？") << Move::PreviousSentence;
        QTest::newRow("the first sentence starts again")
            << QStringLiteral("  ^他来‸了。她走了！") << Move::PreviousSentence;
        QTest::newRow("heard on a blank line: the paragraph before it counts")
            << QStringLiteral("他来了。^她走了！\n‸\n第三句。") << Move::PreviousSentence;
        // The dot between 3 and 1 does not end a sentence, so the next sentence starts only after
        // 。.
        QTest::newRow("a decimal point ends no sentence")
            << QStringLiteral("圆周率是3.1‸4。^好！") << Move::NextSentence;
        // CR LF breaks count as line breaks, and the blank line between them is passed over.
        QTest::newRow("next paragraph over blank lines")
            << QStringLiteral("他‸来了。她走了！\r\n\r\n^第三句。") << Move::NextParagraph;
        QTest::newRow("previous paragraph")
            << QStringLiteral("他来了。\n^她走了！\n第‸三句。") << Move::PreviousParagraph;
        QTest::newRow("the first paragraph starts again")
            << QStringLiteral("^他来了。她‸走了！\n第三句。") << Move::PreviousParagraph;
        QTest::newRow("nothing after the last paragraph")
            << QStringLiteral("他来了。\n她‸走了！") << Move::NextParagraph;
    }
    void goes_to_the_start_of_the_next_or_previous_part()
    {
        QFETCH(QString, marked);
        QFETCH(Move, move);
        // ‸ is removed first, so heard indexes the text without ‸ but still with ^. Example: in
        // "^他来了。她走‸了！" heard is 7. Removing ^ at 0 leaves heardAt = 6, which is 了 in the clean
        // text.
        const qsizetype heard = marked.indexOf(u'‸');
        marked.remove(heard, 1);
        const qsizetype target = marked.indexOf(u'^');
        if (target >= 0)
            marked.remove(target, 1);
        const qsizetype heardAt = target >= 0 && target < heard ? heard - 1 : heard;
        // findChapters runs on the same clean text, so chapter positions and heardAt share one
        // index space. moveTarget returns an optional position, and an empty one means nowhere to
        // go.
        const auto found = text::moveTarget(marked, text::findChapters(marked), heardAt, move);
        // Rows without ^ expect an empty result. The failure message shows the position it went
        // to, or -1.
        if (target < 0)
            QVERIFY2(!found, qPrintable(QStringLiteral("went to %1").arg(found.value_or(-1))));
        else
            QCOMPARE(found.value_or(-1), target);
    }

    // Chapters: on to the next heading, back to the one before; before the
    // first heading, on goes to it.
    void moves_by_chapter_data()
    {
        // The first occurrence of heardBefore in 书 is the heard position, and targetBefore locates
        // the expected target the same way.
        QTest::addColumn<QString>("heardBefore");
        QTest::addColumn<Move>("move");
        QTest::addColumn<QString>("targetBefore"); // empty: nowhere

        QTest::newRow("on from the first") << QStringLiteral("他来") << Move::NextChapter << QStringLiteral("第二章");
        QTest::newRow("on from the last") << QStringLiteral("第五") << Move::NextChapter << QString();
        QTest::newRow("back from the second")
            << QStringLiteral("第五") << Move::PreviousChapter << QStringLiteral("第一章");
        QTest::newRow("back from the first starts it again")
            << QStringLiteral("第四") << Move::PreviousChapter << QStringLiteral("第一章");
    }
    void moves_by_chapter()
    {
        QFETCH(QString, heardBefore);
        QFETCH(Move, move);
        QFETCH(QString, targetBefore);
        const auto chapters = text::findChapters(书);
        // Exactly two chapters must be found, or the targets named in the rows would not be
        // heading starts.
        QCOMPARE(chapters.size(), std::size_t(2));
        const auto found = text::moveTarget(书, chapters, 书.indexOf(heardBefore), move);
        if (targetBefore.isEmpty())
            QVERIFY(!found);
        else
            QCOMPARE(found.value_or(-1), 书.indexOf(targetBefore));
    }

    // A text without headings is one chapter; an empty text has nowhere to go.
    void edges()
    {
        const QString plain = QStringLiteral("他来了。她走了！");
        // Text without headings counts as one chapter starting at 0, so going back from 5 lands on
        // 0 and going on has nowhere to go.
        QCOMPARE(text::moveTarget(plain, text::findChapters(plain), 5, Move::PreviousChapter).value_or(-1), 0);
        QVERIFY(!text::moveTarget(plain, text::findChapters(plain), 5, Move::NextChapter));
        // Empty text with an empty chapter list gives no target, even for a sentence move at 0.
        QVERIFY(!text::moveTarget(QString(), {}, 0, Move::NextSentence));
        // Past the end: the last word.
        QCOMPARE(text::moveTarget(plain, {}, 999, Move::PreviousSentence).value_or(-1), 0);
    }
};

// The moves are plain string functions, so the tests run without an application object.
QTEST_APPLESS_MAIN(ReadingMovesTest)
#include "test_reading_moves.moc"
