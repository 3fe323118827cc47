#include "speech/espeak/voice_catalogue.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <tuple>

namespace speech {
namespace {

const QString kMandarinIdentifier = QStringLiteral("sit/cmn-Latn-pinyin");

struct Family {
    QString identifier;
    QString name;
};

// Cantonese comes right after Mandarin, under Chinese names.
const Family kCantonese[] = {
    {QStringLiteral("sit/yue"), QStringLiteral("粤语")},
    {QStringLiteral("sit/yue-Latn-jyutping"), QStringLiteral("粤语（拉丁字母按粤拼读）")},
};

bool sameIdentifier(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString readable(QString name)
{
    name.replace(u'_', u' ');
    return name.simplified();
}

struct ChineseName {
    const char *code;
    const char *name; // UTF-8
};

// The languages espeak-ng speaks, by the first part of its language code.
// Mandarin and Cantonese are named above, and left out here so that no other
// voice takes their names.
constexpr ChineseName kLanguages[] = {
    {"af", "南非荷兰语"},
    {"am", "阿姆哈拉语"},
    {"an", "阿拉贡语"},
    {"ar", "阿拉伯语"},
    {"as", "阿萨姆语"},
    {"az", "阿塞拜疆语"},
    {"ba", "巴什基尔语"},
    {"be", "白俄罗斯语"},
    {"bg", "保加利亚语"},
    {"bn", "孟加拉语"},
    {"bpy", "比什努普里亚语"},
    {"bs", "波斯尼亚语"},
    {"ca", "加泰罗尼亚语"},
    {"chr", "切罗基语"},
    {"cs", "捷克语"},
    {"cv", "楚瓦什语"},
    {"cy", "威尔士语"},
    {"da", "丹麦语"},
    {"de", "德语"},
    {"el", "希腊语"},
    {"en", "英语"},
    {"eo", "世界语"},
    {"es", "西班牙语"},
    {"et", "爱沙尼亚语"},
    {"eu", "巴斯克语"},
    {"fa", "波斯语"},
    {"fi", "芬兰语"},
    {"fr", "法语"},
    {"ga", "爱尔兰语"},
    {"gd", "苏格兰盖尔语"},
    {"gn", "瓜拉尼语"},
    {"grc", "古希腊语"},
    {"gu", "古吉拉特语"},
    {"hak", "客家话"},
    {"haw", "夏威夷语"},
    {"he", "希伯来语"},
    {"hi", "印地语"},
    {"hr", "克罗地亚语"},
    {"ht", "海地克里奥尔语"},
    {"hu", "匈牙利语"},
    {"hy", "东亚美尼亚语"},
    {"hyw", "西亚美尼亚语"},
    {"ia", "国际语"},
    {"id", "印度尼西亚语"},
    {"io", "伊多语"},
    {"is", "冰岛语"},
    {"it", "意大利语"},
    {"ja", "日语"},
    {"jbo", "逻辑语"},
    {"ka", "格鲁吉亚语"},
    {"kk", "哈萨克语"},
    {"kl", "格陵兰语"},
    {"kn", "卡纳达语"},
    {"ko", "韩语"},
    {"kok", "孔卡尼语"},
    {"ku", "库尔德语"},
    {"ky", "吉尔吉斯语"},
    {"la", "拉丁语"},
    {"lb", "卢森堡语"},
    {"lfn", "新通用语"},
    {"lt", "立陶宛语"},
    {"ltg", "拉特加莱语"},
    {"lv", "拉脱维亚语"},
    {"mi", "毛利语"},
    {"mk", "马其顿语"},
    {"ml", "马拉雅拉姆语"},
    {"mr", "马拉地语"},
    {"ms", "马来语"},
    {"mt", "马耳他语"},
    {"my", "缅甸语"},
    {"nb", "书面挪威语"},
    {"nci", "古典纳瓦特尔语"},
    {"ne", "尼泊尔语"},
    {"nl", "荷兰语"},
    {"no", "挪威语"},
    {"nog", "诺盖语"},
    {"om", "奥罗莫语"},
    {"or", "奥里亚语"},
    {"pa", "旁遮普语"},
    {"pap", "帕皮阿门托语"},
    {"piqd", "克林贡语"},
    {"pl", "波兰语"},
    {"pt", "葡萄牙语"},
    {"py", "皮亚什语"},
    {"qdb", "贝尔特语"},
    {"qu", "克丘亚语"},
    {"quc", "基切语"},
    {"qya", "昆雅语"},
    {"ro", "罗马尼亚语"},
    {"ru", "俄语"},
    {"sd", "信德语"},
    {"shn", "掸语"},
    {"si", "僧伽罗语"},
    {"sjn", "辛达林语"},
    {"sk", "斯洛伐克语"},
    {"sl", "斯洛文尼亚语"},
    {"smj", "吕勒萨米语"},
    {"sq", "阿尔巴尼亚语"},
    {"sr", "塞尔维亚语"},
    {"sv", "瑞典语"},
    {"sw", "斯瓦希里语"},
    {"ta", "泰米尔语"},
    {"te", "泰卢固语"},
    {"th", "泰语"},
    {"tk", "土库曼语"},
    {"tn", "茨瓦纳语"},
    {"tr", "土耳其语"},
    {"tt", "鞑靼语"},
    {"ug", "维吾尔语"},
    {"uk", "乌克兰语"},
    {"ur", "乌尔都语"},
    {"uz", "乌兹别克语"},
    {"vi", "越南语"},
    {"zh", "汉语"},
};

// What the rest of a language code says, after its first part: a region, a
// script, or a town's or a class's way of speaking.
constexpr ChineseName kForms[] = {
    {"029", "加勒比"},
    {"419", "拉丁美洲"},
    {"be", "比利时"},
    {"br", "巴西"},
    {"ca", "加拿大"},
    {"ch", "瑞士"},
    {"es", "西班牙"},
    {"fr", "法国"},
    {"gb", "英国"},
    {"gb-scotland", "苏格兰"},
    {"gb-x-gbclan", "兰开斯特"},
    {"gb-x-gbcwmd", "西米德兰兹"},
    {"gb-x-rp", "英国标准音"},
    {"latn", "拉丁字母"},
    {"lv", "拉脱维亚"},
    {"mx", "墨西哥"},
    {"pt", "葡萄牙"},
    {"uk", "英国"},
    {"us", "美国"},
    {"us-nyc", "纽约"},
    {"us-qaaa-x-west", "西部"},
    {"ve", "委内瑞拉"},
    {"vn-x-central", "中部"},
    {"vn-x-south", "南部"},
    {"vz", "委内瑞拉"}, // MBROLA's code for Venezuela
};

QString chineseName(const ChineseName *begin, const ChineseName *end, const QString &code)
{
    const auto found = std::find_if(begin, end, [&](const ChineseName &n) { return code == QLatin1String(n.code); });
    return found == end ? QString() : QString::fromUtf8(found->name);
}

// A voice of the other languages, named in Chinese where the program knows
// its language and every part of its code: "英语（美国）", "法语（比利时）",
// "德语（MBROLA de4）"; otherwise by espeak-ng's own name.
struct OtherVoice {
    Voice voice;
    QString language;  // "英语", or espeak-ng's name when not known
    QStringList forms; // "美国", "MBROLA us1"
    bool chinese = false;
    int rank = 0;

    QString name() const
    {
        if (forms.isEmpty())
            return language;
        return chinese ? language + u'（' + forms.join(u'，') + u'）'
                       : language + QStringLiteral(" (") + forms.join(QStringLiteral(", ")) + u')';
    }
};

OtherVoice otherVoice(const EspeakVoiceEntry &v)
{
    OtherVoice other;
    other.voice.id = v.identifier.toUtf8();
    other.voice.language = v.language;
    const QString code = v.language.toLower();
    const QString first = code.section(u'-', 0, 0);
    const QString rest = code.section(u'-', 1);
    const QString language = chineseName(std::begin(kLanguages), std::end(kLanguages), first);
    const QString form = rest.isEmpty() ? QString() : chineseName(std::begin(kForms), std::end(kForms), rest);
    if (language.isEmpty() || (!rest.isEmpty() && form.isEmpty())) {
        // Named as espeak-ng names it, after the voices named in Chinese.
        other.language = readable(v.name);
        if (other.language.isEmpty())
            other.language = v.identifier;
        other.rank = 3;
        return other;
    }
    other.chinese = true;
    other.language = language;
    if (!form.isEmpty())
        other.forms << form;
    // "mb/mb-de4" speaks with the MBROLA database "de4".
    if (v.identifier.startsWith(QLatin1String("mb/")))
        other.forms << QStringLiteral("MBROLA ") + v.identifier.section(u'/', -1).section(u'-', 1);
    // The other Chinese languages right after Mandarin and Cantonese, then
    // English, the language read most after Chinese, then all the others.
    if (first == QLatin1String("zh") || first == QLatin1String("hak"))
        other.rank = 0;
    else if (first == QLatin1String("en"))
        other.rank = 1;
    else
        other.rank = 2;
    return other;
}

// The numbered variants espeak-ng ships as "male1" … and "female1" …, as
// {is female, number, variant file name}.
struct NumberedVariant {
    bool female;
    int number;
    QString file;
};

std::vector<NumberedVariant> numberedVariants(const std::vector<EspeakVoiceEntry> &variants)
{
    static const QRegularExpression pattern(QStringLiteral("^(male|female)([0-9]+)$"));
    std::vector<NumberedVariant> found;
    for (const EspeakVoiceEntry &v : variants) {
        const auto m = pattern.match(v.name.toLower());
        if (!m.hasMatch())
            continue;
        found.push_back(
            {m.captured(1) == QLatin1String("female"), m.captured(2).toInt(), v.identifier.section(u'/', -1)});
    }
    std::sort(found.begin(), found.end(), [](const NumberedVariant &a, const NumberedVariant &b) {
        return std::tie(a.female, a.number) < std::tie(b.female, b.number);
    });
    return found;
}

} // namespace

bool isMandarinVoice(const QByteArray &id)
{
    const QString identifier = QString::fromUtf8(id.left(id.indexOf('+') < 0 ? id.size() : id.indexOf('+')));
    return sameIdentifier(identifier, kMandarinIdentifier);
}

std::vector<Voice> buildVoiceCatalogue(const std::vector<EspeakVoiceEntry> &voices,
                                       const std::vector<EspeakVoiceEntry> &variants,
                                       const std::function<bool(const QString &)> &mbrolaUsable,
                                       const std::function<bool(const QString &)> &dictionaryInstalled)
{
    std::vector<Voice> mandarin, cantonese;
    std::vector<OtherVoice> others;
    for (const EspeakVoiceEntry &v : voices) {
        if (!dictionaryInstalled || !dictionaryInstalled(v.identifier))
            continue;
        if (sameIdentifier(v.identifier, kMandarinIdentifier)) {
            const QByteArray base = v.identifier.toUtf8();
            mandarin.push_back({QStringLiteral("普通话"), base, v.language});
            for (const NumberedVariant &n : numberedVariants(variants)) {
                const QString name = QStringLiteral("普通话 %1%2")
                                         .arg(n.female ? QStringLiteral("女声") : QStringLiteral("男声"))
                                         .arg(n.number);
                mandarin.push_back({name, base + '+' + n.file.toUtf8(), v.language,
                                    n.female ? Voice::Gender::Female : Voice::Gender::Male});
            }
            continue;
        }
        if (v.language.compare(QLatin1String("cmn"), Qt::CaseInsensitive) == 0)
            continue;
        const auto yue = std::find_if(std::begin(kCantonese), std::end(kCantonese),
                                      [&](const Family &f) { return sameIdentifier(f.identifier, v.identifier); });
        if (yue != std::end(kCantonese)) {
            cantonese.push_back({yue->name, v.identifier.toUtf8(), v.language});
            continue;
        }
        if (v.identifier.startsWith(QLatin1String("mb/")) && !(mbrolaUsable && mbrolaUsable(v.identifier)))
            continue;
        others.push_back(otherVoice(v));
    }

    std::sort(cantonese.begin(), cantonese.end(), [](const Voice &a, const Voice &b) { return a.id < b.id; });
    // Languages in pinyin order of their Chinese names, which is how a
    // Chinese reader looks for them; the forms of one language side by side,
    // in the order of their codes, so that a country's ways of speaking stay
    // together ("英语（英国）", "英语（苏格兰）" …), and areas wider than a
    // country ("en-029", "es-419") after the countries.
    QCollator pinyin(QLocale(QLocale::Chinese, QLocale::China));
    pinyin.setCaseSensitivity(Qt::CaseInsensitive);
    const auto wideArea = [](const QString &code) {
        const QString region = code.section(u'-', 1, 1);
        return !region.isEmpty() && region.front().isDigit();
    };
    std::sort(others.begin(), others.end(), [&](const OtherVoice &a, const OtherVoice &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (const int byLanguage = pinyin.compare(a.language, b.language); byLanguage != 0)
            return byLanguage < 0;
        if (wideArea(a.voice.language) != wideArea(b.voice.language))
            return wideArea(b.voice.language);
        const int byCode = a.voice.language.compare(b.voice.language, Qt::CaseInsensitive);
        return byCode != 0 ? byCode < 0 : a.voice.id < b.voice.id;
    });

    std::vector<Voice> all;
    all.reserve(mandarin.size() + cantonese.size() + others.size());
    QSet<QString> taken;
    const auto take = [&](Voice &&v) {
        taken.insert(v.name);
        all.push_back(std::move(v));
    };
    for (auto *group : {&mandarin, &cantonese}) {
        for (Voice &v : *group)
            take(std::move(v));
    }
    // A voice whose name another took already is told apart by its file.
    for (OtherVoice &other : others) {
        other.voice.name = other.name();
        if (taken.contains(other.voice.name)) {
            other.forms << QString::fromUtf8(other.voice.id);
            other.voice.name = other.name();
        }
        const QString name = other.voice.name;
        for (int n = 2; taken.contains(other.voice.name); ++n)
            other.voice.name = name + u' ' + QString::number(n);
        take(std::move(other.voice));
    }
    return all;
}

bool mbrolaVoiceInstalled(const QString &identifier)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mbrola")).isEmpty())
        return false;
    // "mb/mb-de4" needs the database "de4", in a folder of its own or not.
    const QString database = identifier.section(u'/', -1).section(u'-', 1);
    if (database.isEmpty())
        return false;
    const QDir root(QStringLiteral("/usr/share/mbrola"));
    return QFileInfo::exists(root.filePath(database + u'/' + database)) || QFileInfo(root.filePath(database)).isFile();
}

QString voiceDictionary(const QByteArray &voiceFile)
{
    QString dictionary = QStringLiteral("en");
    bool languageSeen = false;
    for (const QByteArray &raw : voiceFile.split('\n')) {
        QByteArray line = raw;
        if (const qsizetype comment = line.indexOf("//"); comment >= 0)
            line.truncate(comment);
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2)
            continue;
        const QString value = QString::fromUtf8(words[1]);
        if (words[0] == "language" && value != QLatin1String("variant") && !languageSeen) {
            // Only the first language counts, and only up to its first '-'.
            languageSeen = true;
            dictionary = value.section(u'-', 0, 0);
        } else if (words[0] == "dictionary") {
            dictionary = value;
        }
    }
    return dictionary;
}

QString missingDictionaryFile(const QString &dataDir, const QString &identifier)
{
    // espeak-ng looks for a voice file under voices/ first, then under lang/.
    const QDir data(dataDir);
    QByteArray voiceFile;
    for (const QString &folder : {QStringLiteral("voices/"), QStringLiteral("lang/")}) {
        QFile file(data.filePath(folder + identifier));
        if (file.open(QIODevice::ReadOnly)) {
            voiceFile = file.readAll();
            break;
        }
    }
    const QString dictionary = voiceDictionary(voiceFile) + QStringLiteral("_dict");
    return QFileInfo(data.filePath(dictionary)).isFile() ? QString() : dictionary;
}

} // namespace speech
