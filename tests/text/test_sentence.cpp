// The sentence around a position: where Chinese, English and mixed sentences
// end, closers and ellipses after the mark, dots inside numbers, blanks
// between sentences, the ends of the paragraph, and that only the text near
// the position counts.
#include "text/sentence.h"

#include <QtTest>

namespace {

// The position of the `nth` occurrence of `needle`, plus `offset`.
qsizetype at(const QString &paragraph, const QString &needle, qsizetype offset = 0, int nth = 1)
{
    // from starts at -1 so the first search begins at 0, and each later search starts one past the
    // previous hit. With nth = 2 the second occurrence is found.
    qsizetype from = -1;
    for (int i = 0; i < nth; ++i)
        from = paragraph.indexOf(needle, from + 1);
    // A missing needle stops the whole run at once rather than letting a row test the wrong
    // position.
    if (from < 0)
        qFatal("no %s in the fixture", qPrintable(needle));
    return from + offset;
}

// Renders a half-open range and the text it covers, for failure messages.
QString shown(const QString &paragraph, text::SentenceRange range)
{
    return QStringLiteral("[%1, %2) \"%3\"")
        .arg(range.begin)
        .arg(range.end)
        .arg(paragraph.mid(range.begin, range.end - range.begin));
}

} // namespace

class SentenceTest : public QObject {
    Q_OBJECT

private slots:
    // Each expected sentence must occur exactly once in its paragraph (checked below), so its
    // range can be derived from indexOf.
    void sentence_around_a_position_data()
    {
        QTest::addColumn<QString>("paragraph");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<QString>("sentence"); // found once in the paragraph

        const QString zh = QStringLiteral("今天天气很好。我们去公园吧！你去吗？");
        QTest::newRow("zh first") << zh << qsizetype(0) << "今天天气很好。";
        // A position on the closing mark still belongs to the sentence that mark ends, while the
        // next character starts the following one.
        QTest::newRow("zh on the mark") << zh << at(zh, "。") << "今天天气很好。";
        QTest::newRow("zh right after the mark") << zh << at(zh, "我") << "我们去公园吧！";
        QTest::newRow("zh on ！") << zh << at(zh, "！") << "我们去公园吧！";
        QTest::newRow("zh last char") << zh << zh.size() - 1 << "你去吗？";
        // Positions at the end, far past it, or negative are clamped: the end and beyond give the
        // last sentence, and -5 gives the first.
        QTest::newRow("zh at the end") << zh << zh.size() << "你去吗？";
        QTest::newRow("zh past the end") << zh << zh.size() + 100 << "你去吗？";
        QTest::newRow("negative") << zh << qsizetype(-5) << "今天天气很好。";

        // Both the full-width ； and the ASCII ; end a sentence. The blank after ; is not part of
        // either sentence, and the unmarked tail is a sentence of its own.
        const QString semicolons = QStringLiteral("前一半；后一半; 末尾");
        QTest::newRow("；") << semicolons << qsizetype(1) << "前一半；";
        QTest::newRow(";") << semicolons << at(semicolons, "后") << "后一半;";
        QTest::newRow("no mark at the end") << semicolons << at(semicolons, "末") << "末尾";

        // Closing quotes and brackets right after a mark stay in the sentence. The colon ends
        // nothing.
        const QString quoted = QStringLiteral("他说：“走吧。”她点头。「好！」他答。《完。》后记");
        QTest::newRow("closing quote is kept") << quoted << qsizetype(0) << "他说：“走吧。”";
        QTest::newRow("on the closing quote") << quoted << at(quoted, "”") << "他说：“走吧。”";
        QTest::newRow("after the closing quote") << quoted << at(quoted, "她") << "她点头。";
        QTest::newRow("corner brackets") << quoted << at(quoted, "好") << "「好！」";
        QTest::newRow("title marks") << quoted << at(quoted, "完") << "《完。》";
        QTest::newRow("after title marks") << quoted << at(quoted, "后") << "后记";

        const QString nested = QStringLiteral("（他说：“行。”）然后走了。");
        QTest::newRow("several closers") << nested << at(nested, "）") << "（他说：“行。”）";
        // Closers with no mark before them end nothing, so the whole line is one sentence.
        const QString unmarked = QStringLiteral("他说）然后“走”了。");
        QTest::newRow("closers without a mark end nothing") << unmarked << qsizetype(0) << "他说）然后“走”了。";

        const QString ellipses = QStringLiteral("他想……算了。等等…好吧？！真的。");
        // Offset 1 lands on the second … of ……, which still gives the same sentence because runs
        // of marks form one end.
        QTest::newRow("…… is one mark") << ellipses << at(ellipses, "…", 1) << "他想……";
        QTest::newRow("after ……") << ellipses << at(ellipses, "算") << "算了。";
        QTest::newRow("single …") << ellipses << at(ellipses, "等") << "等等…";
        QTest::newRow("？！ is one mark") << ellipses << at(ellipses, "！") << "好吧？！";
        QTest::newRow("after ？！") << ellipses << at(ellipses, "真") << "真的。";

        // In English a dot followed by a blank ends the sentence. At offset 1 the blank after the
        // first dot already belongs to the next sentence.
        const QString en = QStringLiteral("Hello world. This is a test! Is it? Yes.");
        QTest::newRow("en first") << en << qsizetype(3) << "Hello world.";
        QTest::newRow("en on the dot") << en << at(en, ".") << "Hello world.";
        QTest::newRow("en blank after the dot") << en << at(en, ".", 1) << "This is a test!";
        QTest::newRow("en middle") << en << at(en, "test") << "This is a test!";
        QTest::newRow("en question") << en << at(en, "Is") << "Is it?";
        QTest::newRow("en ends on a dot") << en << en.size() << "Yes.";

        // Dots between digits or between letters end nothing. The third dot of "..." (offset 2)
        // still belongs to the sentence it ends.
        const QString numbers = QStringLiteral("Pi is 3.14 today. Version 1.0.2 ships... Not www.example.com though.");
        QTest::newRow("dot inside a number") << numbers << at(numbers, "14") << "Pi is 3.14 today.";
        QTest::newRow("on the dot inside a number") << numbers << at(numbers, ".") << "Pi is 3.14 today.";
        QTest::newRow("version number") << numbers << at(numbers, "2") << "Version 1.0.2 ships...";
        QTest::newRow("... ends") << numbers << at(numbers, "...", 2) << "Version 1.0.2 ships...";
        QTest::newRow("dots inside a name") << numbers << at(numbers, "example") << "Not www.example.com though.";

        // A dot followed by a closing quote and a blank ends after the quote. In the extra row the
        // quote is followed by a letter, so the sentence runs on to "c.".
        const QString enQuotes = QStringLiteral("He said \"stop.\" Then 'go.' (He went.) End");
        QTest::newRow("en dot, quote, blank") << enQuotes << qsizetype(0) << "He said \"stop.\"";
        QTest::newRow("en single quotes") << enQuotes << at(enQuotes, "Then") << "Then 'go.'";
        QTest::newRow("en parenthesis") << enQuotes << at(enQuotes, "went") << "(He went.)";
        QTest::newRow("en dot, quote, letter") << QStringLiteral("a.\"b c. d") << qsizetype(0) << "a.\"b c.";

        // In mixed text the dot in 6.5 ends nothing, the dot after Chinese before a blank ends,
        // and ！ ends English text too.
        const QString mixed = QStringLiteral("我用Qt 6.5写程序. It works！好的 ok");
        QTest::newRow("mixed number") << mixed << at(mixed, "6") << "我用Qt 6.5写程序.";
        QTest::newRow("mixed en after zh") << mixed << at(mixed, "It") << "It works！";
        QTest::newRow("mixed tail") << mixed << at(mixed, "ok") << "好的 ok";
        // A dot followed directly by a Chinese character ends nothing, so the sentence runs to 。.
        QTest::newRow("dot before Chinese ends nothing")
            << QStringLiteral("完了.然后。") << qsizetype(0) << "完了.然后。";

        // Leading and trailing blanks are excluded from ranges. The blank right after the first 。
        // gives the sentence after it, and trailing blanks or the end give the last sentence.
        const QString blanks = QStringLiteral("  前面有空格。  后面也有。   ");
        QTest::newRow("leading blanks of the paragraph") << blanks << qsizetype(0) << "前面有空格。";
        QTest::newRow("blanks between") << blanks << at(blanks, "。", 1) << "后面也有。";
        QTest::newRow("trailing blanks") << blanks << blanks.size() - 2 << "后面也有。";
        QTest::newRow("at the end after blanks") << blanks << blanks.size() << "后面也有。";
        // The ideographic space U+3000 and the tab count as blanks like the ASCII space.
        const QString ideographic = QStringLiteral("第一句。\u3000\u3000第二句\t");
        QTest::newRow("ideographic spaces") << ideographic << at(ideographic, "\u3000") << "第二句";
        QTest::newRow("tab at the end") << ideographic << ideographic.size() << "第二句";
        QTest::newRow("one sentence") << QStringLiteral(" 没有标点的段落 ") << qsizetype(3) << "没有标点的段落";
    }
    void sentence_around_a_position()
    {
        QFETCH(QString, paragraph);
        QFETCH(qsizetype, position);
        QFETCH(QString, sentence);
        const qsizetype begin = paragraph.indexOf(sentence);
        // If the sentence occurred twice, indexOf and lastIndexOf would differ, and the expected
        // range would be ambiguous.
        QVERIFY2(begin >= 0 && paragraph.lastIndexOf(sentence) == begin, "the sentence is not once in the fixture");
        // Ranges are half-open: end is one past the last character.
        const text::SentenceRange expected{begin, begin + sentence.size()};
        const text::SentenceRange found = text::sentenceAround(paragraph, position);
        QVERIFY2(found == expected,
                 qPrintable(
                     QStringLiteral("found %1, expected %2").arg(shown(paragraph, found), shown(paragraph, expected))));
    }

