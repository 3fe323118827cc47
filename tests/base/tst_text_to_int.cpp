/*
 * Tests base::textToInt against a table of strings and the qint32 each must give. The rows pin the
 * rules: ASCII blanks and then one sign may lead, reading stops at the first character that is not
 * an ASCII digit, text with no leading number gives 0, and values past the qint32 range clamp to
 * its ends rather than wrap.
 */
#include "base/text_to_int.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

class TestTextToInt : public QObject {
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
};

void TestTextToInt::convert_data()
{
    // The clamp targets: every overflowing row expects exactly one of these.
    constexpr qint32 max = std::numeric_limits<qint32>::max();
    constexpr qint32 min = std::numeric_limits<qint32>::min();

    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("number");

    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("plain") << u"123"_s << 123;
    QTest::newRow("minus") << u"-45"_s << -45;
    QTest::newRow("plus") << u"+7"_s << 7;

    QTest::newRow("trailing letters") << u"12abc"_s << 12;
    QTest::newRow("decimal point") << u"3.9"_s << 3;
    QTest::newRow("negative decimal") << u"-3.9"_s << -3;
    QTest::newRow("second number") << u"12 34"_s << 12;

    QTest::newRow("leading blanks") << u"  42"_s << 42;
    // Five ASCII blank characters all count as leading space, but U+3000 in the ideographic-space
    // row does not, and that row gives 0.
    QTest::newRow("leading tab and newline") << u"\t\n\r\v\f-8"_s << -8;
    // A blank between the sign and the digits ends the number before it starts.
    QTest::newRow("blank after sign") << u"- 3"_s << 0;
    QTest::newRow("ideographic space") << u"\u30003"_s << 0;

    QTest::newRow("letters only") << u"abc"_s << 0;
    QTest::newRow("sign only") << u"-"_s << 0;
    QTest::newRow("two signs") << u"+-3"_s << 0;
    QTest::newRow("full-width digits") << u"１２"_s << 0;

    QTest::newRow("max") << u"2147483647"_s << max;
    QTest::newRow("max + 1") << u"2147483648"_s << max;
    QTest::newRow("min") << u"-2147483648"_s << min;
    QTest::newRow("min - 1") << u"-2147483649"_s << min;
    QTest::newRow("far above") << u"99999999999"_s << max;
    QTest::newRow("far below") << u"-99999999999"_s << min;
    // Thirty digits overflow even 64 bits, yet the expected result is still max, so the conversion
    // must saturate while it reads rather than accumulate and then narrow.
    QTest::newRow("more digits than 64 bits hold") << u"123456789012345678901234567890"_s << max;
    QTest::newRow("more negative digits than 64 bits hold") << u"-123456789012345678901234567890"_s << min;
    // Twenty-four characters, but the value is only 123, so overflow must be judged by the value
    // reached and not by how many digits were read.
    QTest::newRow("leading zeros are not large") << u"000000000000000000000000123"_s << 123;
    // 4294967296 is 2^32, which would become 0 if kept in 32 bits; it must clamp to max, and the
    // trailing "px" is ignored.
    QTest::newRow("large with trailing text") << u"4294967296px"_s << max;
}

void TestTextToInt::convert()
{
    QFETCH(QString, text);
    QFETCH(qint32, number);
    QCOMPARE(base::textToInt(text), number);
}

// The function needs no QCoreApplication, so the test runs without one.
QTEST_APPLESS_MAIN(TestTextToInt)
#include "tst_text_to_int.moc"
