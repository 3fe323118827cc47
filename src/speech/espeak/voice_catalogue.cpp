#include "speech/espeak/voice_catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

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
    std::vector<Voice> mandarin, cantonese, others;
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
        others.push_back({readable(v.name), v.identifier.toUtf8(), v.language});
    }

    std::sort(cantonese.begin(), cantonese.end(), [](const Voice &a, const Voice &b) { return a.id < b.id; });
    std::sort(others.begin(), others.end(), [](const Voice &a, const Voice &b) {
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });

    std::vector<Voice> all;
    all.reserve(mandarin.size() + cantonese.size() + others.size());
    QSet<QString> taken;
    for (auto *group : {&mandarin, &cantonese, &others}) {
        for (Voice &v : *group) {
            if (v.name.isEmpty())
                v.name = QString::fromUtf8(v.id);
            if (taken.contains(v.name))
                v.name += QStringLiteral(" (%1)").arg(QString::fromUtf8(v.id));
            taken.insert(v.name);
            all.push_back(std::move(v));
        }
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