    void no_sentence_in_an_empty_or_blank_paragraph_data()
    {
        QTest::addColumn<QString>("paragraph");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("  \t ");
        QTest::newRow("ideographic space") << QStringLiteral("\u3000");
    }
    void no_sentence_in_an_empty_or_blank_paragraph()
    {
        QFETCH(QString, paragraph);
        // Every position, including -1, the end and 9 (beyond all three paragraphs), must give the
        // default empty range.
        for (qsizetype position : {qsizetype(-1), qsizetype(0), paragraph.size() / 2, paragraph.size(), qsizetype(9)})
            QCOMPARE(text::sentenceAround(paragraph, position), text::SentenceRange{});
    }

    // Every character of a sentence gives that sentence, and blanks give the
    // one after them: the highlight never flickers inside a sentence, and
    // the ranges follow one another without overlapping.
    void sentences_cover_the_paragraph_data()
    {
        QTest::addColumn<QStringList>("sentences");
        QTest::newRow("zh") << QStringList{QStringLiteral("“你好。”"), QStringLiteral("他说……"),
                                           QStringLiteral("真的吗？！"), QStringLiteral("是的")};
        QTest::newRow("en") << QStringList{QStringLiteral("It costs 3.50 now."), QStringLiteral("Really?!"),
                                           QStringLiteral("(Yes.)"), QStringLiteral("Well...")};
        QTest::newRow("single characters")
            << QStringList{QStringLiteral("。"), QStringLiteral("!"), QStringLiteral("a."), QStringLiteral("b")};
    }
    void sentences_cover_the_paragraph()
    {
        QFETCH(QStringList, sentences);
        // With one space between sentences, each sentence starts one past the previous end.
        const QString paragraph = sentences.join(u' ');
        qsizetype begin = 0;
        for (const QString &sentence : sentences) {
            const text::SentenceRange expected{begin, begin + sentence.size()};
            // The blank before each sentence except the first must give that sentence. Example:
            // "“你好。”" is [0, 5), so p runs 5 to 9 for "他说……" at [6, 10).
            const qsizetype blankBefore = begin == 0 ? 0 : begin - 1;
            for (qsizetype p = blankBefore; p < expected.end; ++p)
                QVERIFY2(
                    text::sentenceAround(paragraph, p) == expected,
                    qPrintable(
                        QStringLiteral("at %1: %2").arg(p).arg(shown(paragraph, text::sentenceAround(paragraph, p)))));
            // Skips the joining space to reach the next sentence's start.
            begin = expected.end + 1;
        }
    }

