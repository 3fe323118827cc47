// How espeak-ng's voices become the program's voice list, and the speed
// scale they are spoken at.
#include "speech/espeak/rate_scale.h"
#include "speech/espeak/voice_catalogue.h"

#include <espeak-ng/speak_lib.h>

#include <QTest>

#include <cmath>

using speech::EspeakVoiceEntry;

namespace {

const std::vector<EspeakVoiceEntry> kVoices = {
    {QStringLiteral("Chinese_(Mandarin,_latin_as_English)"), QStringLiteral("sit/cmn"), QStringLiteral("cmn")},
    {QStringLiteral("English_(Great_Britain)"), QStringLiteral("gmw/en"), QStringLiteral("en")},
    {QStringLiteral("chinese-mb-cn1"), QStringLiteral("mb/mb-cn1"), QStringLiteral("zh")},
    {QStringLiteral("Chinese_(Cantonese,_latin_as_Jyutping)"), QStringLiteral("sit/yue-Latn-jyutping"), QStringLiteral("yue")},
    {QStringLiteral("Afrikaans"), QStringLiteral("gmw/af"), QStringLiteral("af")},
    {QStringLiteral("Chinese_(Mandarin,_latin_as_Pinyin)"), QStringLiteral("sit/cmn-Latn-pinyin"), QStringLiteral("cmn-latn-pinyin")},
    {QStringLiteral("Twin"), QStringLiteral("x/b"), QStringLiteral("b")},
    {QStringLiteral("Chinese_(Cantonese)"), QStringLiteral("sit/yue"), QStringLiteral("yue")},
    {QStringLiteral("Twin"), QStringLiteral("x/a"), QStringLiteral("a")},
};
const std::vector<EspeakVoiceEntry> kVariants = {
    {QStringLiteral("female2"), QStringLiteral("!v/f2"), QStringLiteral("variant")},
    {QStringLiteral("Alex"), QStringLiteral("!v/Alex"), QStringLiteral("variant")},
    {QStringLiteral("male1"), QStringLiteral("!v/m1"), QStringLiteral("variant")},
    {QStringLiteral("female1"), QStringLiteral("!v/f1"), QStringLiteral("variant")},
};

} // namespace

class VoiceCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void catalogue_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<bool>("mbrola");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("espeakNames");
        const QStringList chinese = {QStringLiteral("普通话"), QStringLiteral("普通话 男声1"), QStringLiteral("普通话 女声1"),
                                     QStringLiteral("普通话 女声2"), QStringLiteral("粤语"), QStringLiteral("粤语（拉丁字母按粤拼读）")};
        const QStringList chineseFiles = {QStringLiteral("sit/cmn-Latn-pinyin"), QStringLiteral("sit/cmn-Latn-pinyin+m1"),
                                          QStringLiteral("sit/cmn-Latn-pinyin+f1"), QStringLiteral("sit/cmn-Latn-pinyin+f2"),
                                          QStringLiteral("sit/yue"), QStringLiteral("sit/yue-Latn-jyutping")};
        const QStringList others = {QStringLiteral("Afrikaans"), QStringLiteral("English (Great Britain)"), QStringLiteral("Twin"),
                                    QStringLiteral("Twin (x/b)")};
        const QStringList otherFiles = {QStringLiteral("gmw/af"), QStringLiteral("gmw/en"), QStringLiteral("x/a"), QStringLiteral("x/b")};
        QTest::newRow("as listed") << false << false << chinese + others << chineseFiles + otherFiles;
        QTest::newRow("listed backwards") << true << false << chinese + others << chineseFiles + otherFiles;
        QTest::newRow("with mbrola")
            << false << true
            << chinese + QStringList{others[0], QStringLiteral("chinese-mb-cn1"), others[1], others[2], others[3]}
            << chineseFiles + QStringList{otherFiles[0], QStringLiteral("mb/mb-cn1"), otherFiles[1], otherFiles[2], otherFiles[3]};
    }
    void catalogue()
    {
        QFETCH(bool, reversed);
        QFETCH(bool, mbrola);
        QFETCH(QStringList, names);
        QFETCH(QStringList, espeakNames);
        auto voices = kVoices;
        auto variants = kVariants;
        if (reversed) {
            std::reverse(voices.begin(), voices.end());
            std::reverse(variants.begin(), variants.end());
        }
        QStringList gotNames, gotFiles;
        for (const auto &v : speech::buildVoiceCatalogue(voices, variants, [&](const QString &) { return mbrola; })) {
            gotNames << v.name;
            gotFiles << QString::fromUtf8(v.id);
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotFiles, espeakNames);
    }

    void rate_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("wordsPerMinute");
        QTest::newRow("normal") << 0 << espeakRATE_NORMAL;
        QTest::newRow("fastest") << 8 << 421;
        QTest::newRow("above range") << 30 << 421;
        QTest::newRow("slowest held at espeak's minimum") << -12 << espeakRATE_MINIMUM;
        QTest::newRow("below range") << -100 << espeakRATE_MINIMUM;
        QTest::newRow("slow") << -5 << 101;
        QTest::newRow("fast") << 5 << 303;
    }
    void rate()
    {
        QFETCH(int, step);
        QFETCH(int, wordsPerMinute);
        QCOMPARE(speech::wordsPerMinute(step), wordsPerMinute);
    }

    // Each step is the same factor wherever espeak-ng's limits leave room.
    void rateStepsAreEven()
    {
        const double factor = std::pow(3.0, 0.1);
        for (int step = -7; step < 8; ++step) {
            const double ratio = double(speech::wordsPerMinute(step + 1)) / speech::wordsPerMinute(step);
            QVERIFY2(std::abs(ratio - factor) < 0.015, qPrintable(QString::number(step)));
        }
    }
};

QTEST_GUILESS_MAIN(VoiceCatalogueTest)
#include "tst_voice_catalogue.moc"
