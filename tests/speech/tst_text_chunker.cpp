// How texts are cut into the pieces handed to the synthesiser.
#include "text_chunker/text_chunker.h"

#include <QTest>

using speech::TextChunker;
using speech::TextPiece;

namespace {

// Calls next() until atEnd() turns true, so each test sees every piece the chunker yields for one
// text, in order.
std::vector<TextPiece> cutAll(const QString &text, int minLength, int maxLength)
{
    TextChunker chunker(text, minLength, maxLength);
    std::vector<TextPiece> pieces;
    while (!chunker.atEnd())
        pieces.push_back(chunker.next());
    return pieces;
}

} // namespace

class TextChunkerTest : public QObject {
    Q_OBJECT

private slots:
    void cuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("pieces"); // '|' between pieces, '~' after one that goes on mid-sentence
        QTest::newRow("chinese sentences")
            << QStringLiteral("你好。世界！再见？") << 1 << 100 << QStringLiteral("你好。|世界！|再见？");
        // Each "好。" is 2 characters, below the shortest of 3, so two are joined into one
        // 4-character piece.
        QTest::newRow("short ones merge")
            << QStringLiteral("好。好。好。好。") << 3 << 100 << QStringLiteral("好。好。|好。好。");
        // The full stop between digits does not end a sentence, so "3.14" stays inside the first
        // piece.
        QTest::newRow("decimal point goes on")
            << QStringLiteral("Pi is 3.14 today. Yes.") << 1 << 100 << QStringLiteral("Pi is 3.14 today.| Yes.");
        QTest::newRow("closing quote stays")
            << QStringLiteral("他说：“好。”然后走了。") << 1 << 100 << QStringLiteral("他说：“好。”|然后走了。");
        // With at most 6 characters, "他说：“好。" already fills a piece, so its closing quote opens
        // the next one, and the five trailing marks form a piece of their own.
        QTest::newRow("closing marks only up to the longest")
            << QStringLiteral("他说：“好。”然后走了。」』）》】") << 1 << 6
            << QStringLiteral("他说：“好。|”然后走了。|」』）》】");
        QTest::newRow("line ends") << QStringLiteral("第一行\n第二行") << 1 << 100 << QStringLiteral("第一行\n|第二行");
        // No sentence end fits in 6 characters, so the cut falls after the last blank that fits,
        // and each such piece is marked as going on.
        QTest::newRow("blank space when too long")
            << QStringLiteral("aaaa bbbb cccc") << 1 << 6 << QStringLiteral("aaaa ~|bbbb ~|cccc");
        QTest::newRow("comma when too long")
            << QStringLiteral("一二，三四五六，七") << 1 << 5 << QStringLiteral("一二，~|三四五六，~|七");
        // With no blank or comma to cut at, pieces are exactly 3 long; "gh" ends the text without
        // a sentence end, so it is marked too.
        QTest::newRow("hard cut") << QStringLiteral("abcdefgh") << 1 << 3 << QStringLiteral("abc~|def~|gh");
        // Each emoji is two UTF-16 units, so "a" plus the first one would need 3; a cut after 2
        // would split the pair, so "a" stands alone.
        QTest::newRow("pair kept whole") << QStringLiteral("a😀😀") << 1 << 2 << QStringLiteral("a~|😀~|😀");
        QTest::newRow("empty") << QString() << 1 << 10 << QString();
    }
    void cuts()
    {
        QFETCH(QString, text);
        QFETCH(int, minLength);
        QFETCH(int, maxLength);
        QFETCH(QString, pieces);
        QStringList got;
        // begin and end are offsets into text, end exclusive; "~" marks a piece whose sentenceEnd
        // is false.
        for (const TextPiece &p : cutAll(text, minLength, maxLength))
            got << text.mid(p.begin, p.end - p.begin) + (p.sentenceEnd ? QString() : QStringLiteral("~"));
        QCOMPARE(got.join(u'|'), pieces);
    }

    // Whatever the text, the pieces follow each other without gap or
    // overlap, none is empty, and none is longer than the longest allowed.
    void piecesCoverText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        QString book;
        for (int i = 0; i < 500; ++i)
            book += QStringLiteral("第%1章，今天天气很好。Hello, world! 3.14 ").arg(i);
        QTest::newRow("book") << book << 300;
        QTest::newRow("one long run") << QString(5000, u'字') << 300;
        // A limit of 7 is odd while each emoji is 2 units, so a plain cut at the limit would land
        // inside a pair.
        QTest::newRow("emoji run") << QStringLiteral("😀").repeated(1000) << 7;
        QTest::newRow("quotes only") << QStringLiteral("。”").repeated(100) << 4;
        // One sentence end followed by 1000 closing marks, far past 7, so attaching them has to
        // stop at the limit.
        QTest::newRow("a run of closing marks") << QStringLiteral("好。") + QStringLiteral("”").repeated(1000) << 7;
    }
    void piecesCoverText()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        qsizetype at = 0;
        for (const TextPiece &p : cutAll(text, 1, maxLength)) {
            // Each piece starts where the last one ended, and the first one starts at 0.
            QCOMPARE(p.begin, at);
            QVERIFY(p.end > p.begin);
            QVERIFY(p.end - p.begin <= maxLength);
            // A high surrogate as the last unit would mean a pair split between two pieces.
            QVERIFY(!text.at(p.end - 1).isHighSurrogate());
            at = p.end;
        }
        // The last piece ends at the text's end, so nothing is left out.
        QCOMPARE(at, text.size());
    }
};

QTEST_GUILESS_MAIN(TextChunkerTest)
#include "tst_text_chunker.moc"
