// The saved text's byte list: the documented examples, line breaks, values
// edited by hand, and any text coming back byte for byte.
#include "base/ansi_codec.h"
#include "text/byte_list.h"

#include <QRandomGenerator>
#include <QtTest>

// Each slot whose name ends in _data fills a table of rows, and the slot of the same name without
// it runs once per row; QFETCH reads a column by the name and type given to addColumn, so the two
// must match.
class ByteListTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a text and the exact list it must encode to. The list must also decode back
    // to the same text. For example, "ab" gives 97 and 98 joined by one comma, with no comma at
    // either end.
    void encodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("one byte, no comma") << "a" << QByteArray("97");
        QTest::newRow("ab") << "ab" << QByteArray("97,98");
        // Two characters give four numbers: the text is encoded to a double-byte code page before
        // its bytes are listed.
        QTest::newRow("GBK") << "朗读" << QByteArray("192,202,182,193");
        // The box holds "\n" and the list stores 13,10 for it, and 13,10 decodes back to "\n", so
        // the row goes both ways.
        QTest::newRow("the box's line break is stored as CR LF") << "a\nb" << QByteArray("97,13,10,98");
        QTest::newRow("empty lines") << "\n\na\n" << QByteArray("13,10,13,10,97,13,10");
        QTest::newRow("every digit count") << "\t2" << QByteArray("9,50");
        // A zero character must not cut the text short: the bytes after it are listed and decoded
        // too.
        QTest::newRow("U+0000 and what follows it")
            << QStringLiteral("a%1b\n").arg(QChar(0)) << QByteArray("97,0,98,13,10");
    }
    void encodes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, list);
        // The second compare turns every row into a round trip: the list must decode to exactly
        // the text that made it.
        QCOMPARE(text::文本到数字串(text), list);
        QCOMPARE(text::数字串到文本(list), text);
    }

    // Line breaks in forms the box never holds.
    void line_breaks_of_other_forms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("restored");
        // "\r\n" and "\n" give the same list, so the restored text has "\n" where the input had
        // "\r\n". That is why this table has a third column.
        QTest::newRow("CR LF is stored once") << "a\r\nb" << QByteArray("97,13,10,98") << "a\nb";
        QTest::newRow("a lone CR is a line break") << "a\rb\r" << QByteArray("97,13,10,98,13,10") << "a\nb\n";
        // "\r\r\n" is a lone CR followed by a CR LF pair, so it makes two breaks, each stored as
        // 13,10.
        QTest::newRow("CR before CR LF") << "a\r\r\nb" << QByteArray("97,13,10,13,10,98") << "a\n\nb";
        // Only CR then LF makes one break; reversed, as LF then CR, they are two.
        QTest::newRow("LF before CR") << "a\n\rb" << QByteArray("97,13,10,13,10,98") << "a\n\nb";
        QTest::newRow("beside GBK") << "第\n行" << QByteArray("181,218,13,10,208,208") << "第\n行";
    }
    void line_breaks_of_other_forms()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, list);
        QFETCH(QString, restored);
        QCOMPARE(text::文本到数字串(text), list);
        QCOMPARE(text::数字串到文本(list), restored);
    }

    // Lists edited by hand, or stored with 10 alone as earlier versions did.
    void every_stored_line_break_comes_back_as_lf_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("text");
        // Only the decoding is checked here, because encoding these texts gives 13,10 rather than
        // the row's list.
        QTest::newRow("10 alone") << QByteArray("97,10,98") << "a\nb";
        QTest::newRow("13 alone") << QByteArray("97,13,98") << "a\nb";
        QTest::newRow("13 at the end") << QByteArray("97,13") << "a\n";
        QTest::newRow("13,13,10 is two") << QByteArray("97,13,13,10,98") << "a\n\nb";
        QTest::newRow("10,13 is two") << QByteArray("97,10,13,98") << "a\n\nb";
    }
    void every_stored_line_break_comes_back_as_lf()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, text);
        QCOMPARE(text::数字串到文本(list), text);
    }

    void high_bytes_are_never_negative()
    {
        // Bytes above 127 are negative as char; the list must show 128 and 255, not -128 and -1.
        QCOMPARE(text::字节集到数字串(QByteArray("\x80\xff\x01", 3)), QByteArray("128,255,1"));
    }

    void decodes_hand_edited_values_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArray>("bytes");
        // 300 - 256 = 44, the byte of a comma, so the decoded bytes are a single ",".
        QTest::newRow("300 wraps to 44") << QByteArray("300") << QByteArray(",");
        // Negative values wrap up by 256: -56 + 256 = 200, which is 0xc8.
        QTest::newRow("-56 is 200") << QByteArray("-56") << QByteArray("\xc8");
        QTest::newRow("3.9 truncates to 3") << QByteArray("97,3.9") << QByteArray("a\x03");
        // -3.9 truncates toward zero to -3, and -3 + 256 = 253, which is 0xfd.
        QTest::newRow("-3.9 truncates to -3") << QByteArray("-3.9") << QByteArray("\xfd");
        // 10^20 is a multiple of 256, so 10^20 - 1 is one less than a multiple and its low byte is
        // 255.
        QTest::newRow("huge number keeps its low byte") << QByteArray("99999999999999999999") << QByteArray("\xff");
        // 256 wraps to a zero byte in the middle; the explicit size 3 keeps that zero in the
        // expected bytes.
        QTest::newRow("256 is a zero byte") << QByteArray("97,256,98") << QByteArray("a\0b", 3);
        QTest::newRow("a zero is a byte like any other") << QByteArray("0,97,0,0,98,0") << QByteArray("\0a\0\0b\0", 6);
        // Decoding stops at the first piece that is not a number and keeps the bytes before it.
        // The rows down to the lone dot all show this.
        QTest::newRow("letters end the text") << QByteArray("97,x,98") << QByteArray("a");
        QTest::newRow("empty piece ends the text") << QByteArray("97,,98") << QByteArray("a");
        QTest::newRow("trailing comma") << QByteArray("97,98,") << QByteArray("ab");
        // A blank before the digits makes " 98" a piece that is not a number.
        QTest::newRow("blank inside a piece") << QByteArray("97, 98") << QByteArray("a");
        QTest::newRow("a lone dot") << QByteArray("97,.") << QByteArray("a");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void decodes_hand_edited_values()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, bytes);
        QCOMPARE(text::数字串到字节集(list), bytes);
    }

    // 200 rounds of 1 to 1999 random bytes; bounded excludes its upper end.
    void random_texts_round_trip_byte_for_byte()
    {
        auto *random = QRandomGenerator::global();
        for (int round = 0; round < 200; ++round) {
            QByteArray bytes(int(random->bounded(1, 2000)), Qt::Uninitialized);
            for (char &b : bytes)
                b = char(random->bounded(0, 256));
            const QByteArray list = text::字节集到数字串(bytes);
            // The list holds only digits and commas: no minus sign and no blanks, whatever the
            // bytes.
            QVERIFY(std::all_of(list.begin(), list.end(), [](char c) { return c == ',' || (c >= '0' && c <= '9'); }));
            // n bytes give n - 1 commas, so a single byte has no comma and the list never ends
            // with one.
            QCOMPARE(list.count(','), bytes.size() - 1);
            // These byte-level calls must keep 13 and 10 as they are, unlike the text calls above.
            QCOMPARE(text::数字串到字节集(list), bytes);
        }
    }

    // A book's list is written a piece at a time; the pieces must join into
    // exactly the list of the whole, wherever a piece ends.
    void a_list_in_pieces_is_the_whole_list_data()
    {
        QTest::addColumn<QString>("text");
        // With piece - 1 'a's first, the next two code units land at indexes 65535 and 65536, on
        // either side of a 64 * 1024 boundary.
        const qsizetype piece = 64 * 1024;
        QTest::newRow("CR LF across a piece's end") << QString(piece - 1, u'a') + QStringLiteral("\r\nb");
        // The emoji's two UTF-16 units fall on either side of the same boundary.
        QTest::newRow("surrogate pair across a piece's end") << QString(piece - 1, u'a') + QStringLiteral("😀b");
        // Each repeat is 8 units, so the text is 240,000 units long, enough for several pieces.
        QTest::newRow("GBK across pieces") << QStringLiteral("第一章 夜色。\n").repeated(30'000);
        QTest::newRow("empty") << QString();
    }
    void a_list_in_pieces_is_the_whole_list()
    {
        QFETCH(QString, text);
        QByteArray joined;
        int pieces = 0;
        // The callback adds each piece to joined, counts it and returns true; 写出数字串 must then
        // report success.
        QVERIFY(text::写出数字串(text, [&](QByteArrayView list) {
            joined += list;
            ++pieces;
            return true;
        }));
        // The expected list is built separately: encode the whole text, fold CR LF to LF, then
        // turn each LF into CR LF. So "\r\n" is stored once.
        QCOMPARE(joined,
                 text::字节集到数字串(QByteArray(ansi::encode(text)).replace("\r\n", "\n").replace('\n', "\r\n")));
        QCOMPARE(text::数字串到文本(joined), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // At most one piece per 32 * 1024 units, plus one. For 240,000 units that is 7 + 1 = 8,
        // and the empty text allows one.
        QVERIFY(pieces <= text.size() / (32 * 1024) + 1);
    }

    void texts_outside_gbk_round_trip()
    {
        // An astral-plane emoji, a CJK extension character and a line break must all come back
        // unchanged.
        const QString text = QStringLiteral("表情😀与㐀字\n第二行");
        QCOMPARE(text::数字串到文本(text::文本到数字串(text)), text);
    }
};

QTEST_GUILESS_MAIN(ByteListTest)
#include "test_byte_list.moc"
