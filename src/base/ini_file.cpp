#include "base/ini_file.h"

#include "base/ansi_codec.h"
#include "base/regular_file.h"

#include <QSaveFile>

#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// Lines

constexpr bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }

QByteArrayView trimmed(QByteArrayView s) noexcept
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

qsizetype find(QByteArrayView content, qsizetype from, qsizetype to, char c) noexcept
{
    if (from >= to) // an empty view may have no data pointer at all
        return -1;
    const void *hit = std::memchr(content.data() + from, c, size_t(to - from));
    return hit ? static_cast<const char *>(hit) - content.data() : -1;
}

// One line of the content. `end` leaves out the line break ("\n", "\r\n" or,
// in files from old Macs, "\r" alone); `next` is where the following line
// starts, or the content's size for a last line that has no line break.
struct Line {
    qsizetype begin;
    qsizetype end;
    qsizetype next;

    bool hasBreak() const noexcept { return next > end; }
};

Line lineAt(QByteArrayView content, qsizetype begin) noexcept
{
    const qsizetype size = content.size();
    const qsizetype nl = find(content, begin, size, '\n');
    // A carriage return before the line feed (or before the end) that is not
    // part of "\r\n" ends the line on its own.
    const qsizetype limit = nl < 0 ? size : nl;
    const qsizetype cr = find(content, begin, limit, '\r');
    if (cr >= 0 && cr + 1 < limit)
        return {begin, cr, cr + 1};
    if (nl < 0)
        return cr >= 0 ? Line{begin, cr, size} : Line{begin, size, size};
    const qsizetype end = (nl > begin && content[nl - 1] == '\r') ? nl - 1 : nl;
    return {begin, end, nl + 1};
}

// Where the first line starts: after a UTF-8 byte-order mark, which an
// editor may have put before the first section.
qsizetype contentStart(QByteArrayView content) noexcept { return content.startsWith("\xEF\xBB\xBF") ? 3 : 0; }

// The line break to use for new lines: the one the file already uses, judged
// by its first line, or "\n" for a file with none yet.
QByteArrayView lineBreakOf(QByteArrayView content) noexcept
{
    const qsizetype nl = find(content, 0, content.size(), '\n');
    if (nl > 0 && content[nl - 1] == '\r')
        return "\r\n";
    return "\n";
}

// ---------------------------------------------------------------------------
// Names

