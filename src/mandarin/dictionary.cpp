/*
 * Parses dictionary text into three lookups: each character's readings, the set of syllables
 * without tones, and each word's per-character readings. add() walks the text line by line,
 * follows the [chars]/[words] headers, and passes each line to addChars or addWord. A line either
 * one rejects goes to the optional callback with its number.
 */
#include "mandarin/dictionary.h"

namespace mandarin {

bool MandarinDictionary::isReading(QStringView syllable)
{
    // A reading needs at least one letter and a tone: "hang2" passes, "Hang2" and "hang6" fail.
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
    // Points into m_words, so it stays valid only until the hash changes.
    return found == m_words.cend() ? nullptr : &*found;
}

bool MandarinDictionary::addChars(QStringView line)
{
    const qsizetype tab = line.indexOf(u'\t');
    // A tab at 0 means no readings before it, and -1 means no tab at all.
    if (tab <= 0)
        return false;
    QStringList readings;
    for (QStringView reading : line.left(tab).split(u' ', Qt::SkipEmptyParts)) {
        if (!isReading(reading))
            return false;
        readings << reading.toString();
    }
    // toUcs4 keeps a character outside the Basic Multilingual Plane whole, as one key.
    const QList<uint> characters = line.mid(tab + 1).trimmed().toUcs4();
    if (readings.isEmpty() || characters.isEmpty())
        return false;
    for (uint c : characters)
        m_chars.insert(char32_t(c), readings);
    for (const QString &reading : std::as_const(readings))
        m_syllables.insert(reading.chopped(1));
    return true;
}

bool MandarinDictionary::readWordLine(QStringView line, WordLine *out)
{
    const QString spaced = line.toString().replace(u'\t', u' ');
    const QList<QStringView> parts = QStringView(spaced).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return false;
    WordLine read{parts.front().toString(), {}};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // Lowercased with ü as v first, so "Lü4" is stored as "lv4".
        const QString reading = parts[i].toString().toLower().replace(u'ü', u'v');
        if (!isReading(reading))
            return false;
        read.readings << reading;
    }
    // Compared in code points: "银行 yin2 hang2" gives 2 and 2.
    if (read.readings.size() != characterCount(read.word))
        return false;
    *out = std::move(read);
    return true;
}

bool MandarinDictionary::addWord(QStringView line)
{
    WordLine read;
    if (!readWordLine(line, &read))
        return false;
    m_longestWord = std::max(m_longestWord, int(read.readings.size()));
    m_words.insert(read.word, read.readings);
    return true;
}

void MandarinDictionary::add(QStringView text, const BadLine &bad)
{
    enum class Section { Words, Chars } section = Section::Words;
    int number = 0;
    for (QStringView line : text.split(u'\n')) {
        ++number;
        // A byte-order mark is dropped only from the first line.
        if (number == 1 && line.startsWith(u'\xfeff'))
            line = line.mid(1);
        const QStringView plain = line.trimmed();
        if (plain.isEmpty() || plain.startsWith(u'#'))
            continue;
        if (plain == u"[chars]" || plain == u"[words]") {
            section = plain == u"[chars]" ? Section::Chars : Section::Words;
            continue;
        }
        // Lines before any header are read as words.
        const bool read = section == Section::Chars ? addChars(plain) : addWord(plain);
        if (!read && bad)
            bad(number, plain);
    }
}

} // namespace mandarin
