#include "settings/reading_positions.h"

#include "base/line_escapes.h"
#include "base/regular_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>
#include <vector>

// The file is a list of numbered sections, the most recent first:
//
//     [1]
//     path=/home/小明/书/三国演义.txt
//     size=1834231
//     position=52011
//     digest=3f786850e387550fdab836ed7e6dc881de23001b
//     open=1
//
// `digest` (optional) fingerprints the text the position counts in, and
// `open=1` marks the book the box held when the program last wrote the
// file; only the first entry can carry it. `chapter-rule` (optional) names
// how the book's chapters are found, and `chapter-pattern` (optional) holds
// a person's own pattern for it, escaped as a path is; a pattern that cannot
// be read leaves the rule out. A key this version does not know
// is kept with its entry as it stands, so a newer version's data outlives a
// run of an older one.
// The number is only there for a person reading the file; the order of the
// sections is what counts. A path is stored as UTF-8 text, so Chinese names
// stay readable, with a backslash escape for what a line cannot hold: "\\"
// is a backslash, and "\uXXXX" (four hex digits) a control character (line
// breaks, tabs), a UTF-16 half without its partner, a byte-order mark
// (UTF-8 decoding would drop it) or a space at either end of the path
// (blanks around values do not count on reading). '=', ';', '['
// and ']' need nothing: a value runs from the first '=' to the end of its
// line, and only a line that starts with '[' opens a section.
//
// On reading, anything that is not a whole entry - a section without a path,
// size or position, a number that is not plain digits or too big, a bad
// escape - is skipped, and of two entries for the same file the first counts.

