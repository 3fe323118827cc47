#include "base/ansi_codec.h"

#include <QTest>

using namespace Qt::StringLiterals;

static void conversions();

class TestAnsiCodec : public QObject
{
    Q_OBJECT

private slots:
    void encode_data() { conversions(); }
    void encode();
    void decode_data() { conversions(); }
    void decode();
};

// Each row is read both ways: text to bytes and bytes back to text.
static void conversions()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("gbk") << u"朗读"_s << QByteArray("\xC0\xCA\xB6\xC1");
    QTest::newRow("byte list") << u"128,255,0,7"_s << QByteArray("128,255,0,7");
    QTest::newRow("mixed") << u"第1章 Hello"_s << QByteArray("\xB5\xDA" "1" "\xD5\xC2" " Hello");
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

QTEST_APPLESS_MAIN(TestAnsiCodec)
#include "tst_ansi_codec.moc"
