// Chinese must be read as Chinese. espeak-ng's plain "cmn" voice spells
// Chinese characters as pinyin and reads the pinyin as English ("jin one
// tian one"); the phonemes show it as a switch to English around Chinese
// text, and as English syllables instead of one tone contour per character.
// These tests read sentences through the voices the engine offers, set up as
// the engine sets them up, and look for those tell-tales.
#include "speech/espeak/espeak_synthesizer.h"

#include <QRegularExpression>
#include <QTest>

namespace {

struct Reading {
    int switches = 0;         // changes to another language and back
    QStringList ownSyllables; // tone marks outside those changes
};

// "w'o21_| 'yu51N_| (en)lI11nV11ks(cmn)_| …": tone contours are digit runs
// after each syllable; "(en)…(cmn)" is a stretch read as English.
Reading analyse(const QString &phonemes)
{
    static const QRegularExpression foreign(QStringLiteral("\\((?!cmn\\)|yue\\))[a-z-]+\\).*?(\\((cmn|yue)\\)|$)"));
    static const QRegularExpression tone(QStringLiteral("\\d+"));
    Reading r;
    QString own = phonemes;
    r.switches = int(own.count(foreign));
    own.remove(foreign);
    for (const auto &m : tone.globalMatch(own))
        r.ownSyllables << m.captured();
    return r;
}

bool isMandarinContour(const QString &t) { return t.size() == 2 || t.size() == 3; }
bool isCantoneseTone(const QString &t) { return t.size() == 1; }

} // namespace

class MandarinReadingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_synth.initialize(&error), qPrintable(error));
        for (const speech::Voice &v : m_synth.voices()) {
            if (v.name.startsWith(QStringLiteral("普通话")))
                m_mandarin.push_back(v);
            else if (v.name.startsWith(QStringLiteral("粤语")))
                m_cantonese.push_back(v);
        }
        QVERIFY(m_mandarin.size() >= 2); // a male and a female voice at least
        QVERIFY(!m_cantonese.empty());
    }

    void sentences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("syllables"); // Chinese syllables, each one contour
        QTest::addColumn<int>("switches");  // English words read as English
        QTest::newRow("weather") << QStringLiteral("今天天气很好。") << 6 << 0;
        QTest::newRow("neutral tones") << QStringLiteral("我们去公园散步吧。") << 8 << 0;
        QTest::newRow("clauses") << QStringLiteral("你好，世界。") << 4 << 0;
        QTest::newRow("country") << QStringLiteral("中华人民共和国") << 7 << 0;
        QTest::newRow("digits as Chinese") << QStringLiteral("今天是5月1日。") << 7 << 0;
        QTest::newRow("English word inside") << QStringLiteral("我用Linux写程序。") << 5 << 1;
    }

    void sentences()
    {
        QFETCH(QString, text);
        QFETCH(int, syllables);
        QFETCH(int, switches);
        for (const speech::Voice &voice : m_mandarin) {
            QVERIFY(m_synth.selectVoice(voice));
            const QString phonemes = m_synth.phonemes(text);
            const Reading r = analyse(phonemes);
            const QString where = voice.name + QStringLiteral(": ") + phonemes;
            QVERIFY2(r.switches == switches, qPrintable(where));
            QVERIFY2(r.ownSyllables.size() == syllables, qPrintable(where));
            QVERIFY2(std::all_of(r.ownSyllables.begin(), r.ownSyllables.end(), isMandarinContour), qPrintable(where));
        }
        // One Cantonese voice reads Latin letters as Jyutping, so only the
        // Chinese-only sentences say the same for all of them.
        for (const speech::Voice &voice : m_cantonese) {
            if (switches != 0)
                break;
            QVERIFY(m_synth.selectVoice(voice));
            const Reading r = analyse(m_synth.phonemes(text));
            QVERIFY2(r.switches == switches, qPrintable(voice.name));
            QVERIFY2(std::all_of(r.ownSyllables.begin(), r.ownSyllables.end(), isCantoneseTone),
                     qPrintable(voice.name));
        }
    }

    // The tell-tales do catch the wrong reading on this espeak-ng: its plain
    // "cmn" voice fails them.
    void plainCmnVoiceIsCaught()
    {
        QVERIFY(m_synth.selectVoice({QString(), QByteArrayLiteral("sit/cmn"), QStringLiteral("cmn")}));
        const Reading r = analyse(m_synth.phonemes(QStringLiteral("今天天气很好。")));
        QVERIFY(r.switches > 0 || r.ownSyllables.size() != 6);
    }

private:
    speech::EspeakSynthesizer m_synth;
    std::vector<speech::Voice> m_mandarin;
    std::vector<speech::Voice> m_cantonese;
};

QTEST_GUILESS_MAIN(MandarinReadingTest)
#include "tst_mandarin_reading.moc"
