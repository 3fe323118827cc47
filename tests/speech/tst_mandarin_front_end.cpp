// What the Mandarin voices are given to say: each character's reading from
// its word, the tone changes of 一, 不 and two third tones, and everything
// that is not Chinese as it stands, with every piece traced back to the text.
#include "mandarin/front_end.h"
#include "speech/espeak/espeak_synthesizer.h"
#include "support/pipe_release.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Case {
    const char *text;
    const char *pinyin;
};

// Polyphones in words and sentences, as a Mandarin listener expects them
// (the neutral tone written 5, third tones before a third tone already 2).
const Case kPolyphones[] = {
    {"银行", "yin2 hang2"},
    {"行走", "xing2 zou3"},
    {"行长", "hang2 zhang3"},
    {"银行行长", "yin2 hang2 hang2 zhang3"},
    {"一行字", "yi4 hang2 zi4"},
    {"重要", "zhong4 yao4"},
    {"重复", "chong2 fu4"},
    {"重新", "chong2 xin1"},
    {"很重", "hen3 zhong4"},
    {"重庆", "chong2 qing4"},
    {"长大", "zhang3 da4"},
    {"长短", "chang2 duan3"},
    {"很长", "hen3 chang2"},
    {"校长", "xiao4 zhang3"},
    {"还是", "hai2 shi4"},
    {"还钱", "huan2 qian2"},
    {"还书", "huan2 shu1"},
    {"了解", "liao2 jie3"},
    {"好了", "hao3 le5"},
    {"走了", "zou3 le5"},
    {"的确", "di2 que4"},
    {"目的", "mu4 di4"},
    {"我的书", "wo3 de5 shu1"},
    {"音乐", "yin1 yue4"},
    {"快乐", "kuai4 le4"},
    {"音乐会", "yin1 yue4 hui4"},
    {"睡觉", "shui4 jiao4"},
    {"觉得", "jue2 de5"},
    {"地方", "di4 fang5"},
    {"便宜", "pian2 yi5"},
    {"方便", "fang1 bian4"},
    {"教书", "jiao1 shu1"},
    {"教育", "jiao4 yu4"},
    {"教室", "jiao4 shi4"},
    {"我们", "wo3 men5"},
    {"他们", "ta1 men5"},
    {"桌子", "zhuo1 zi5"},
    {"孩子", "hai2 zi5"},
    {"一样", "yi2 yang4"},
    {"一个", "yi2 ge4"},
    {"一天", "yi4 tian1"},
    {"一年", "yi4 nian2"},
    {"一起", "yi4 qi3"},
    {"一次", "yi2 ci4"},
    {"第一", "di4 yi1"},
    {"一月", "yi1 yue4"},
    {"十一", "shi2 yi1"},
    {"看一看", "kan4 yi5 kan4"},
    {"统一", "tong3 yi1"},
    {"一只猫", "yi4 zhi1 mao1"},
    {"不对", "bu2 dui4"},
    {"不好", "bu4 hao3"},
    {"不是", "bu2 shi4"},
    {"不要", "bu2 yao4"},
    {"不来", "bu4 lai2"},
    {"不吃", "bu4 chi1"},
    {"好不好", "hao3 bu5 hao3"},
    {"对不起", "dui4 bu5 qi3"},
    {"差不多", "cha4 bu5 duo1"},
    {"你好", "ni2 hao3"},
    {"很好", "hen2 hao3"},
    {"可以", "ke2 yi3"},
    {"水果", "shui2 guo3"},
    {"老虎", "lao2 hu3"},
    {"展览", "zhan2 lan3"},
    {"处理", "chu2 li3"},
    {"好处", "hao3 chu4"},
    {"处长", "chu4 zhang3"},
    {"得到", "de2 dao4"},
    {"说得对", "shuo1 de5 dui4"},
    {"跑得很快", "pao3 de5 hen3 kuai4"},
    {"我得走了", "wo3 dei3 zou3 le5"},
    {"着急", "zhao2 ji2"},
    {"看着", "kan4 zhe5"},
    {"睡着了", "shui4 zhao2 le5"},
    {"朝代", "chao2 dai4"},
    {"中间", "zhong1 jian1"},
    {"中奖", "zhong4 jiang3"},
    {"好奇", "hao4 qi2"},
    {"爱好", "ai4 hao4"},
    {"数学", "shu4 xue2"},
    {"数一数", "shu3 yi5 shu3"},
    {"为了", "wei4 le5"},
    {"因为", "yin1 wei4"},
    {"成为", "cheng2 wei2"},
    {"大夫", "dai4 fu5"},
    {"大家", "da4 jia1"},
    {"和平", "he2 ping2"},
    {"暖和", "nuan3 huo5"},
    {"参加", "can1 jia1"},
    {"人参", "ren2 shen1"},
    {"出差", "chu1 chai1"},
    {"差别", "cha1 bie2"},
    {"调查", "diao4 cha2"},
    {"空调", "kong1 tiao2"},
    {"只有", "zhi2 you3"},
    {"相信", "xiang1 xin4"},
    {"照相", "zhao4 xiang4"},
    {"少年", "shao4 nian2"},
    {"多少", "duo1 shao5"},
    {"干净", "gan1 jing4"},
    {"干部", "gan4 bu4"},
    {"什么", "shen2 me5"},
    {"怎么", "zen3 me5"},
    {"东西", "dong1 xi5"},
    {"发现", "fa1 xian4"},
    {"头发", "tou2 fa5"},
    {"应该", "ying1 gai1"},
    {"答应", "da1 ying5"},
    {"传说", "chuan2 shuo1"},
    {"自传", "zi4 zhuan4"},
    {"会计", "kuai4 ji4"},
    {"开会", "kai1 hui4"},
    {"角色", "jue2 se4"},
    {"三角", "san1 jiao3"},
    {"快乐的孩子", "kuai4 le4 de5 hai2 zi5"},
    {"我们去银行取钱了", "wo3 men5 qu4 yin2 hang2 qu3 qian2 le5"},
    {"他长得很高", "ta1 zhang3 de5 hen3 gao1"},
    {"这件衣服很便宜", "zhe4 jian4 yi1 fu5 hen3 pian2 yi5"},
    {"我觉得他说得对", "wo3 jue2 de5 ta1 shuo1 de5 dui4"},
    {"他还没还钱", "ta1 hai2 mei2 huan2 qian2"},
    {"她在银行工作", "ta1 zai4 yin2 hang2 gong1 zuo4"},
    {"一个人走路", "yi2 ge4 ren2 zou3 lu4"},
    {"我不知道", "wo3 bu4 zhi1 dao4"},
    {"你好吗", "ni2 hao3 ma5"},
    {"长江很长", "chang2 jiang1 hen3 chang2"},
    {"音乐让人快乐", "yin1 yue4 rang4 ren2 kuai4 le4"},
    // The sentence decides.
    {"借的书要按时还回去", "jie4 de5 shu1 yao4 an4 shi2 huan2 hui2 qu4"},
    {"请你数一下", "qing2 ni2 shu3 yi2 xia4"},
    {"老师教我们唱歌", "lao3 shi1 jiao1 wo3 men5 chang4 ge1"},
    {"我请了三天假", "wo2 qing3 le5 san1 tian1 jia4"},
    {"他去理发了", "ta1 qu4 li3 fa4 le5"},
    {"请把声音调低一点", "qing2 ba3 sheng1 yin1 tiao2 di1 yi4 dian3"},
    {"他在厨房里和面", "ta1 zai4 chu2 fang2 li3 huo2 mian4"},
    {"他给我倒了一杯水", "ta1 gei2 wo3 dao4 le5 yi4 bei1 shui3"},
    {"他慢慢地走", "ta1 man4 man4 de5 zou3"},
    {"你得去看医生", "ni2 dei3 qu4 kan4 yi1 sheng1"},
    {"他认真地写作业", "ta1 ren4 zhen1 de5 xie3 zuo4 ye4"},
    {"火着了", "huo3 zhao2 le5"},
    {"我们处得很好", "wo3 men5 chu3 de5 hen2 hao3"},
    {"你数一数", "ni2 shu3 yi5 shu3"},
    {"小朋友会数到一百了", "xiao3 peng2 you3 hui4 shu3 dao4 yi4 bai3 le5"},
    {"这个包我背不动", "zhe4 ge5 bao1 wo3 bei1 bu2 dong4"},
    {"她背起书包就走", "ta1 bei1 qi3 shu1 bao1 jiu4 zou3"},
    // The words beside decide, and where they do not.
    {"那行吧", "na4 xing2 ba5"},
    {"第三行", "di4 san1 hang2"},
    {"两只猫", "liang3 zhi1 mao1"},
    {"他只喝水", "ta1 zhi3 he1 shui3"},
    {"船只很多", "chuan2 zhi1 hen3 duo1"},
    {"我们得走", "wo3 men5 dei2 zou3"},
    {"他得了奖", "ta1 de2 le5 jiang3"},
    {"书要按时还", "shu1 yao4 an4 shi2 huan2"},
    {"他还在睡", "ta1 hai2 zai4 shui4"},
    {"他教孩子游泳", "ta1 jiao1 hai2 zi5 you2 yong3"},
    {"突然地震了", "tu1 ran2 di4 zhen4 le5"},
    {"随着了解的加深", "sui2 zhe5 liao2 jie3 de5 jia1 shen1"},
    {"这个数太大了", "zhe4 ge5 shu4 tai4 da4 le5"},
    {"今天来的人数不多", "jin1 tian1 lai2 de5 ren2 shu4 bu4 duo1"},
    {"爷爷背着手", "ye2 ye5 bei4 zhe5 shou3"},
    {"这首诗背起来很容易", "zhe4 shou3 shi1 bei4 qi3 lai2 hen3 rong2 yi4"},
    {"河面结了冰", "he2 mian4 jie2 le5 bing1"},
};