namespace settings {

namespace {

// 100 paths come to a few megabytes at the very most; the rest of a bigger
// file is not read, so a stray huge file cannot exhaust memory.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

struct Entry {
    QString path;
    qint64 size = 0;
    qsizetype position = 0;
    QByteArray digest;
    bool open = false;
    ReadingPositions::ChapterRule rule;
    QList<QByteArray> unknownLines; // "key=value", as read
};

bool isRuleName(QStringView name)
{
    return !name.isEmpty() && name.size() <= ReadingPositions::kMaxRuleName
        && std::all_of(name.begin(), name.end(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'; });
}

bool isDigest(QByteArrayView text)
{
    return text.size() == 40 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Plain decimal digits only: no sign, no blanks, nothing beyond `max`.
std::optional<qint64> number(QByteArrayView text, qint64 max)
{
    quint64 value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.isEmpty() || error != std::errc() || stop != end || value > quint64(max))
        return std::nullopt;
    return qint64(value);
}

bool isKnownKey(QByteArrayView key)
{
    for (const char *known : {"path", "size", "position", "digest", "open", "chapter-rule", "chapter-pattern"})
        if (key == known)
            return true;
    return false;
}

std::vector<Entry> parse(QByteArrayView content)
{
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);

    std::vector<Entry> entries;
    // The section being read. A field that cannot be read stays empty, which
    // leaves the entry out; of a field given twice the first counts.
    struct Section {
        bool open = false;
        bool seenPath = false, seenSize = false, seenPosition = false, seenDigest = false, seenOpen = false;
        bool seenRule = false, seenPattern = false;
        std::optional<QString> path;
        std::optional<qint64> size, position;
        QByteArray digest;
        bool markedOpen = false;
        QString rule;
        std::optional<QString> pattern = QString();
        QList<QByteArray> unknownLines;
    } section;
    const auto finish = [&] {
        if (section.path && !section.path->isEmpty() && section.size && section.position) {
            const bool known = std::any_of(entries.begin(), entries.end(), [&](const Entry &e) {
                return e.path == *section.path && e.size == *section.size;
            });
            // A pattern that cannot be read leaves the rule out, not the place.
            ReadingPositions::ChapterRule rule;
            if (!section.rule.isEmpty() && section.pattern)
                rule = {section.rule, *section.pattern};
            if (!known)
                entries.push_back({*section.path, *section.size, qsizetype(*section.position), section.digest,
                                   section.markedOpen && entries.empty(), rule, section.unknownLines});
        }
        section = {};
    };

    while (!content.isEmpty()) {
        qsizetype lineEnd = content.indexOf('\n');
        if (lineEnd < 0)
            lineEnd = content.size();
        const QByteArrayView line = content.first(lineEnd).trimmed();
        content = content.sliced(std::min(lineEnd + 1, content.size()));

        if (line.startsWith('[')) {
            finish();
            section.open = true;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!section.open || equals < 0 || line.startsWith(';') || line.startsWith('#'))
            continue;
        const QByteArrayView key = line.first(equals).trimmed();
        const QByteArrayView value = line.sliced(equals + 1).trimmed();
        if (key == "path" && !std::exchange(section.seenPath, true))
            section.path = base::unescapeLine(QString::fromUtf8(value));
        else if (key == "size" && !std::exchange(section.seenSize, true))
            section.size = number(value, std::numeric_limits<qint64>::max());
        else if (key == "position" && !std::exchange(section.seenPosition, true))
            section.position = number(value, std::numeric_limits<qsizetype>::max());
        else if (key == "digest" && !std::exchange(section.seenDigest, true) && isDigest(value))
            section.digest = value.toByteArray();
        else if (key == "open" && !std::exchange(section.seenOpen, true))
            section.markedOpen = value == "1";
        else if (key == "chapter-rule" && !std::exchange(section.seenRule, true)) {
            if (const QString name = QString::fromUtf8(value); isRuleName(name))
                section.rule = name;
        } else if (key == "chapter-pattern" && !std::exchange(section.seenPattern, true))
            section.pattern = base::unescapeLine(QString::fromUtf8(value));
        else if (!isKnownKey(key))
            section.unknownLines << line.toByteArray();
    }
    finish();
    return entries;
}

QByteArray serialized(const std::vector<Entry> &entries)
{
    QByteArray out = "; How far each imported text was read, the most recent first.\n";
    int number = 0;
    for (const Entry &entry : entries) {
        out += '[' + QByteArray::number(++number) + "]\n";
        out += "path=" + base::escapeLine(entry.path).toUtf8() + '\n';
        out += "size=" + QByteArray::number(entry.size) + '\n';
        out += "position=" + QByteArray::number(entry.position) + '\n';
        if (!entry.digest.isEmpty())
            out += "digest=" + entry.digest + '\n';
        if (!entry.rule.name.isEmpty()) {
            out += "chapter-rule=" + entry.rule.name.toUtf8() + '\n';
            if (!entry.rule.pattern.isEmpty())
                out += "chapter-pattern=" + base::escapeLine(entry.rule.pattern).toUtf8() + '\n';
        }
        if (entry.open)
            out += "open=1\n";
        for (const QByteArray &line : entry.unknownLines)
            out += line + '\n';
    }
    return out;
}

// The entries in the file: none when it is missing, nothing when it is
// there but cannot be read, a named pipe or a device among them: the window
// asks for positions at every import and must not wait for a writer.
std::optional<std::vector<Entry>> load(const QString &path, QString *error)
{
    base::FileProblem problem = base::FileProblem::None;
    const auto file = base::openRegularFile(path, &problem);
    if (problem == base::FileProblem::Missing)
        return std::vector<Entry>{};
    if (!file) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, base::describe(problem));
        return std::nullopt;
    }
    const QByteArray content = file->read(kMaxFileBytes);
    if (file->error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file->errorString());
        return std::nullopt;
    }
    return parse(content);
}

} // namespace

ReadingPositions::ReadingPositions(QString iniPath)
    : m_path(std::move(iniPath))
{}

std::optional<qsizetype> ReadingPositions::positionOf(const QString &filePath, qint64 fileSize) const
{
    const auto entries = load(m_path, nullptr);
    if (!entries)
        return std::nullopt;
    for (const Entry &entry : *entries)
        if (entry.path == filePath && entry.size == fileSize)
            return entry.position;
    return std::nullopt;
}

bool ReadingPositions::remember(const QString &filePath, qint64 fileSize, qsizetype position)
{
    return store({filePath, fileSize, {}}, position, false);
}

bool ReadingPositions::rememberOpen(const Book &book, qsizetype position) { return store(book, position, true); }

std::optional<ReadingPositions::OpenBook> ReadingPositions::openBook() const
{
    const auto entries = load(m_path, nullptr);
    if (!entries || entries->empty() || !entries->front().open)
        return std::nullopt;
    const Entry &first = entries->front();
    return OpenBook{{first.path, first.size, first.digest}, first.position};
}

QStringList ReadingPositions::recentPaths(int count) const
{
    QStringList paths;
    const auto entries = load(m_path, nullptr);
    for (const Entry &entry : entries.value_or(std::vector<Entry>{}))
        if (paths.size() < count && !paths.contains(entry.path))
            paths << entry.path;
    return paths;
}

