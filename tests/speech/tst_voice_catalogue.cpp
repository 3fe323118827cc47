// How espeak-ng's voices become the program's voice list, which of them have
// the dictionary they need, and the speed scale they are spoken at.
#include "speech/espeak/rate_scale.h"
#include "speech/espeak/voice_catalogue.h"

#include <espeak-ng/speak_lib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using speech::EspeakVoiceEntry;
using namespace Qt::StringLiterals;

namespace {

// Voices as espeak-ng might list them (name, file, language), in no particular order: one Mandarin
// voice read as English and one read as pinyin, two Cantonese voices, one MBROLA Chinese voice,
// and two voices that share the espeak-ng name Twin.
const std::vector<EspeakVoiceEntry> kVoices = {
    {QStringLiteral("Chinese_(Mandarin,_latin_as_English)"), QStringLiteral("sit/cmn"), QStringLiteral("cmn")},
    {QStringLiteral("English_(Great_Britain)"), QStringLiteral("gmw/en"), QStringLiteral("en-gb")},
    {QStringLiteral("chinese-mb-cn1"), QStringLiteral("mb/mb-cn1"), QStringLiteral("zh")},
    {QStringLiteral("Chinese_(Cantonese,_latin_as_Jyutping)"), QStringLiteral("sit/yue-Latn-jyutping"),
     QStringLiteral("yue")},
    {QStringLiteral("Afrikaans"), QStringLiteral("gmw/af"), QStringLiteral("af")},
    {QStringLiteral("Chinese_(Mandarin,_latin_as_Pinyin)"), QStringLiteral("sit/cmn-Latn-pinyin"),
     QStringLiteral("cmn-latn-pinyin")},
    {QStringLiteral("Twin"), QStringLiteral("x/b"), QStringLiteral("b")},
    {QStringLiteral("Chinese_(Cantonese)"), QStringLiteral("sit/yue"), QStringLiteral("yue")},
    {QStringLiteral("Twin"), QStringLiteral("x/a"), QStringLiteral("a")},
};
// Variant files, also out of order; the rows below expect only m1, f1 and f2 in the list, so Alex
// is left out.
const std::vector<EspeakVoiceEntry> kVariants = {
    {QStringLiteral("female2"), QStringLiteral("!v/f2"), QStringLiteral("variant")},
    {QStringLiteral("Alex"), QStringLiteral("!v/Alex"), QStringLiteral("variant")},
    {QStringLiteral("male1"), QStringLiteral("!v/m1"), QStringLiteral("variant")},
    {QStringLiteral("female1"), QStringLiteral("!v/f1"), QStringLiteral("variant")},
};

} // namespace