// Readings that rules decide, not guesses: every one must come out so. The
// tone changes of 一 and 不 (before a fourth or a neutral tone, between a
// word said twice, as a number), of two third tones in a row, and words of
// four characters, which the dictionary only finds when it remembers its
// longest word.
const Case kRules[] = {
    {"一天", "yi4 tian1"},
    {"一下", "yi2 xia4"},
    {"试一吧", "shi4 yi2 ba5"},
    {"想一想", "xiang3 yi5 xiang3"},
    {"第一", "di4 yi1"},
    {"不是", "bu2 shi4"},
    {"不好", "bu4 hao3"},
    {"好不好", "hao3 bu5 hao3"},
    {"你好", "ni2 hao3"},
    {"展览馆", "zhan2 lan2 guan3"},
    {"一模一样", "yi4 mu2 yi2 yang4"},
    {"阿弥陀佛", "e1 mi2 tuo2 fo2"},
    {"成吉思汗", "cheng2 ji2 si1 han2"},
};

// The cases `frontEnd` reads otherwise than they say, each with what it said.
template <std::size_t N>
QStringList misread(mandarin::MandarinFrontEnd &frontEnd, const Case (&cases)[N])
{
    QStringList wrong;
    for (const Case &c : cases) {
        const QString spoken = frontEnd.read(QString::fromUtf8(c.text)).spoken;
        if (spoken != QLatin1String(c.pinyin))
            wrong << QStringLiteral("%1: %2, not %3").arg(QString::fromUtf8(c.text), spoken, c.pinyin);
    }
    return wrong;
}