std::optional<ReadingPositions::OpenBook> ReadingPositions::bookWithDigest(const QByteArray &digest) const
{
    const auto entries = load(m_path, nullptr);
    if (!entries || !isDigest(digest))
        return std::nullopt;
    for (const Entry &entry : *entries)
        if (entry.digest == digest)
            return OpenBook{{entry.path, entry.size, entry.digest}, entry.position};
    return std::nullopt;
}

ReadingPositions::ChapterRule ReadingPositions::chapterRuleOf(const QString &filePath, qint64 fileSize) const
{
    const auto entries = load(m_path, nullptr);
    for (const Entry &entry : entries.value_or(std::vector<Entry>{}))
        if (entry.path == filePath && entry.size == fileSize)
            return entry.rule;
    return {};
}

bool ReadingPositions::setChapterRule(const Book &book, const ChapterRule &rule)
{
    m_error.clear();
    if (!rule.name.isEmpty() && !isRuleName(rule.name)) {
        m_error = QStringLiteral("no chapter rule is named %1").arg(rule.name);
        return false;
    }
    auto entries = load(m_path, &m_error);
    if (!entries)
        return false;
    const auto entry = std::find_if(entries->begin(), entries->end(),
                                    [&](const Entry &e) { return e.path == book.path && e.size == book.size; });
    if (entry == entries->end()) {
        if (rule.name.isEmpty())
            return true;
        if (!store(book, 0, false))
            return false;
        return setChapterRule(book, rule);
    }
    entry->rule = rule.name.isEmpty() ? ChapterRule{} : rule;
    return write(serialized(*entries));
}

bool ReadingPositions::closeBook()
{
    m_error.clear();
    auto entries = load(m_path, &m_error);
    if (!entries)
        return false;
    if (entries->empty() || !entries->front().open)
        return true;
    entries->front().open = false;
    return write(serialized(*entries));
}

bool ReadingPositions::store(const Book &book, qsizetype position, bool open)
{
    m_error.clear();
    const QString &filePath = book.path;
    const qint64 fileSize = book.size;
    if (filePath.isEmpty() || fileSize < 0 || position < 0) {
        m_error = QStringLiteral("no position for an empty path, a negative size or a negative position");
        return false;
    }
    // A file that is there but cannot be read is not overwritten: the other
    // files' positions would be lost with it.
    auto entries = load(m_path, &m_error);
    if (!entries)
        return false;
    // The book's rule and the keys of a newer version go with it.
    Entry stored{filePath, fileSize, position, isDigest(book.digest) ? book.digest : QByteArray(), open, {}, {}};
    const auto old = std::find_if(entries->begin(), entries->end(),
                                  [&](const Entry &e) { return e.path == filePath && e.size == fileSize; });
    if (old != entries->end()) {
        stored.rule = old->rule;
        stored.unknownLines = old->unknownLines;
        entries->erase(old);
    }
    for (Entry &entry : *entries)
        entry.open = false;
    entries->insert(entries->begin(), std::move(stored));
    if (entries->size() > size_t(kMaxEntries))
        entries->resize(kMaxEntries);
    return write(serialized(*entries));
}

bool ReadingPositions::write(const QByteArray &content)
{
    // Unbuffered, so a short write (a full disk) shows in write()'s count:
    // a buffered QSaveFile finds it only while committing, and commits the
    // cut file all the same.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, file.errorString());
        return false;
    }
    if (file.write(content) != content.size()) {
        m_error = QStringLiteral("cannot write %1: %2")
                      .arg(m_path,
                           file.error() == QFileDevice::NoError ? QStringLiteral("the disk is full")
                                                                : file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}

// A book of hundreds of megabytes is fingerprinted by its length, its ends
// and samples through its middle, so opening it costs no pass over it all;
// texts up to kWholeText are hashed whole.
QByteArray textDigest(QStringView text)
{
    constexpr qsizetype kWholeText = 1 << 20;
    constexpr qsizetype kEnd = 1 << 18;
    constexpr qsizetype kSample = 1 << 12;
    constexpr qsizetype kSamples = 64;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&hash](QStringView part) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(part.utf16()), part.size() * 2));
    };
    if (text.size() <= kWholeText) {
        add(text);
    } else {
        const qint64 length = text.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
        add(text.first(kEnd));
        const qsizetype step = (text.size() - 2 * kEnd - kSample) / kSamples;
        for (qsizetype i = 0; i < kSamples; ++i)
            add(text.sliced(kEnd + i * step, kSample));
        add(text.last(kEnd));
    }
    return hash.result().toHex();
}

} // namespace settings
