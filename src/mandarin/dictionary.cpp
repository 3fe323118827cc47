#include "mandarin/dictionary.h"

namespace mandarin {

bool MandarinDictionary::isReading(QStringView syllable)
{
    if (syllable.size() < 2)
        return false;
    const QChar tone = syllable.back();
    if (tone < u'1' || tone > u'5')
        return false;
    for (QChar c : syllable.chopped(1))
        if (c < u'a' || c > u'z')
            return false;
    return true;
}

const QStringList *MandarinDictionary::word(const QString &word) const
{
    const auto found = m_words.constFind(word);
    return found == m_words.cend() ? nullptr : &*found;
}

bool MandarinDictionary::addChars(QStringView line)
{
    const qsizetype tab = line.indexOf(u'\t');
    if (tab <= 0)
        return false;
    QStringList readings;
    for (QStringView reading : line.left(tab).split(u' ', Qt::SkipEmptyParts)) {
        if (!isReading(reading))
            return false;
        readings << reading.toString();
    }
    const QList<uint> characters = line.mid(tab + 1).trimmed().toUcs4();
    if (readings.isEmpty() || characters.isEmpty())
        return false;
    for (uint c : characters)
        m_chars.insert(char32_t(c), readings);
    return true;
}

bool MandarinDictionary::addWord(QStringView line)
{
    const QList<QStringView> parts = line.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    const QString word = parts.front().toString();
    QStringList readings;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString reading = parts[i].toString().toLower().replace(u'ü', u'v');
        if (!isReading(reading))
            return false;
        readings << reading;
    }
    const int length = characterCount(word);
    if (readings.size() != length)
        return false;
    m_words.insert(word, readings);
    m_longestWord = std::max(m_longestWord, length);
    return true;
}

void MandarinDictionary::add(QStringView text, const BadLine &bad)
{
    enum class Section { Words, Chars } section = Section::Words;
    int number = 0;
    for (QStringView line : text.split(u'\n')) {
        ++number;
        if (number == 1 && line.startsWith(u'\xfeff'))
            line = line.mid(1);
        const QStringView plain = line.trimmed();
        if (plain.isEmpty() || plain.startsWith(u'#'))
            continue;
        if (plain == u"[chars]" || plain == u"[words]") {
            section = plain == u"[chars]" ? Section::Chars : Section::Words;
            continue;
        }
        const bool read = section == Section::Chars ? addChars(plain) : addWord(plain.toString().replace(u'\t', u' '));
        if (!read && bad)
            bad(number, plain);
    }
}

} // namespace mandarin
