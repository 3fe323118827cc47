#include "mandarin/typed_reading.h"

#include "mandarin/dictionary.h"

#include <vector>

namespace mandarin {
namespace {

// The combining tone marks, in the order of the tones they mark.
constexpr char16_t kToneMarks[] = {u'\x0304', u'\x0301', u'\x030C', u'\x0300'};

int toneOfMark(QChar c)
{
    for (int tone = 1; tone <= 4; ++tone)
        if (c == QChar(kToneMarks[tone - 1]))
            return tone;
    return 0;
}

bool isSeparator(QChar c) { return c.isSpace() || QStringView(u",，、;；'’‘-·/").contains(c); }

struct Syllable {
    QString letters;
    int tone = 0;               // none written
    qsizetype from = 0, to = 0; // in the decomposed text
};

QString quoted(QStringView text) { return u'「' + text.toString().normalized(QString::NormalizationForm_C) + u'」'; }

} // namespace

TypedReading readTypedReading(QStringView typed, QStringView word, const MandarinDictionary &known)
{
    // Decomposed, a tone mark is a character of its own after its vowel, ü
    // is u and its two dots, and an input method's full-width letters and
    // digits are plain ones.
    QString text = typed.toString().toLower().normalized(QString::NormalizationForm_KD);
    text.replace(QStringLiteral("u\x0308"), QStringLiteral("v")).replace(QStringLiteral("u:"), QStringLiteral("v"));
    if (text.trimmed().isEmpty())
        return {{}, QStringLiteral("请输入读音，如 hang2 zhang3 或 háng zhǎng")};

    // Letters start a syllable or go on with it; a tone digit ends it.
    std::vector<Syllable> syllables;
    bool open = false;
    const auto runFrom = [&text](qsizetype from) {
        qsizetype to = from;
        while (to < text.size() && !isSeparator(text[to]))
            ++to;
        return QStringView(text).mid(from, to - from);
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const int mark = toneOfMark(c);
        if (isSeparator(c)) {
            open = false;
        } else if (c >= u'a' && c <= u'z') {
            if (!open)
                syllables.push_back({{}, 0, at, at});
            open = true;
            syllables.back().letters += c;
            syllables.back().to = at + 1;
        } else if (mark || c.isDigit()) {
            if (!open)
                return {{}, QStringLiteral("声调前面缺少拼音")};
            Syllable &s = syllables.back();
            if (s.tone != 0 && mark)
                return {{}, QStringLiteral("%1有两个声调，音节之间请用空格隔开").arg(quoted(runFrom(s.from)))};
            if (s.tone != 0)
                return {{}, QStringLiteral("%1标了两次声调").arg(quoted(runFrom(s.from)))};
            if (!mark && (c < u'0' || c > u'5'))
                return {{}, QStringLiteral("声调只有 1 到 4，轻声写 5 或 0")};
            s.tone = mark ? mark : c == u'0' ? 5 : c.digitValue();
            s.to = at + 1;
            open = !c.isDigit(); // "hang2zhang3" is two syllables
        } else {
            return {{}, QStringLiteral("%1不是拼音").arg(quoted(QStringView(&c, 1)))};
        }
    }

    bool anyTone = false;
    for (const Syllable &s : syllables) {
        anyTone = anyTone || s.tone != 0;
        if (!known.knowsSyllable(QString(s.letters + u'5')))
            return {{}, QStringLiteral("%1不是普通话的音节").arg(quoted(QStringView(text).mid(s.from, s.to - s.from)))};
    }
    if (!anyTone && syllables.size() > 1)
        return {{}, QStringLiteral("请标出声调，如 hang2 zhang3 或 háng zhǎng；轻声写 5")};
    const int characters = characterCount(word);
    if (int(syllables.size()) != characters)
        return {
            {},
            QStringLiteral("读音有 %1 个音节，%2有 %3 个字").arg(syllables.size()).arg(quoted(word)).arg(characters)};

    TypedReading out;
    for (const Syllable &s : syllables)
        out.readings << s.letters + QChar(u'0' + (s.tone ? s.tone : 5));
    return out;
}

QString wordProblem(QStringView word)
{
    if (word.trimmed().isEmpty())
        return QStringLiteral("请先选中要纠正读音的词语");
    const QList<uint> characters = word.toUcs4();
    for (uint c : characters)
        if (!isChineseCharacter(char32_t(c)))
            return QStringLiteral("%1不全是汉字，只能纠正汉字的读音").arg(quoted(word));
    if (characters.size() > kLongestCorrectedWord)
        return QStringLiteral("词语太长，最多 %1 个字").arg(kLongestCorrectedWord);
    return {};
}

QString withToneMarks(const QStringList &readings)
{
    QStringList shown;
    for (const QString &reading : readings) {
        if (!MandarinDictionary::isReading(reading)) {
            shown << QStringLiteral("?");
            continue;
        }
        QString letters = reading.chopped(1);
        const int tone = reading.back().digitValue();
        if (tone >= 1 && tone <= 4) {
            // On a or e where there is one, on the o of ou, else on the last
            // vowel; m and n alone ("hm", "ng") take it themselves.
            qsizetype at = letters.indexOf(u'a');
            if (at < 0)
                at = letters.indexOf(u'e');
            if (at < 0)
                at = letters.indexOf(QStringLiteral("ou"));
            for (qsizetype i = letters.size() - 1; at < 0 && i >= 0; --i)
                if (QStringView(u"iouv").contains(letters[i]))
                    at = i;
            if (at < 0)
                at = 0;
            letters.insert(at + 1, QChar(kToneMarks[tone - 1]));
        }
        letters.replace(u'v', QStringLiteral("u\x0308"));
        shown << letters.normalized(QString::NormalizationForm_C);
    }
    return shown.join(u' ');
}

} // namespace mandarin