// Everything standard error receives while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        m_file = std::tmpfile();
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture() { release(); }
    QString text()
    {
        release();
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            bytes.append(buffer, qsizetype(n));
        return QString::fromLocal8Bit(bytes);
    }

private:
    void release()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    int m_saved = -1;
    std::FILE *m_file = nullptr;
};

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class MandarinFrontEndTest : public QObject {
    Q_OBJECT

private slots:
    void readsPolyphonesInTheirWords()
    {
        QVERIFY(mandarin::MandarinFrontEnd::builtIn().hasWords());
        mandarin::MandarinFrontEnd frontEnd;
        const int total = int(std::size(kPolyphones));
        QVERIFY(total >= 100);
        const QStringList wrong = misread(frontEnd, kPolyphones);
        const double right = double(total - wrong.size()) / total;
        qInfo("%d of %d read right (%.1f %%)", total - int(wrong.size()), total, 100 * right);
        for (const QString &w : wrong)
            qInfo("  %s", qPrintable(w));
        QVERIFY2(right >= 0.97, qPrintable(wrong.join(u'\n')));
    }

    void readsByRuleWithoutFail()
    {
        mandarin::MandarinFrontEnd frontEnd;
        const QStringList wrong = misread(frontEnd, kRules);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Latin words, digits, punctuation and line breaks pass as they are,
    // apart from syllables; every piece leads back to its characters.
    void passesTheRestThroughAndMapsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("mixed") << QStringLiteral("我用Windows和Linux读《红楼梦》第3回")
                               << QStringLiteral("wo3 yong4 Windows he2 Linux du2《hong2 lou2 meng4》di4 san1 hui2");
        QTest::newRow("lines and pauses") << QStringLiteral("第一章\n他说：“你好。”\r\nOK!")
                                          << QStringLiteral("di4 yi1 zhang1\nta1 shuo1：“ni2 hao3。”\r\nOK!");
        QTest::newRow("no Chinese") << QStringLiteral("Hello, world 42.") << QStringLiteral("Hello, world 42.");
        QTest::newRow("outside the BMP") << QStringLiteral("𠀀好a") << QStringLiteral("𠀀 hao3 a");
        QTest::newRow("empty") << QString() << QString();
    }

    void passesTheRestThroughAndMapsBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        mandarin::MandarinFrontEnd frontEnd;
        const mandarin::MandarinReading reading = frontEnd.read(text);
        QCOMPARE(reading.spoken, spoken);

        qsizetype covered = 0, lastSpoken = -1;
        for (const mandarin::SpokenPiece &p : reading.pieces) {
            QVERIFY(p.spoken > lastSpoken);
            lastSpoken = p.spoken;
            QCOMPARE(p.source, covered); // no character left out or read twice
            covered += p.sourceLength;
            const QString said = reading.spoken.mid(p.spoken, p.spokenLength);
            const QString source = text.mid(p.source, p.sourceLength);
            if (p.passedThrough) {
                QCOMPARE(said, source);
            } else {
                QVERIFY2(mandarin::MandarinDictionary::isReading(said), qPrintable(said));
                QCOMPARE(mandarin::characterCount(source), 1);
            }
            for (qsizetype at = p.spoken; at < p.spoken + p.spokenLength; ++at) {
                const qsizetype back = reading.sourcePosition(at);
                QVERIFY(back >= p.source && back < p.source + p.sourceLength);
            }
        }
        QCOMPARE(covered, text.size());
        QCOMPARE(reading.sourcePosition(reading.spoken.size()), text.size());
    }

    // The user's file wins over the dictionary, is read again when it
    // changes, and a line it cannot read is named once and skipped.
    void takesTheUsersCorrections()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pronunciation.txt"));
        writeFile(path,
                  QByteArrayLiteral("\xef\xbb\xbf# mine\n"
                                    "银行 yin2 xing2\n"
                                    "坏行\n"
                                    "乐 yao4\n"
                                    "两字 liang3\n"
                                    "音乐 yin1 yue9\n"
                                    "朝阳 zhao1 yang2\r\n"
                                    "长江后浪推前浪 zhang3 jiang1 hou4 lang4 tui1 qian2 lang4\n"
                                    "长大 zhang3 da4\n"));
        mandarin::MandarinFrontEnd frontEnd(path);
        StderrCapture errors;
        QCOMPARE(frontEnd.read(u"银行").spoken, QStringLiteral("yin2 xing2"));
        QCOMPARE(frontEnd.read(u"朝阳").spoken, QStringLiteral("zhao1 yang2"));
        QCOMPARE(frontEnd.read(u"乐").spoken, QStringLiteral("yao4"));
        QCOMPARE(frontEnd.read(u"音乐").spoken, QStringLiteral("yin1 yue4")); // its bad line left the dictionary's
        QCOMPARE(frontEnd.read(u"行走").spoken, QStringLiteral("xing2 zou3"));
        // A word longer than any before it counts, also when shorter ones
        // follow; the tables alone read it chang2.
        QCOMPARE(frontEnd.read(u"长江后浪推前浪").spoken.section(u' ', 0, 0), QStringLiteral("zhang3"));
        const QString named = errors.text();
        for (const char *line : {"第 3 行", "第 5 行", "第 6 行"})
            QCOMPARE(named.count(QString::fromUtf8(line)), 1);
        QCOMPARE(named.count(u'\n'), 3);

        // Over the model and the words beside a character too.
        const QString poured = QStringLiteral("他给我倒了一杯水，我说谢谢你");
        QCOMPARE(mandarin::MandarinFrontEnd().read(poured).spoken.section(u' ', 3, 3), QStringLiteral("dao4"));
        writeFile(path, QByteArrayLiteral("倒 dao3\n"));
        QCOMPARE(frontEnd.read(poured).spoken.section(u' ', 3, 3), QStringLiteral("dao3"));

        writeFile(path, QByteArrayLiteral("银行 yin2 hang2\n行走 hang2 zou3\n"));
        QCOMPARE(frontEnd.read(u"行走").spoken, QStringLiteral("hang2 zou3"));
        QCOMPARE(frontEnd.read(u"乐").spoken, QStringLiteral("le4"));
        QVERIFY(QFile::remove(path));
        QCOMPARE(frontEnd.read(u"行走").spoken, QStringLiteral("xing2 zou3"));
    }

    // What stands in the file's place is not waited on nor read without
    // end: speech goes on with the tables, and the file is named once.
    void refusesWhatIsNoFileOrTooLarge_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a named pipe") << "pipe" << QStringLiteral("不是普通文件");
        QTest::newRow("a link to /dev/zero") << "/dev/zero" << QStringLiteral("不是普通文件");
        QTest::newRow("a link to /dev/urandom") << "/dev/urandom" << QStringLiteral("不是普通文件");
        QTest::newRow("good lines past the limit") << "large" << QStringLiteral("文件太大");
    }
    void refusesWhatIsNoFileOrTooLarge()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pronunciation.txt"));
        if (kind == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "large") {
            const QByteArray line = "银行 yin2 xing2\n";
            writeFile(path, line.repeated(mandarin::MandarinFrontEnd::kMaxCorrectionsBytes / line.size() + 1));
        } else {
            QVERIFY(QFile::link(kind, path));
        }
        mandarin::MandarinFrontEnd frontEnd(path);
        StderrCapture errors;
        QString first, second;
        QVERIFY2(support::finishesWithoutAWriter(path,
                                                 [&] {
                                                     first = frontEnd.read(u"银行").spoken;
                                                     second = frontEnd.read(u"银行").spoken;
                                                 }),
                 "speech waited for a writer");
        QCOMPARE(first, QStringLiteral("yin2 hang2"));
        QCOMPARE(second, first);
        const QString named = errors.text();
        QCOMPARE(named.count(QStringLiteral("pronunciation.txt")), 1);
        QVERIFY2(named.contains(reason), qPrintable(named));
    }

    // The pinyin reaches espeak-ng: a Mandarin voice's phonemes for the
    // characters are those of the pinyin written out.
    void handsThePinyinToEspeak()
    {
        speech::EspeakSynthesizer synth;
        QString error;
        QVERIFY2(synth.initialize(&error), qPrintable(error));
        const auto voices = synth.voices();
        const auto mandarin = std::find_if(voices.begin(), voices.end(),
                                           [](const speech::Voice &v) { return v.name == QStringLiteral("普通话"); });
        QVERIFY(mandarin != voices.end());
        QVERIFY(synth.selectVoice(*mandarin));
        for (const char *word : {"银行", "音乐", "睡觉", "便宜", "重复", "教书"}) {
            const QString text = QString::fromUtf8(word);
            const Case *c = std::find_if(std::begin(kPolyphones), std::end(kPolyphones),
                                         [&](const Case &k) { return text == QString::fromUtf8(k.text); });
            const QString heard = synth.phonemes(text);
            QCOMPARE(heard, synth.phonemes(QString::fromLatin1(c->pinyin)));
            // Pinyin itself passes through: a reading typed in the
            // pronunciation dialog is played as the word it corrects.
            QCOMPARE(synth.spokenText(QString::fromLatin1(c->pinyin)), QString::fromLatin1(c->pinyin));
            QVERIFY2(!heard.contains(u'('), qPrintable(heard)); // read as Mandarin, not spelled as English
        }
        // Numbers and signs are heard as the Chinese written out, not as
        // English "percent" or "slash".
        const std::pair<const char *, const char *> forms[] = {
            {"增长了10%", "增长了百分之十"},
            {"约1/3的人", "约三分之一的人"},
            {"3.5元", "三点五元"},
            {"12:30", "十二点三十分"},
            {"¥100", "一百元"},
            {"3+5=8", "三加五等于八"},
        };
        for (const auto &[written, words] : forms) {
            const QString heard = synth.phonemes(QString::fromUtf8(written));
            QCOMPARE(heard, synth.phonemes(QString::fromUtf8(words)));
            QVERIFY2(!heard.contains(u'('), qPrintable(heard));
        }
        // Every Mandarin voice, the variants too, is given pinyin; the
        // Cantonese voices and the other languages the text as it is.
        const QString text = QStringLiteral("银行 OK");
        int mandarinVoices = 0;
        for (const speech::Voice &voice : voices) {
            QVERIFY(synth.selectVoice(voice));
            const bool pinyin = voice.name.startsWith(QStringLiteral("普通话"));
            mandarinVoices += pinyin;
            QCOMPARE(synth.spokenText(text), pinyin ? QStringLiteral("yin2 hang2 OK") : text);
        }
        QVERIFY(mandarinVoices > 1);
        QVERIFY(synth.selectVoice(*mandarin));

        // 银行's second syllable is hang, not xing.
        QVERIFY(synth.phonemes(QStringLiteral("银行")).contains(QStringLiteral("X'a")));
        QVERIFY(!synth.phonemes(QStringLiteral("银行")).contains(QStringLiteral("S;'iN")));
    }
};

QTEST_GUILESS_MAIN(MandarinFrontEndTest)
#include "tst_mandarin_front_end.moc"
