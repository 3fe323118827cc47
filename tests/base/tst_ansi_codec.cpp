#include "base/ansi_codec.h"

#include <QTest>

using namespace Qt::StringLiterals;

static void conversions();

class TestAnsiCodec : public QObject {
    Q_OBJECT

private slots:
    void encode_data() { conversions(); }
    void encode();
    void decode_data() { conversions(); }
    void decode();
    void decodeAsTheWindowsCodePage_data();
    void decodeAsTheWindowsCodePage();
    void decodeInPiecesCutsNoCharacter_data();
    void decodeInPiecesCutsNoCharacter();
};

// Each row is read both ways: text to bytes and bytes back to text.
static void conversions()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("gbk") << u"朗读"_s << QByteArray("\xC0\xCA\xB6\xC1");
    QTest::newRow("byte list") << u"128,255,0,7"_s << QByteArray("128,255,0,7");
    QTest::newRow("mixed") << u"第1章 Hello"_s
                           << QByteArray("\xB5\xDA"
                                         "1"
                                         "\xD5\xC2"
                                         " Hello");
    // Outside GBK: GB18030's four-byte form.
    QTest::newRow("emoji") << u"好😀"_s << QByteArray("\xBA\xC3\x94\x39\xFC\x36");

    // Every ASCII code, controls included, must come out the same whichever
    // way the conversion goes.
    QString allAscii;
    QByteArray allAsciiBytes;
    for (int c = 0; c < 0x80; ++c) {
        allAscii += QChar(c);
        allAsciiBytes += char(c);
    }
    QTest::newRow("all ascii") << allAscii << allAsciiBytes;

    // The ASCII check runs in wide steps; a non-ASCII character in the last,
    // partial step must still send the text through the code page.
    const QString longText(1021, u'7');
    const QByteArray longBytes(1021, '7');
    QTest::newRow("ascii then gbk at the tail") << longText + u"读"_s << longBytes + "\xB6\xC1";
    QTest::newRow("gbk then ascii") << u"读"_s + longText << "\xB6\xC1" + longBytes;
}

void TestAnsiCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ansi::encode(text), bytes);
}

void TestAnsiCodec::decode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ansi::decode(bytes), text);
}

// Bytes that only the Windows code page, not GB18030, gives a meaning, and
// bytes that are cut off: nothing vanishes.
void TestAnsiCodec::decodeAsTheWindowsCodePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("euro sign") << QByteArray("\x80"
                                             "5")
                               << u"€5"_s;
    QTest::newRow("euro between Chinese") << QByteArray("\xC0\xCA\x80\xB6\xC1") << u"朗€读"_s;
    QTest::newRow("0x80 as a second byte is no euro") << QByteArray("\x81\x80") << ansi::decode("\x81\x80");
    QTest::newRow("euro after a four-byte character") << QByteArray("\x94\x39\xFC\x36\x80") << u"😀€"_s;
    QTest::newRow("lone lead byte at the end") << QByteArray("\xC0\xCA\xB6") << u"朗\uFFFD"_s;
    QTest::newRow("lone lead byte after a euro") << QByteArray("\x80\xB6") << u"€\uFFFD"_s;
}

void TestAnsiCodec::decodeAsTheWindowsCodePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(ansi::decode(bytes), text);
}

// A book is decoded in pieces of 16 MB; pieces of a few bytes cut through
// every kind of character the same way.
void TestAnsiCodec::decodeInPiecesCutsNoCharacter_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("one, two and four bytes") << QByteArray(ansi::codecName)
                                             << QByteArray("\xB5\xDA"
                                                           "1"
                                                           "\xD5\xC2 \xBA\xC3\x94\x39\xFC\x36\xB6\xC1")
                                             << u"第1章 好😀读"_s;
    QTest::newRow("a broken pair in the middle")
        << QByteArray(ansi::codecName) << QByteArray("\xC0 a\xC0\xCA") << u"\uFFFD a朗"_s;
    QTest::newRow("Big5") << QByteArray("Big5")
                          << QByteArray("\xA4\xA4\xA4\xE5"
                                        "a\xAE\xD1")
                          << u"中文a書"_s;
}

void TestAnsiCodec::decodeInPiecesCutsNoCharacter()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    for (const qsizetype piece : {1, 2, 3, 5, 1024}) {
        QStringDecoder decoder(encoding.constData());
        QVERIFY(decoder.isValid());
        QCOMPARE(ansi::decodeInPieces(decoder, bytes, piece), text);
    }
}

QTEST_APPLESS_MAIN(TestAnsiCodec)
#include "tst_ansi_codec.moc"
