// Numbers, dates, times, money, units and signs as a Mandarin speaker says
// them, decided by their shape and the words around them; each syllable
// said for one leads back to the written form.
#include "mandarin/front_end.h"
#include "mandarin/numbers.h"

#include <QTest>

#include <algorithm>

namespace {

// One table row: the text as written and what it should become, both kept as UTF-8 literals and
// turned into QString only when the row is added.
struct Case {
    const char *written;
    const char *said;
};

// Names each row "kind: written", for example "count: 12岁", so a failing row shows its group and
// its input. The values are streamed as written, then said, so the calling _data slot must declare
// its two columns in that order first.
void addRows(const char *kind, std::initializer_list<Case> cases)
{
    // The same written text may appear in two groups, as "2kg" does; the kind prefix keeps the two
    // row names apart.
    for (const Case &c : cases)
        QTest::addRow("%s: %s", kind, c.written) << QString::fromUtf8(c.written) << QString::fromUtf8(c.said);
}

} // namespace

// Three checks: the text rewritten into Chinese number words, that rewriting read out as pinyin,
// and each spoken syllable led back to its place in the text.
class MandarinNumbersTest : public QObject {
    Q_OBJECT

private slots:
    // What the text becomes before it is read as Chinese.
    void saysTheWrittenForm_data()
    {
        // Column order matters, because addRows streams written before said.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("said");
        addRows("count",
                {
                    {"共1234人", "共一千二百三十四人"},
                    {"约10000人", "约一万人"},
                    {"101个", "一百零一个"},
                    {"1010元", "一千零一十元"},
                    {"100000000", "一亿"},
                    {"100000001", "一亿零一"},
                    {"10001", "一万零一"},
                    {"12岁", "十二岁"},
                    {"20岁", "二十岁"},
                    {"110", "一百一十"},
                    {"0", "零"},
                    {"人口1,234,567人", "人口一百二十三万四千五百六十七人"},
                    {"20多岁", "二十多岁"},
                    {"3万多", "三万多"},
                    {"1.5亿", "一点五亿"},
                    {"1998元", "一千九百九十八元"},
                    {"1998个", "一千九百九十八个"},
                });
        // The same digit 2 becomes 两 or 二 depending on its neighbours: 2个 gives 两个, but 2楼 gives
        // 二楼 and 22个 gives 二十二个.
        addRows("两 and 二",
                {
                    {"2个", "两个"},
                    {"2kg", "两千克"},
                    {"2万", "两万"},
                    {"2000", "两千"},
                    {"20000", "两万"},
                    {"12000", "一万两千"},
                    {"2点", "两点"},
                    {"2年", "两年"},
                    {"第2", "第二"},
                    {"12", "十二"},
                    {"2楼", "二楼"},
                    {"2月", "二月"},
                    {"22个", "二十二个"},
                    {"200", "二百"},
                });
        addRows("decimal and share",
                {
                    {"3.5元", "三点五元"},
                    {"100.01", "一百点零一"},
                    {"0.5", "零点五"},
                    {"增长了10%", "增长了百分之十"},
                    {"0.5%", "百分之零点五"},
                    {"5‰", "千分之五"},
                    {"约1/3的人", "约三分之一的人"},
                    {"3/4", "四分之三"},
                    {"－12％", "负百分之十二"},
                });
        addRows("range",
                {
                    {"20%～30%", "百分之二十到百分之三十"},
                    {"20~30%", "百分之二十到百分之三十"},
                    {"1990-2000年", "一九九零到二零零零年"},
                    {"3-5天", "三到五天"},
                    {"-5～5℃", "零下五到五摄氏度"},
                    {"¥100-200", "一百到二百元"},
                });
        // "2026-13-40" has month 13 and day 40, so it is not taken as a date and is read digit by
        // digit instead.
        addRows("year and date",
                {
                    {"1998年", "一九九八年"},
                    {"2024年", "二零二四年"},
                    {"1990年代", "一九九零年代"},
                    {"2026-12-13", "二零二六年十二月十三日"},
                    {"2026/12/13", "二零二六年十二月十三日"},
                    {"2026.1.5", "二零二六年一月五日"},
                    {"2026年12月13日", "二零二六年十二月十三日"},
                    {"12月13日", "十二月十三日"},
                    {"2026-13-40", "二零二六幺三四零"},
                });
        // One colon shape, two readings: 2:15 is a time (两点十五分), while 3:2 after 比分是 or on its own
        // is a score (三比二).
        addRows("time and score",
                {
                    {"12:30", "十二点三十分"},
                    {"10:05:30", "十点零五分三十秒"},
                    {"8:00出发", "八点出发"},
                    {"2:15", "两点十五分"},
                    {"晚上8点", "晚上八点"},
                    {"下午3:30比赛开始", "下午三点三十分比赛开始"},
                    {"比分是3:2", "比分是三比二"},
                    {"以2:1战胜对手", "以二比一战胜对手"},
                    {"比例为1：10", "比例为一比十"},
                    {"3:2", "三比二"},
                });
        // Long digit strings, phone and room numbers are read digit by digit, sometimes with 1 as
        // 幺 (拨打110) and sometimes as 一 (1234567890123), while 电话费100元 is still read as an amount.
        addRows("digit by digit",
                {
                    {"13800138000", "幺三八零零幺三八零零零"},
                    {"电话010-12345678", "电话零幺零幺二三四五六七八"},
                    {"400-800-1234", "四零零八零零幺二三四"},
                    {"拨打110", "拨打幺幺零"},
                    {"房间号是302", "房间号是三零二"},
                    {"在1201室", "在幺二零幺室"},
                    {"007", "零零七"},
                    {"1234567890123", "一二三四五六七八九零一二三"},
                    {"192.168.1.1", "一九二点一六八点一点一"},
                    {"电话费100元", "电话费一百元"},
                });
        addRows("money, temperature, unit",
                {
                    {"¥100", "一百元"},
                    {"￥2", "两元"},
                    {"$5", "五美元"},
                    {"€3.5", "三点五欧元"},
                    {"-5℃", "零下五摄氏度"},
                    {"气温-3度", "气温零下三度"},
                    {"36.5°C", "三十六点五摄氏度"},
                    {"2kg", "两千克"},
                    {"500g", "五百克"},
                    {"5km", "五公里"},
                    {"100m", "一百米"},
                    {"30cm", "三十厘米"},
                    {"2mm", "两毫米"},
                    {"50km/h", "五十公里每小时"},
                    {"1.5L", "一点五升"},
                    {"250mL", "二百五十毫升"},
                    {"零下-5", "零下负五"},
                });
        addRows("formula",
                {
                    {"3+5=8", "三加五等于八"},
                    {"6×7=42", "六乘七等于四十二"},
                    {"8÷2=4", "八除以二等于四"},
                    {"5-3=2", "五减三等于二"},
                    {"2+2", "二加二"},
                });
        addRows("ordinal",
                {
                    {"第1234章", "第一千二百三十四章"},
                    {"第1名", "第一名"},
                    {"No.1", "第一"},
                    {"No. 3", "第三"},
                });
        // Digits joined to Latin letters stay as written, but "iPhone 15" has a space, so its 15
        // is read as 十五.
        addRows("as it stands",
                {
                    {"MP3播放器", "MP3播放器"},
                    {"Win10系统", "Win10系统"},
                    {"3D电影", "3D电影"},
                    {"5G网络", "5G网络"},
                    {"Hello, world 42.", "Hello, world 42."},
                    {"iPhone 15发布", "iPhone 十五发布"},
                    {"CCTV新闻", "CCTV新闻"},
                    {"好，走。", "好，走。"},
                    {"共3.", "共三."},
                });
    }
    void saysTheWrittenForm()
    {
        QFETCH(QString, written);
        QFETCH(QString, said);
        // Only the said text of sayNumbers' result is checked here; how it maps back to the source
        // is checked in mapsEverySyllableBack.
        QCOMPARE(mandarin::sayNumbers(written).said, said);
    }

