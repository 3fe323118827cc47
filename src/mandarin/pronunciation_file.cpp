/*
 * Holds a pronunciation file as lines that keep their own bytes and ends, so one word line can
 * change while all other bytes are written back unchanged. parse gives each line a kind and
 * section, and collects into m_words the word lines that count. setReadings and remove load the
 * file again, edit m_lines, then call save, which writes the joined lines in one commit and parses
 * them again so lines and words match the disk.
 */
#include "mandarin/pronunciation_file.h"

#include "base/regular_file.h"
#include "mandarin/dictionary.h"
#include "mandarin/front_end.h"
#include "mandarin/typed_reading.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <set>

namespace mandarin {
namespace {

// Skipped when the first line is classified, but kept in that line's bytes so it is written back
// at the start.
const QByteArray kByteOrderMark = QByteArrayLiteral("\xef\xbb\xbf");

} // namespace

PronunciationFile::PronunciationFile(QString path)
    : m_path(std::move(path))
{}

bool PronunciationFile::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool PronunciationFile::load()
{
    m_lines.clear();
    m_words.clear();
    m_error.clear();
    const base::FileBytes file = base::readRegularFile(m_path, MandarinFrontEnd::kMaxCorrectionsBytes);
    // A missing file is an empty one, and save creates it.
    if (file.problem == base::FileProblem::Missing)
        return true;
    if (!file.ok())
        return fail(
            QStringLiteral("读音文件 %1 读不了：%2").arg(QFileInfo(m_path).fileName(), base::describe(file.problem)));
    return parse(file.bytes);
}

bool PronunciationFile::parse(const QByteArray &bytes)
{
    m_lines.clear();
    m_words.clear();
    bool wordsSection = true; // before any section, lines are words
    // Bytes "a\r\nb" give "a" with end "\r\n", then "b" with no end, since no newline follows it;
    // empty bytes give no lines.
    for (qsizetype at = 0; at < bytes.size();) {
        Line line;
        const qsizetype newline = bytes.indexOf('\n', at);
        const qsizetype end = newline < 0 ? bytes.size() : newline;
        line.text = bytes.mid(at, end - at);
        if (newline >= 0) {
            line.end = line.text.endsWith('\r') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
            // Takes off the '\r' of "\r\n" (2 − 1 = 1 byte) and nothing for "\n" (1 − 1 = 0); the
            // '\n' was never in text.
            line.text.chop(line.end.size() - 1);
        }
        at = newline < 0 ? bytes.size() : newline + 1;

        const bool first = m_lines.empty();
        const QString plain =
            QString::fromUtf8(first && line.text.startsWith(kByteOrderMark) ? line.text.mid(3) : line.text).trimmed();
        if (plain.isEmpty()) {
            line.kind = Line::Kind::Blank;
        } else if (plain.startsWith(u'#')) {
            line.kind = Line::Kind::Comment;
        } else if (plain == u"[chars]" || plain == u"[words]") {
            line.kind = Line::Kind::Header;
            wordsSection = plain == u"[words]";
        } else {
            MandarinDictionary::WordLine read;
            // Word lines count only in a words section; a line readWordLine cannot read, or one
            // under [chars], stays Other and is never edited.
            line.kind = wordsSection && MandarinDictionary::readWordLine(plain, &read) ? Line::Kind::Word
                                                                                       : Line::Kind::Other;
            if (line.kind == Line::Kind::Word) {
                line.word = read.word;
                m_words.push_back({read.word, read.readings, int(m_lines.size()) + 1});
            }
        }
        line.wordsSection = wordsSection;
        m_lines.push_back(std::move(line));
    }
    // Of a word listed twice, the later line counts, as in the front end.
    std::set<QString> seen;
    // Walking back, a word is first met at its last line; counting holds the file order reversed,
    // which the assign below undoes: a(1), b(2), a(3) end as b(2), a(3).
    std::vector<WordCorrection> counting;
    for (auto w = m_words.rbegin(); w != m_words.rend(); ++w)
        if (seen.insert(w->word).second)
            counting.push_back(std::move(*w));
    m_words.assign(std::make_move_iterator(counting.rbegin()), std::make_move_iterator(counting.rend()));
    return true;
}

std::optional<WordCorrection> PronunciationFile::find(const QString &word) const
{
    const auto found = std::find_if(m_words.begin(), m_words.end(),
                                    [&word](const WordCorrection &w) { return w.word == word; });
    return found == m_words.end() ? std::nullopt : std::optional(*found);
}

QByteArray PronunciationFile::lineEnd() const
{
    for (const Line &line : m_lines)
        if (!line.end.isEmpty())
            return line.end;
    return QByteArrayLiteral("\n");
}

// The index to insert at: just after the last Word or Other line of the last [words] section, else
// of the lines before any header, so blanks and comments after them stay below the new line.
qsizetype PronunciationFile::placeForNewWord(bool *needsHeader) const
{
    *needsHeader = false;
    const auto isHeader = [this](qsizetype i) { return m_lines[std::size_t(i)].kind == Line::Kind::Header; };
    const auto isEntry = [this](qsizetype i) {
        const Line::Kind kind = m_lines[std::size_t(i)].kind;
        return kind == Line::Kind::Word || kind == Line::Kind::Other;
    };
    const qsizetype count = qsizetype(m_lines.size());
    // The last [words] section, else the lines before any section.
    qsizetype from = 0;
    for (qsizetype i = 0; i < count; ++i)
        if (isHeader(i) && m_lines[std::size_t(i)].wordsSection)
            from = i + 1;
    const bool underHeader = from > 0;
    qsizetype to = from;
    while (to < count && !isHeader(to))
        ++to;
    for (qsizetype i = to - 1; i >= from; --i)
        if (isEntry(i))
            return i + 1;
    if (underHeader)
        return from;
    if (to == count && count > 0)
        return count; // no section at all: the whole file is words
    *needsHeader = true;
    return count;
}

bool PronunciationFile::setReadings(const QString &word, const QStringList &readings)
{
    // Reading first keeps a hand edit made since; every check comes before any change, so a
    // failure leaves the file as it was.
    if (!load())
        return false;
    if (const QString problem = wordProblem(word); !problem.isEmpty())
        return fail(problem);
    if (readings.size() != characterCount(word))
        return fail(QStringLiteral("读音有 %1 个音节，「%2」有 %3 个字")
                        .arg(readings.size())
                        .arg(word)
                        .arg(characterCount(word)));
    for (const QString &reading : readings)
        if (!MandarinDictionary::isReading(reading))
            return fail(QStringLiteral("「%1」不是带声调的拼音").arg(reading));

    const QByteArray text = (word + u' ' + readings.join(u' ')).toUtf8();
    // The last line of the word is the one that counts, so it is rewritten; earlier duplicates
    // stay.
    const auto last = std::find_if(m_lines.rbegin(), m_lines.rend(), [&word](const Line &line) {
        return line.kind == Line::Kind::Word && line.word == word;
    });
    if (last != m_lines.rend()) {
        const bool marked = last == std::prev(m_lines.rend()) && last->text.startsWith(kByteOrderMark);
        last->text = marked ? kByteOrderMark + text : text;
    } else {
        bool needsHeader = false;
        const qsizetype place = placeForNewWord(&needsHeader);
        const QByteArray end = lineEnd();
        // Only the bytes count: the lines are read again once written.
        std::vector<Line> added;
        const auto add = [&](const QByteArray &bytes) { added.push_back({bytes, end, Line::Kind::Other, true, {}}); };
        if (needsHeader && place > 0 && m_lines[std::size_t(place - 1)].kind != Line::Kind::Blank)
            add({});
        if (needsHeader)
            add(QByteArrayLiteral("[words]"));
        add(text);
        // A last line without an end gets one, so "a hang2" with no newline does not run into the
        // new line.
        if (place > 0 && m_lines[std::size_t(place - 1)].end.isEmpty())
            m_lines[std::size_t(place - 1)].end = end;
        m_lines.insert(m_lines.begin() + place, added.begin(), added.end());
    }
    return save();
}

bool PronunciationFile::remove(const QString &word)
{
    if (!load())
        return false;
    // A byte order mark stays at the start of the file.
    const bool marked = !m_lines.empty() && m_lines.front().text.startsWith(kByteOrderMark);
    // Every line of the word goes; a word not in the file succeeds without writing.
    const auto gone = std::remove_if(m_lines.begin(), m_lines.end(), [&word](const Line &line) {
        return line.kind == Line::Kind::Word && line.word == word;
    });
    if (gone == m_lines.end())
        return true;
    m_lines.erase(gone, m_lines.end());
    // When the removed line was the first, the mark moves to the new first line.
    if (marked && !m_lines.empty() && !m_lines.front().text.startsWith(kByteOrderMark))
        m_lines.front().text.prepend(kByteOrderMark);
    return save();
}

bool PronunciationFile::save()
{
    QByteArray bytes;
    for (const Line &line : m_lines)
        bytes += line.text + line.end;
    const QString name = QFileInfo(m_path).fileName();
    // Kept within the limit load reads with; the >> 20 shows it in whole MB, 2097152 bytes as 2.
    if (bytes.size() > MandarinFrontEnd::kMaxCorrectionsBytes)
        return fail(QStringLiteral("读音文件 %1 将超过 %2 MB，没有保存")
                        .arg(name)
                        .arg(MandarinFrontEnd::kMaxCorrectionsBytes >> 20));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("读音文件 %1 没能保存：%2").arg(name, file.errorString()));
    // Parsing what was written gives the added lines their real kinds and refreshes m_words.
    return parse(bytes);
}

} // namespace mandarin