// Checks catalogue building, dictionary lookup and the rate scale on given data; only
// installedVoicesAreNamedInChinese calls espeak-ng itself.
class VoiceCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void catalogue_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::addColumn<bool>("mbrola");
        QTest::addColumn<QStringList>("withoutDictionary"); // voice files whose dictionary is missing
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("espeakNames");
        // The pinyin Mandarin voice with its male 1, female 1 and female 2 variants in that order,
        // then the two Cantonese ones; the Mandarin voice read as English appears in no row.
        const QStringList chinese = {QStringLiteral("普通话"),       QStringLiteral("普通话 男声1"),
                                     QStringLiteral("普通话 女声1"), QStringLiteral("普通话 女声2"),
                                     QStringLiteral("粤语"),         QStringLiteral("粤语（拉丁字母按粤拼读）")};
        // A variant voice is identified by its voice file, '+' and the variant's file name without
        // the !v/ folder.
        const QStringList chineseFiles = {QStringLiteral("sit/cmn-Latn-pinyin"),
                                          QStringLiteral("sit/cmn-Latn-pinyin+m1"),
                                          QStringLiteral("sit/cmn-Latn-pinyin+f1"),
                                          QStringLiteral("sit/cmn-Latn-pinyin+f2"),
                                          QStringLiteral("sit/yue"),
                                          QStringLiteral("sit/yue-Latn-jyutping")};
        // The two Twin voices share a name, so x/b gets its file beside it, while x/a keeps the
        // plain name in both listing orders.
        const QStringList others = {QStringLiteral("英语（英国）"), QStringLiteral("南非荷兰语"),
                                    QStringLiteral("Twin"), QStringLiteral("Twin (x/b)")};
        const QStringList otherFiles = {QStringLiteral("gmw/en"), QStringLiteral("gmw/af"), QStringLiteral("x/a"),
                                        QStringLiteral("x/b")};
        // The MBROLA Chinese voice appears only when the MBROLA check says yes; it then comes
        // after Mandarin and Cantonese and before English.
        const QStringList othersWithMbrola = QStringList{QStringLiteral("汉语（MBROLA cn1）")} + others;
        const QStringList otherFilesWithMbrola = QStringList{QStringLiteral("mb/mb-cn1")} + otherFiles;
        const QStringList none;
        // The same list is expected whether voices and variants come in this order or reversed.
        QTest::newRow("as listed") << false << false << none << chinese + others << chineseFiles + otherFiles;
        QTest::newRow("listed backwards") << true << false << none << chinese + others << chineseFiles + otherFiles;
        QTest::newRow("with mbrola") << false << true << none << chinese + othersWithMbrola
                                     << chineseFiles + otherFilesWithMbrola;
        // Without its dictionary a voice reads silence, variants and all.
        QTest::newRow("no Mandarin dictionary")
            << false << true << QStringList{QStringLiteral("sit/cmn-Latn-pinyin"), QStringLiteral("sit/cmn")}
            << chinese.mid(4) + othersWithMbrola << chineseFiles.mid(4) + otherFilesWithMbrola;
        QTest::newRow("no Cantonese nor MBROLA dictionary")
            << true << true
            << QStringList{QStringLiteral("sit/yue"), QStringLiteral("sit/yue-Latn-jyutping"),
                           QStringLiteral("mb/mb-cn1")}
            << chinese.mid(0, 4) + others << chineseFiles.mid(0, 4) + otherFiles;
    }
    // Runs buildVoiceCatalogue over the row's lists and compares names and voice files in order.
    void catalogue()
    {
        QFETCH(bool, reversed);
        QFETCH(bool, mbrola);
        QFETCH(QStringList, withoutDictionary);
        QFETCH(QStringList, names);
        QFETCH(QStringList, espeakNames);
        auto voices = kVoices;
        auto variants = kVariants;
        if (reversed) {
            std::reverse(voices.begin(), voices.end());
            std::reverse(variants.begin(), variants.end());
        }
        QStringList gotNames, gotFiles;
        const auto dictionaryInstalled = [&](const QString &identifier) {
            return !withoutDictionary.contains(identifier);
        };
        // The third argument gives the row's MBROLA flag whatever it is asked; the fourth says a
        // dictionary is there unless the voice file is named in withoutDictionary.
        for (const auto &v : speech::buildVoiceCatalogue(
                 voices, variants, [&](const QString &) { return mbrola; }, dictionaryInstalled)) {
            gotNames << v.name;
            gotFiles << QString::fromUtf8(v.id);
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotFiles, espeakNames);
    }

    // A voice is named by its language code, in Chinese, the region or way
    // of speaking in parentheses; a code only partly known keeps espeak-ng's
    // name.
    void name_data()
    {
        QTest::addColumn<QString>("espeakName");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        const auto row = [](const char *what, const char *espeakName, const char *identifier, const char *language,
                            const char *name) {
            QTest::newRow(what) << QString::fromUtf8(espeakName) << QString::fromUtf8(identifier)
                                << QString::fromUtf8(language) << QString::fromUtf8(name);
        };
        row("language", "German", "gmw/de", "de", "德语");
        row("three letters", "Hakka_Chinese", "sit/hak", "hak", "客家话");
        row("region", "English_(America)", "gmw/en-US", "en-us", "英语（美国）");
        // The letter case of the code does not change the name, and the language comes back
        // exactly as given.
        row("region in capitals", "English_(America)", "gmw/en-US", "en-US", "英语（美国）");
        row("another region", "French_(Belgium)", "roa/fr-BE", "fr-be", "法语（比利时）");
        row("region by number", "Spanish_(Latin_America)", "roa/es-419", "es-419", "西班牙语（拉丁美洲）");
        row("script", "Persian_(Pinglish)", "ira/fa-Latn", "fa-latn", "波斯语（拉丁字母）");
        row("way of speaking", "English_(Scotland)", "gmw/en-GB-scotland", "en-gb-scotland", "英语（苏格兰）");
        row("private way of speaking", "Vietnamese_(Southern)", "aav/vi-VN-x-south", "vi-vn-x-south", "越南语（南部）");
        // An MBROLA voice gets "MBROLA" and the database taken from its file name after "mb-"
        // inside the parentheses, after any region and a full-width comma.
        row("MBROLA", "german-mbrola-4", "mb/mb-de4", "de", "德语（MBROLA de4）");
        row("MBROLA with a region", "us-mbrola-1", "mb/mb-us1", "en-us", "英语（美国，MBROLA us1）");
        // An unknown code keeps espeak-ng's name, with underscores turned into blanks.
        row("unknown language", "Lang_Belta_Nova", "art/qdx", "qdx", "Lang Belta Nova");
        // A known language is not enough: the whole espeak-ng name is kept, not a Chinese language
        // name with an English region.
        row("known language, unknown region", "German_(Austria)", "gmw/de-AT", "de-at", "German (Austria)");
        row("known language, unknown way", "English_(Texas)", "gmw/en-US-x-tx", "en-us-x-tx", "English (Texas)");
        // With neither an espeak-ng name nor a language, the voice file stands as the name.
        row("nothing known", "", "x/unnamed", "", "x/unnamed");
    }
    void name()
    {
        QFETCH(QString, espeakName);
        QFETCH(QString, identifier);
        QFETCH(QString, language);
        QFETCH(QString, name);
        const auto voices = speech::buildVoiceCatalogue(
            {{espeakName, identifier, language}}, {}, [](const QString &) { return true; },
            [](const QString &) { return true; });
        QCOMPARE(voices.size(), 1u);
        QCOMPARE(voices[0].name, name);
        QCOMPARE(voices[0].language, language);
    }

    // Mandarin, Cantonese, the other Chinese languages, English, then the
    // rest by pinyin (not by code point: 南 comes before 德 there), each
    // language's forms by their codes with areas wider than a country last,
    // and last the voices without a Chinese name; whatever order espeak-ng
    // lists them in. A name taken already gets the voice's file beside it.
    void order_data()
    {
        QTest::addColumn<std::vector<EspeakVoiceEntry>>("voices");
        QTest::addColumn<QStringList>("names");
        // Makes an entry with the espeak-ng name "Voice" unless one is given, so only the language
        // code decides the Chinese name.
        const auto voice = [](const char *identifier, const char *language, const char *espeakName = "Voice") {
            return EspeakVoiceEntry{QString::fromUtf8(espeakName), QString::fromUtf8(identifier),
                                    QString::fromUtf8(language)};
        };
        const std::vector<EspeakVoiceEntry> languages = {
            voice("art/xx", "xx", "Zulu_Nova"),
            voice("gmw/af", "af"),
            voice("gmw/en-US", "en-us"),
            voice("sit/yue", "yue", "Chinese_(Cantonese)"),
            voice("jpx/ja", "ja"),
            voice("gmw/en-029", "en-029"),
            voice("roa/fr", "fr-fr"),
            voice("sit/hak", "hak"),
            voice("gmw/de", "de"),
            voice("art/aa", "aa", "Aardvark"),
            voice("gmw/en", "en-gb"),
            voice("sem/ar", "ar"),
            voice("gmw/en-GB-scotland", "en-gb-scotland"),
            voice("sit/cmn-Latn-pinyin", "cmn-latn-pinyin"),
        };
        // Mandarin, Cantonese and Hakka first; English by code, en-gb, en-gb-scotland, en-us, with
        // en-029 last as the wider area; then Arabic, German, French, Afrikaans and Japanese by
        // pinyin (a, de, fa, nan, ri); last the two names without a Chinese form.
        const QStringList languageNames = {
            u"普通话"_s,       u"粤语"_s,           u"客家话"_s,   u"英语（英国）"_s, u"英语（苏格兰）"_s,
            u"英语（美国）"_s, u"英语（加勒比）"_s, u"阿拉伯语"_s, u"德语"_s,         u"法语（法国）"_s,
            u"南非荷兰语"_s,   u"日语"_s,           u"Aardvark"_s, u"Zulu Nova"_s,
        };
        auto backwards = languages;
        std::reverse(backwards.begin(), backwards.end());
        QTest::newRow("languages") << languages << languageNames;
        QTest::newRow("languages, listed backwards") << backwards << languageNames;
        // gmw/de keeps the plain name although x/de is listed first; the MBROLA voice comes before
        // x/de, whose name gets its file in full-width parentheses.
        QTest::newRow("one language twice")
            << std::vector<EspeakVoiceEntry>{voice("x/de", "de"), voice("gmw/de", "de"), voice("mb/mb-de4", "de")}
            << QStringList{u"德语"_s, u"德语（MBROLA de4）"_s, u"德语（x/de）"_s};
        // The file joins the region inside the parentheses, after a full-width comma.
        QTest::newRow("a region twice") << std::vector<EspeakVoiceEntry>{voice("gmw/en-US", "en-us"),
                                                                         voice("gmw/en-US-2", "en-US")}
                                        << QStringList{u"英语（美国）"_s, u"英语（美国，gmw/en-US-2）"_s};
        // x/q and x/r carry espeak-ng names equal to the Chinese names of yue and de; the real
        // languages keep those names, while the other two get their file in ASCII parentheses
        // after a blank and come last.
        QTest::newRow("an espeak-ng name that is a Chinese one")
            << std::vector<EspeakVoiceEntry>{voice("x/q", "qq", "粤语"), voice("x/r", "rr", "德语"),
                                             voice("sit/yue", "yue"), voice("gmw/de", "de")}
            << QStringList{u"粤语"_s, u"德语"_s, u"德语 (x/r)"_s, u"粤语 (x/q)"_s};
        // x/c, told apart from x/a as "Twin (x/c)", collides with the name x/b has from espeak-ng,
        // so x/b gets its own file added once more.
        QTest::newRow("the told-apart name taken too")
            << std::vector<EspeakVoiceEntry>{voice("x/b", "b", "Twin_(x/c)"), voice("x/a", "a", "Twin"),
                                             voice("x/c", "c", "Twin")}
            << QStringList{u"Twin"_s, u"Twin (x/c)"_s, u"Twin (x/c) (x/b)"_s};
        // A voice file of the user's under voices/ beside espeak-ng's own
        // under lang/ is listed under the same identifier.
        QTest::newRow("one file listed three times")
            << std::vector<EspeakVoiceEntry>{voice("gmw/de", "de"), voice("gmw/de", "de"), voice("gmw/de", "de")}
            << QStringList{u"德语"_s, u"德语（gmw/de）"_s, u"德语（gmw/de） 2"_s};
    }
    void order()
    {
        QFETCH(std::vector<EspeakVoiceEntry>, voices);
        QFETCH(QStringList, names);
        QStringList got;
        for (const auto &v : speech::buildVoiceCatalogue(
                 voices, {}, [](const QString &) { return true; }, [](const QString &) { return true; }))
            got << v.name;
        QCOMPARE(got, names);
    }

    // Every voice the espeak-ng of this machine lists, MBROLA's too, has a
    // Chinese name of its own: a language missing from the program's names
    // shows up here.
    void installedVoicesAreNamedInChinese()
    {
        // espeak_Initialize returns a negative value when it cannot start, for example with no
        // data installed, so the test is skipped instead of failed.
        if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0) < 0)
            QSKIP("espeak-ng finds no data on this machine");
        // Each voice's languages field starts with a priority byte before the first language, so +
        // 1 skips it; the array ends at a null pointer.
        const auto listed = [](const espeak_VOICE *const *voices) {
            std::vector<EspeakVoiceEntry> entries;
            for (; voices && *voices; ++voices)
                entries.push_back({QString::fromUtf8((*voices)->name), QString::fromUtf8((*voices)->identifier),
                                   QString::fromUtf8((*voices)->languages + 1)});
            return entries;
        };
        // MBROLA's voices are listed only when asked for by name.
        auto voices = listed(espeak_ListVoices(nullptr));
        espeak_VOICE wanted{};
        wanted.languages = "mb";
        const auto mbrola = listed(espeak_ListVoices(&wanted));
        voices.insert(voices.end(), mbrola.begin(), mbrola.end());
        wanted.languages = "variant";
        const auto variants = listed(espeak_ListVoices(&wanted));
        // The entries hold QString copies made by fromUtf8, so espeak-ng can be shut down before
        // the catalogue is built.
        espeak_Terminate();
        // More than 100 voices shows that a full data set was found, so the check below covers
        // real languages.
        QVERIFY(voices.size() > 100);
        QSet<QString> names;
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        // Removes "MBROLA" and its database up to a full-width comma or closing parenthesis; these
        // are the only Latin letters a Chinese name may hold.
        static const QRegularExpression database(QStringLiteral("MBROLA [^，）]+"));
        const auto all = speech::buildVoiceCatalogue(
            voices, variants, [](const QString &) { return true; }, [](const QString &) { return true; });
        for (const auto &v : all) {
            // Any Latin letter left means a voice that kept its espeak-ng name; the message gives
            // the name and the language code.
            QVERIFY2(!QString(v.name).remove(database).contains(latin), qPrintable(v.name + u' ' + v.language));
            names.insert(v.name);
        }
        // A set drops duplicates, so equal sizes mean no two voices share a name.
        QCOMPARE(names.size(), qsizetype(all.size()));
    }

    // espeak-ng's own reading of a voice file: it loads "<name>_dict".
    void dictionaryOfVoiceFile_data()
    {
        QTest::addColumn<QByteArray>("voiceFile");
        QTest::addColumn<QString>("dictionary");
        QTest::newRow("named dictionary")
            << QByteArray("name Chinese\nlanguage cmn-latn-pinyin\nlanguage zh\n\ndictionary cmn\n")
            << QStringLiteral("cmn");
        // The first language line gives its code up to the first '-'; the priority number after it
        // is ignored.
        QTest::newRow("first language up to '-'")
            << QByteArray("name X\nlanguage yue-Latn\nlanguage zh 8\n") << QStringLiteral("yue");
        QTest::newRow("a later language does not count")
            << QByteArray("language en-us 2\nlanguage en 3\nlanguage fr\n") << QStringLiteral("en");
        // A language line reading variant is skipped, and the next one counts as the first
        // language.
        QTest::newRow("variant is no language")
            << QByteArray("language variant\nlanguage de\n") << QStringLiteral("de");
        // Of the dictionary line and the first language, the later one wins.
        QTest::newRow("language after dictionary wins")
            << QByteArray("dictionary hak\nlanguage cmn\n") << QStringLiteral("cmn");
        // "//" starts a comment that runs to the end of the line, so the commented-out language
        // does not count; tabs, double blanks and a CR act as blanks; sv then gives way to the
        // later dictionary nb.
        QTest::newRow("comments and blanks")
            << QByteArray("// language fr\n\tlanguage  sv\t// Swedish\r\ndictionary nb // Norwegian\n")
            << QStringLiteral("nb");
        // With neither kind of line, or no file at all, the dictionary is en.
        QTest::newRow("nothing said: English") << QByteArray("name Twin\npitch 80 118\n") << QStringLiteral("en");
        QTest::newRow("no file") << QByteArray() << QStringLiteral("en");
    }
    void dictionaryOfVoiceFile()
    {
        QFETCH(QByteArray, voiceFile);
        QFETCH(QString, dictionary);
        QCOMPARE(speech::voiceDictionary(voiceFile), dictionary);
    }

    // A data folder with a voice under voices/, one under lang/, one whose
    // dictionary is gone and one whose "dictionary" is a folder.
    void missingDictionary_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("missing");
        QTest::newRow("under lang, present") << QStringLiteral("sit/yue") << QString();
        QTest::newRow("under voices, present") << QStringLiteral("mb/mb-en1") << QString();
        // voices/sit/cmn asks for cmn_dict, which exists, while lang/sit/cmn asks for the missing
        // hak_dict; an empty answer shows that voices/ is read first.
        QTest::newRow("voices before lang") << QStringLiteral("sit/cmn") << QString();
        QTest::newRow("gone") << QStringLiteral("sit/hak") << QStringLiteral("hak_dict");
        // A folder named sv_dict does not count as the dictionary file.
        QTest::newRow("a folder") << QStringLiteral("gmq/sv") << QStringLiteral("sv_dict");
    }
    void missingDictionary()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, missing);
        QTemporaryDir data;
        const QDir root(data.path());
        // Writes content to a path under the temporary folder, creating the folders on the way
        // first.
        const auto put = [&](const QString &path, const QByteArray &content) {
            root.mkpath(QFileInfo(root.filePath(path)).path());
            QFile f(root.filePath(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        put(QStringLiteral("lang/sit/yue"), "language yue\n");
        put(QStringLiteral("voices/mb/mb-en1"), "language en\nmbrola en1\n");
        put(QStringLiteral("voices/sit/cmn"), "language cmn\n");
        put(QStringLiteral("lang/sit/cmn"), "language hak\n");
        put(QStringLiteral("lang/sit/hak"), "language hak\n");
        put(QStringLiteral("lang/gmq/sv"), "language sv\n");
        // Dictionaries lie at the data folder's root, beside lang/ and voices/; hak_dict and
        // sv_dict are never written as files.
        for (const char *dict : {"yue_dict", "en_dict", "cmn_dict"})
            put(QString::fromLatin1(dict), "dictionary");
        root.mkpath(QStringLiteral("sv_dict"));
        QCOMPARE(speech::missingDictionaryFile(data.path(), identifier), missing);
    }

    void rate_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("wordsPerMinute");
        QTest::newRow("normal") << 0 << espeakRATE_NORMAL;
        // The rows fit espeakRATE_NORMAL, 175, times 3 to the power step/10, rounded: step 8 gives
        // 175·3^0.8 ≈ 421, step 5 ≈ 303 and step -5 ≈ 101; steps outside -12..8 act as the nearest
        // end.
        QTest::newRow("fastest") << 8 << 421;
        QTest::newRow("above range") << 30 << 421;
        // Step -12 gives about 47, below espeakRATE_MINIMUM, so espeak-ng is held at its minimum
        // and the rest of the slowing falls to sampleSpeed.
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

    // Only the steps below espeak-ng's slowest speed are slowed down
    // afterwards; every other one is spoken as espeak-ng speaks it.
    void sampleSpeed_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("speed");
        QTest::newRow("fastest") << 8 << 1.0;
        QTest::newRow("normal") << 0 << 1.0;
        // Step -7 gives about 81 words per minute, still within espeak-ng's range, so the samples
        // play unchanged.
        QTest::newRow("slowest espeak-ng reaches") << -7 << 1.0;
        // Step -8 wants about 72.7 words per minute; espeak-ng speaks at its minimum of 80, and
        // the samples play at 72.7/80 ≈ 0.91 of their speed.
        QTest::newRow("first one below") << -8 << espeakRATE_NORMAL * std::pow(3.0, -0.8) / espeakRATE_MINIMUM;
        QTest::newRow("slowest") << -12 << espeakRATE_NORMAL * std::pow(3.0, -1.2) / espeakRATE_MINIMUM;
        QTest::newRow("below range") << -100 << espeakRATE_NORMAL * std::pow(3.0, -1.2) / espeakRATE_MINIMUM;
    }
    void sampleSpeed()
    {
        QFETCH(int, step);
        QFETCH(double, speed);
        QCOMPARE(speech::sampleSpeed(step), speed);
    }

    // Each step is the same factor, over the whole scale: espeak-ng's speed
    // times the speed its samples are played at.
    void rateStepsAreEven()
    {
        const auto heard = [](int step) { return speech::wordsPerMinute(step) * speech::sampleSpeed(step); };
        // 3^0.1 ≈ 1.116 per step, so ten steps triple the speed heard.
        const double factor = std::pow(3.0, 0.1);
        for (int step = speech::kSlowestRateStep; step < speech::kFastestRateStep; ++step) {
            const double ratio = heard(step + 1) / heard(step);
            // The tolerance covers rounding to whole words per minute: near 80, half a word moves
            // the ratio by about 0.007, and both ends may round.
            QVERIFY2(std::abs(ratio - factor) < 0.015, qPrintable(QString::number(step)));
        }
    }
};

QTEST_GUILESS_MAIN(VoiceCatalogueTest)
#include "tst_voice_catalogue.moc"