    // Sentences far from the position do not change the answer, and a run
    // without any mark is cut kSentenceReach characters from the position,
    // never read to its ends.
    void only_the_text_near_the_position_counts()
    {
        const QString sentence = QStringLiteral("这一句在中间。");
        // The filler holds only ， and no full stop, and is repeated into a very long run on both
        // sides of the sentence.
        const QString filler = QStringLiteral("很长的一段话，没有句号").repeated(100'000);
        const QString book = filler + u'。' + sentence + filler;
        const qsizetype begin = filler.size() + 1;
        // A position two characters into the middle sentence gives exactly its range, despite the
        // huge unmarked runs around it.
        QCOMPARE(text::sentenceAround(book, begin + 2), (text::SentenceRange{begin, begin + sentence.size()}));

        const qsizetype middle = filler.size() / 2;
        const text::SentenceRange cut = text::sentenceAround(book, middle);
        // In the middle of an unmarked run the range is cut kSentenceReach characters to each side
        // of the position, not read to the run's ends.
        QCOMPARE(cut.begin, middle - text::kSentenceReach);
        QCOMPARE(cut.end, middle + text::kSentenceReach);

        // Near the start the begin is clamped at 0 while the end is still cut at position plus
        // kSentenceReach, here kSentenceReach + 5.
        QCOMPARE(text::sentenceAround(book, 5), (text::SentenceRange{0, text::kSentenceReach + 5}));
        // At the very end the range's end is the text's end.
        QCOMPARE(text::sentenceAround(book, book.size()).end, book.size());
    }
};

QTEST_GUILESS_MAIN(SentenceTest)
#include "test_sentence.moc"