// ASCII letters fold, everything else compares exactly. A byte of 0x80 or more
// starts a two-byte character whose second byte may look like an ASCII letter
// (GBK uses 0x40..0x7E there), so such pairs are compared as a whole: folding
// that second byte would make two different Chinese characters equal.
bool sameName(QByteArrayView a, QByteArrayView b) noexcept
{
    if (a.size() != b.size())
        return false;
    const qsizetype n = a.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar x = uchar(a[i]);
        const uchar y = uchar(b[i]);
        if (x >= 0x80) {
            if (x != y)
                return false;
            if (++i < n && a[i] != b[i])
                return false;
            continue;
        }
        if (x != y) {
            const uchar lx = (x >= 'A' && x <= 'Z') ? uchar(x | 0x20) : x;
            const uchar ly = (y >= 'A' && y <= 'Z') ? uchar(y | 0x20) : y;
            if (lx != ly)
                return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// What a line says

struct LineKind {
    enum Kind { Other, Section, Item } kind = Other;
    QByteArrayView name;      // section name or key, trimmed
    qsizetype valueBegin = 0; // for items: the trimmed value's bounds
    qsizetype valueEnd = 0;
};

constexpr bool startsComment(char c) noexcept { return c == ';' || c == '#'; }

constexpr bool isQuote(char16_t c) noexcept { return c == u'"' || c == u'\''; }

// A value in one pair of quotes reads without them, as the classic calls read
// it: size="50" is 50.
bool isQuoted(QByteArrayView value) noexcept
{
    return value.size() >= 2 && isQuote(char16_t(uchar(value.front()))) && value.back() == value.front();
}

// Reading leaves out the blanks around a value and one pair of quotes around
// it. A value that would lose either is written inside double quotes, which
// reading takes off again, so that it reads back as it was written. Every
// other value is written as it stands. Only ASCII counts at the ends, so a
// text's first and last characters say the same as its bytes would. The
// value is not empty.
bool needsQuotes(char16_t front, char16_t back, qsizetype size) noexcept
{
    return front == u' ' || front == u'\t' || back == u' ' || back == u'\t'
        || (size >= 2 && isQuote(front) && back == front);
}
bool needsQuotes(QByteArrayView value) noexcept
{
    return !value.isEmpty() && needsQuotes(uchar(value.front()), uchar(value.back()), value.size());
}
bool needsQuotes(QStringView value) noexcept
{
    return !value.isEmpty() && needsQuotes(value.front().unicode(), value.back().unicode(), value.size());
}

// A section header is "[name]" with anything after the ']' ignored; an item
// is "key=value" split at the first '='. Comments start with ';' or '#'.
LineKind classify(QByteArrayView content, const Line &line) noexcept
{
    qsizetype p = line.begin;
    while (p < line.end && isBlank(content[p]))
        ++p;
    if (p == line.end || startsComment(content[p]))
        return {};

    if (content[p] == '[') {
        const qsizetype close = find(content, p + 1, line.end, ']');
        if (close >= 0)
            return {LineKind::Section, trimmed(content.sliced(p + 1, close - p - 1)), 0, 0};
    }

    const qsizetype eq = find(content, p, line.end, '=');
    if (eq < 0)
        return {};
    qsizetype vb = eq + 1;
    qsizetype ve = line.end;
    while (vb < ve && isBlank(content[vb]))
        ++vb;
    while (ve > vb && isBlank(content[ve - 1]))
        --ve;
    return {LineKind::Item, trimmed(content.sliced(p, eq - p)), vb, ve};
}

// ---------------------------------------------------------------------------
// Finding an item

// Where the item is, or where a new one would go.
struct Lookup {
    enum State { NoSection, NoKey, Found } state = NoSection;
    // Found: the value's bounds.
    qsizetype valueBegin = 0;
    qsizetype valueEnd = 0;
    // NoKey: the section's last item line, or its header when it has none.
    Line anchor{};
};

Lookup lookup(QByteArrayView content, QByteArrayView section, QByteArrayView key) noexcept
{
    section = trimmed(section);
    key = trimmed(key);
    const qsizetype size = content.size();

    // Find the first header of that name.
    qsizetype pos = contentStart(content);
    Line header{};
    bool inSection = false;
    while (pos < size) {
        const Line line = lineAt(content, pos);
        pos = line.next;
        const LineKind kind = classify(content, line);
        if (kind.kind == LineKind::Section && sameName(kind.name, section)) {
            header = line;
            inSection = true;
            break;
        }
    }
    if (!inSection)
        return {};

    // Walk its body up to the next header of any name.
    Lookup result{Lookup::NoKey, 0, 0, header};
    while (pos < size) {
        const Line line = lineAt(content, pos);
        pos = line.next;
        const LineKind kind = classify(content, line);
        if (kind.kind == LineKind::Section)
            break;
        if (kind.kind != LineKind::Item)
            continue;
        if (sameName(kind.name, key))
            return {Lookup::Found, kind.valueBegin, kind.valueEnd, line};
        result.anchor = line;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Changing an item

bool hasLineBreak(QByteArrayView s) noexcept { return s.contains('\n') || s.contains('\r'); }

bool canWriteNames(QByteArrayView section, QByteArrayView key) noexcept
{
    section = trimmed(section);
    key = trimmed(key);
    if (section.isEmpty() || key.isEmpty())
        return false;
    if (hasLineBreak(section) || hasLineBreak(key))
        return false;
    if (section.contains(']'))
        return false;
    // Such a key would read back as something else: a comment, a header, or
    // a shorter key with the rest in the value.
    if (key.contains('=') || startsComment(key.front()) || key.front() == '[')
        return false;
    return true;
}

// The new content is old[0, cut) + lead + value + trail + old[resume, end).
// Kept in pieces so that a large value or file is written without first being
// copied into one buffer.
struct Splice {
    qsizetype cut = 0;
    QByteArray lead;
    QByteArray trail;
    qsizetype resume = 0;
};

bool endsWithBlankLine(QByteArrayView content) noexcept
{
    // Only called on content that ends in a line break.
    qsizetype e = content.size() - 1; // the final '\n'
    if (e > 0 && content[e - 1] == '\r')
        --e;
    while (e > 0 && isBlank(content[e - 1]))
        --e;
    return e == 0 || content[e - 1] == '\n';
}

Splice plan(QByteArrayView content, QByteArrayView section, QByteArrayView key, bool quoted)
{
    const QByteArrayView quote = quoted ? "\"" : "";
    const Lookup found = lookup(content, section, key);
    if (found.state == Lookup::Found)
        return {found.valueBegin, quote.toByteArray(), quote.toByteArray(), found.valueEnd};

    const QByteArrayView br = lineBreakOf(content);
    Splice s;
    if (found.state == Lookup::NoKey) {
        // Right after the section's last item, so the new item joins its
        // siblings ahead of any blank lines or comments leading to the next
        // section.
        s.cut = s.resume = found.anchor.next;
        if (!found.anchor.hasBreak())
            s.lead.append(br);
    } else {
        s.cut = s.resume = content.size();
        if (!content.isEmpty()) {
            // Finish an unterminated last line, then leave a blank line
            // between sections unless the file already ends with one.
            if (content.back() != '\n')
                s.lead.append(br).append(br);
            else if (!endsWithBlankLine(content))
                s.lead.append(br);
        }
        s.lead.append('[').append(trimmed(section)).append(']').append(br);
    }
    s.lead.append(trimmed(key)).append('=').append(quote);
    s.trail = quote.toByteArray().append(br);
    return s;
}

// ---------------------------------------------------------------------------
// Files

// The largest INI file read or written. A saved book is kept as one item,
// four bytes of list per byte of text, so this is a book of some 512 MB; a
// bigger file in its place is refused rather than read into memory, and no
// write makes one the next read would refuse.
constexpr qint64 kMaxFileBytes = qint64(2) << 30;

// A file's content for the time it is needed. It is read, never mapped:
// another program cutting the file short while a mapping is read would end
// this one with SIGBUS, even on the thread that saves in the background.
class FileContent {
public:
    enum Status { Ok, Missing, Failed };

    explicit FileContent(const QString &path)
    {
        base::FileBytes read = base::readRegularFile(path, kMaxFileBytes);
        m_bytes = std::move(read.bytes);
        switch (read.problem) {
        case base::FileProblem::None: m_status = Ok; break;
        // Only regular files hold settings: a named pipe, a device or a
        // folder reads as no file at all.
        case base::FileProblem::Missing:
        case base::FileProblem::NotAFile: m_status = Missing; break;
        default: m_status = Failed; break;
        }
    }

    Status status() const noexcept { return m_status; }
    QByteArrayView bytes() const noexcept { return m_bytes; }

private:
    QByteArray m_bytes;
    Status m_status = Failed;
};

// Writes to the temporary file, remembering whether everything got there.
class Output {
public:
    explicit Output(QSaveFile &file)
        : m_file(file)
    {}

    // Writes value bytes: refuses a line break, which would end the item's
    // line early and turn the rest of the value into lines of its own.
    bool value(QByteArrayView bytes)
    {
        if (hasLineBreak(bytes)) {
            m_ok = false;
            return false;
        }
        return raw(bytes);
    }

    bool raw(QByteArrayView bytes)
    {
        m_written += bytes.size();
        if (m_written > kMaxFileBytes)
            m_ok = false;
        if (m_ok && !bytes.isEmpty())
            m_ok = m_file.write(bytes.data(), bytes.size()) == bytes.size();
        return m_ok;
    }

    bool ok() const noexcept { return m_ok; }

private:
    QSaveFile &m_file;
    qint64 m_written = 0;
    bool m_ok = true;
};

// Replaces `file` by its content with the item set. `writeValue(Output &)`
// writes the value piece by piece, so that a long text is converted to bytes
// as it goes out rather than into one large buffer first; `quoted` puts it in
// quotes (see needsQuotes).
//
// QSaveFile writes a temporary file in the same folder, syncs it to disk and
// renames it over the old file; it never falls back to writing in place. Any
// failure before the rename leaves the old file as it was.
template <typename WriteValue>
bool replaceItem(const QString &file, QByteArrayView section, QByteArrayView key, bool quoted, WriteValue writeValue)
{
    if (!canWriteNames(section, key))
        return false;
    const FileContent old(file);
    if (old.status() == FileContent::Failed)
        return false;
    const QByteArrayView content = old.bytes();
    const Splice s = plan(content, section, key, quoted);

    QSaveFile target(file);
    // Unbuffered: the pieces are large, and a buffer would only copy them.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    Output out(target);
    out.raw(content.first(s.cut));
    out.raw(s.lead);
    writeValue(out);
    out.raw(s.trail);
    out.raw(content.sliced(s.resume));
    if (!out.ok()) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}

} // namespace

namespace ini {

std::optional<QByteArrayView> findItem(QByteArrayView content, QByteArrayView section, QByteArrayView key)
{
    const Lookup found = lookup(content, section, key);
    if (found.state != Lookup::Found)
        return std::nullopt;
    const QByteArrayView value = content.sliced(found.valueBegin, found.valueEnd - found.valueBegin);
    return isQuoted(value) ? value.sliced(1, value.size() - 2) : value;
}

std::optional<QByteArray> withItem(QByteArrayView content, QByteArrayView section, QByteArrayView key,
                                   QByteArrayView value)
{
    if (!canWriteNames(section, key) || hasLineBreak(value))
        return std::nullopt;
    const Splice s = plan(content, section, key, needsQuotes(value));
    QByteArray out;
    out.reserve(s.cut + s.lead.size() + value.size() + s.trail.size() + (content.size() - s.resume));
    out.append(content.first(s.cut));
    out.append(s.lead);
    out.append(value);
    out.append(s.trail);
    out.append(content.sliced(s.resume));
    return out;
}

std::optional<QByteArray> tryReadItemBytes(const QString &file, QByteArrayView section, QByteArrayView key)
{
    const FileContent content(file);
    if (content.status() == FileContent::Failed)
        return std::nullopt;
    if (content.status() == FileContent::Missing)
        return QByteArray();
    const auto value = findItem(content.bytes(), section, key);
    return value ? value->toByteArray() : QByteArray();
}

QByteArray readItemBytes(const QString &file, QByteArrayView section, QByteArrayView key)
{
    return tryReadItemBytes(file, section, key).value_or(QByteArray());
}

bool writeItemFrom(const QString &file, QByteArrayView section, QByteArrayView key,
                   const std::function<bool(const ValuePieces &put)> &source)
{
    return replaceItem(file, section, key, false,
                       [&source](Output &out) { source([&out](QByteArrayView piece) { return out.value(piece); }); });
}

bool writeItemBytes(const QString &file, QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    return replaceItem(file, section, key, needsQuotes(value), [value](Output &out) { out.value(value); });
}

QString readItem(const QString &file, QStringView section, QStringView key)
{
    const FileContent content(file);
    if (content.status() != FileContent::Ok)
        return {};
    // Decoded straight from the file's bytes: no copy of a large value.
    const auto value = findItem(content.bytes(), ansi::encode(section), ansi::encode(key));
    return value ? ansi::decode(*value) : QString();
}

bool writeItem(const QString &file, QStringView section, QStringView key, QStringView value)
{
    return replaceItem(file, ansi::encode(section), ansi::encode(key), needsQuotes(value), [value](Output &out) {
        // Converted a piece at a time: each piece is small enough to stay in
        // the cache between the ASCII check and the conversion. GB18030 maps
        // every character on its own, so pieces convert exactly as the whole
        // would, as long as no piece splits a surrogate pair.
        constexpr qsizetype piece = 64 * 1024;
        for (qsizetype at = 0; at < value.size();) {
            qsizetype n = qMin(piece, value.size() - at);
            if (at + n < value.size() && value[at + n - 1].isHighSurrogate())
                --n;
            if (!out.value(ansi::encode(value.sliced(at, n))))
                return;
            at += n;
        }
    });
}

} // namespace ini