    // The words then read as any Chinese: 两 as liang3, 幺 as yao1, 一 of a
    // number keeping its own tone, two third tones as everywhere.
    void handsThePinyinToEspeak_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("said");
        addRows("pinyin",
                {
                    {"2个", "liang3 ge4"},
                    {"第2", "di4 er4"},
                    {"1998年", "yi1 jiu2 jiu3 ba1 nian2"},
                    {"1998元", "yi4 qian1 jiu2 bai2 jiu3 shi2 ba1 yuan2"},
                    {"拨打110", "bo1 da3 yao1 yao1 ling2"},
                    {"-5℃", "ling2 xia4 wu3 she4 shi4 du4"},
                    {"增长了10%", "zeng1 zhang3 le5 bai3 fen1 zhi1 shi2"},
                    {"MP3", "MP3"},
                });
    }
    void handsThePinyinToEspeak()
    {
        QFETCH(QString, written);
        QFETCH(QString, said);
        // A fresh front end for each row, so no row depends on one read before it.
        mandarin::MandarinFrontEnd frontEnd;
        // spoken is pinyin with tone digits. In 1998元 the 一 before 千 comes out as yi4, while in
        // 1998年, read digit by digit, it stays yi1.
        QCOMPARE(frontEnd.read(written).spoken, said);
    }

    // Every character of the text is led back to: a syllable of a form to
    // the whole form, the rest to itself, in order and nothing left out.
    void mapsEverySyllableBack_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("said");
        // Each expected value is the source slice of every piece, joined with '|'. "2024年" appears
        // five times because 二零二四年 has five syllables; MP3 passes through as a single piece.
        addRows("map",
                {
                    {"在2024年，", "在|2024年|2024年|2024年|2024年|2024年|，"},
                    {"约1/3的人", "约|1/3|1/3|1/3|1/3|的|人"},
                    {"MP3和5G", "MP3|和|5G"},
                    {"共3.5元", "共|3.5|3.5|3.5|元"},
                    {"𠀀12:30", "𠀀|12:30|12:30|12:30|12:30|12:30|12:30"},
                });
    }
    void mapsEverySyllableBack()
    {
        QFETCH(QString, written);
        QFETCH(QString, said);
        mandarin::MandarinFrontEnd frontEnd;
        const mandarin::MandarinReading reading = frontEnd.read(written);
        QStringList sources;
        // The end of the source covered by the pieces so far.
        qsizetype reached = 0;
        for (const mandarin::SpokenPiece &p : reading.pieces) {
            // Each piece starts no later than the covered end and ends no earlier: no gaps.
            // Overlap is allowed, so the syllables of one form can share the same span.
            QVERIFY(p.source <= reached && p.source + p.sourceLength >= reached);
            reached = p.source + p.sourceLength;
            sources << written.mid(p.source, p.sourceLength);
            // Every spoken position must map back. Passed-through text maps unit by unit (spoken 3
            // of a piece at spoken 1 and source 5 gives 7), while each syllable of a spoken form
            // maps to the form's start.
            for (qsizetype at = p.spoken; at < p.spoken + p.spokenLength; ++at)
                QCOMPARE(reading.sourcePosition(at), p.passedThrough ? p.source + at - p.spoken : p.source);
        }
        // The pieces must cover the whole text, including its last character.
        QCOMPARE(reached, written.size());
        QCOMPARE(sources.join(u'|'), said);
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(MandarinNumbersTest)
#include "tst_mandarin_numbers.moc"
