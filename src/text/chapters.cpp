#include "text/chapters.h"

#include <algorithm>

namespace text {

namespace {

constexpr qsizetype kMaxNumeralLength = 12;

// What QChar::isSpace() counts, and the byte-order mark; written out, since
// it is asked for the first characters of every line.
bool isBlank(QChar qc)
{
    const char16_t c = qc.unicode();
    if (c < 0x80)
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    if (c < 0x2000)
        return c == 0x85 || c == 0xA0 || c == 0x1680;
    return c <= 0x200A || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'); }

bool isChineseNumeral(QChar c)
{
    switch (c.unicode()) {
    case u'零':
    case u'〇':
    case u'一':
    case u'二':
    case u'三':
    case u'四':
    case u'五':
    case u'六':
    case u'七':
    case u'八':
    case u'九':
    case u'十':
    case u'百':
    case u'千':
    case u'万':
    case u'两':
    case u'壹':
    case u'贰':
    case u'叁':
    case u'肆':
    case u'伍':
    case u'陆':
    case u'柒':
    case u'捌':
    case u'玖':
    case u'拾':
    case u'佰':
    case u'仟':
    case u'萬':
    case u'兩':
    case u'貳':
    case u'參':
    case u'陸': return true;
    default: return false;
    }
}

bool isRomanNumeral(QChar c)
{
    switch (c.unicode()) {
    case u'I':
    case u'V':
    case u'X':
    case u'L':
    case u'C':
    case u'D':
    case u'M': return true;
    default: return false;
    }
}

bool isMarker(QChar c)
{
    switch (c.unicode()) {
    case u'回':
    case u'章':
    case u'节':
    case u'卷':
    case u'集':
    case u'部': return true;
    default: return false;
    }
}

bool isOpeningBracket(QChar c)
{
    switch (c.unicode()) {
    case u'（':
    case u'(':
    case u'【':
    case u'[':
    case u'〔':
    case u'《':
    case u'〈':
    case u'「':
    case u'『': return true;
    default: return false;
    }
}

// Marks that may stand between a heading's number and its title.
bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u'：':
    case u':':
    case u'、':
    case u'·':
    case u'・':
    case u'•':
    case u'.':
    case u'．':
    case u'-':
    case u'－':
    case u'—':
    case u'–':
    case u'_':
    case u'~':
    case u'～':
    case u'|':
    case u'｜': return true;
    default: return false;
    }
}

// Marks that end a sentence inside a line, which no title holds.
bool isFullStop(QChar c) { return c == u'。' || c == u'；' || c == u';'; }

// Marks a sentence goes on after, which no title ends with.
bool isContinuingMark(QChar c) { return c == u'，' || c == u',' || c == u'、' || c == u'：' || c == u':'; }

// The characters a heading can start with: the quick look that keeps prose
// lines cheap.
bool mayStartHeading(QChar c)
{
    switch (c.unicode()) {
    case u'第':
    case u'楔':
    case u'序':
    case u'引':
    case u'前':
    case u'尾':
    case u'终':
    case u'后':
    case u'番':
    case u'C':
    case u'c': return true;
    default: return false;
    }
}

constexpr char16_t kHeadingWords[][3] = {u"楔子", u"序章", u"序言", u"序幕", u"引子",
                                         u"前言", u"尾声", u"终章", u"后记", u"番外"};

QStringView trimmed(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.sliced(begin, end - begin);
}

qsizetype skipBlanks(QStringView line, qsizetype i)
{
    while (i < line.size() && isBlank(line[i]))
        ++i;
    return i;
}

// The end of the run of characters from `i` on that `is` accepts.
template <typename Predicate>
qsizetype skipRun(QStringView line, qsizetype i, Predicate is)
{
    while (i < line.size() && is(line[i]))
        ++i;
    return i;
}

// The end of a number at `i` (Arabic digits, or Chinese numerals when
// `chinese`), or -1 when none is there or it is too long.
qsizetype numberEnd(QStringView line, qsizetype i, bool chinese)
{
    const qsizetype end = chinese && i < line.size() && isChineseNumeral(line[i]) ? skipRun(line, i, isChineseNumeral)
                                                                                  : skipRun(line, i, isDigit);
    return end == i || end - i > kMaxNumeralLength ? -1 : end;
}

// Whether what follows a heading's number and marker, from `i` on in a
// trimmed line, keeps the line a heading.
bool titleFollows(QStringView line, qsizetype i)
{
    if (i == line.size())
        return true;
    if (!isBlank(line[i]) && !isSeparator(line[i]) && !isOpeningBracket(line[i]))
        return false;
    const QStringView rest = line.sliced(i);
    for (QChar c : rest)
        if (isFullStop(c))
            return false;
    const qsizetype titleBegin = skipRun(rest, 0, [](QChar c) { return isBlank(c) || isSeparator(c); });
    if (titleBegin == rest.size())
        return true; // nothing but the separator
    const QChar last = rest.back();
    if (isContinuingMark(last))
        return false;
    return !(last == u'.' && rest.size() - titleBegin >= 2 && rest[rest.size() - 2] != u'.');
}

bool isNumberedHeading(QStringView line)
{
    qsizetype i = skipBlanks(line, 1); // after 第
    i = numberEnd(line, i, true);
    if (i < 0)
        return false;
    i = skipBlanks(line, i);
    if (i == line.size() || !isMarker(line[i]))
        return false;
    return titleFollows(line, i + 1);
}

bool isWordHeading(QStringView line)
{
    for (const char16_t *word : kHeadingWords) {
        if (line.size() < 2 || line[0] != word[0] || line[1] != word[1])
            continue;
        qsizetype i = 2;
        if (const qsizetype end = numberEnd(line, i, true); end > 0)
            i = end;
        if (i < line.size() && line[i] == u'篇')
            ++i;
        return titleFollows(line, i);
    }
    return false;
}

bool isLatinHeading(QStringView line)
{
    const QStringView word = u"chapter";
    if (!line.startsWith(word, Qt::CaseInsensitive))
        return false;
    qsizetype i = word.size();
    if (i == line.size() || !isBlank(line[i]))
        return false;
    i = skipBlanks(line, i);
    qsizetype end = numberEnd(line, i, false);
    if (end < 0) {
        end = skipRun(line, i, isRomanNumeral);
        if (end == i || end - i > kMaxNumeralLength)
            return false;
    }
    return titleFollows(line, end);
}

// The line's text, trimmed, each run of blanks made one space.
QString titleOf(QStringView line)
{
    const QStringView text = trimmed(line);
    QString title;
    title.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        if (blank)
            title += u' ';
        blank = false;
        title += c;
    }
    return title;
}

QString cut(QString title, qsizetype length)
{
    if (title.size() <= length)
        return title;
    if (title[length - 1].isHighSurrogate())
        --length; // never half a character
    title.truncate(length);
    while (!title.isEmpty() && title.back() == u' ')
        title.chop(1);
    return title;
}

bool isLineBreak(char16_t c) { return c <= u'\r' && (c == u'\n' || c == u'\r'); }

// Where the line starting at `from` ends: its first '\n' or '\r', or the
// text's end. Blocks of characters all above '\r', which is nearly all of
// them, are passed over with one test per block that the compiler makes a
// few vector instructions; only a block holding a lower one (a line break,
// a tab) is looked at character by character.
qsizetype lineEnd(QStringView text, qsizetype from)
{
    constexpr qsizetype kBlock = 16;
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = from;
    while (i < size) {
        if (i + kBlock <= size) {
            bool low = false;
            for (qsizetype k = 0; k < kBlock; ++k)
                low |= data[i + k] <= u'\r';
            if (!low) {
                i += kBlock;
                continue;
            }
        }
        for (const qsizetype blockEnd = std::min(i + kBlock, size); i < blockEnd; ++i)
            if (isLineBreak(data[i]))
                return i;
    }
    return size;
}

} // namespace

bool isChapterHeading(QStringView line)
{
    const QStringView text = trimmed(line);
    if (text.isEmpty() || text.size() > kMaxHeadingLength || !mayStartHeading(text.front()))
        return false;
    switch (text.front().unicode()) {
    case u'第': return isNumberedHeading(text);
    case u'C':
    case u'c': return isLatinHeading(text);
    default: return isWordHeading(text);
    }
}

std::vector<Chapter> findChapters(QStringView text)
{
    std::vector<Chapter> chapters;
    bool leadFound = false; // the first non-blank line, before any heading
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = lineEnd(text, start);
        const QStringView line = text.sliced(start, end - start);
        qsizetype first = 0;
        while (first < line.size() && isBlank(line[first]))
            ++first;
        if (first < line.size()) {
            if (mayStartHeading(line[first]) && isChapterHeading(line))
                chapters.push_back({start, titleOf(line)});
            else if (!leadFound && chapters.empty())
                chapters.push_back({start, cut(titleOf(line), kMaxLeadTitleLength)});
            leadFound = true;
        }
        start = end + 1;
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++start;
    }
    return chapters;
}

namespace {

// The first non-blank line of the text, trimmed; empty for a blank text.
QStringView firstLine(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = lineEnd(text, start);
        if (const QStringView line = trimmed(text.sliced(start, end - start)); !line.isEmpty())
            return line;
        start = end + 1;
    }
    return {};
}

qsizetype nonBlankLength(QStringView text)
{
    return std::count_if(text.begin(), text.end(), [](QChar c) { return !isBlank(c); });
}

} // namespace

std::vector<Chapter> findAudioChapters(QStringView text)
{
    std::vector<Chapter> chapters = findChapters(text);
    if (chapters.size() < 2)
        return chapters;
    const qsizetype leadStart = chapters[0].position;
    const QStringView leadLine = text.sliced(leadStart, lineEnd(text, leadStart) - leadStart);
    if (isChapterHeading(leadLine))
        return chapters; // the text starts with a heading
    const QStringView lead = text.sliced(leadStart, chapters[1].position - leadStart);
    if (nonBlankLength(lead) >= kMinLeadChapterLength)
        return chapters;
    chapters.erase(chapters.begin());
    chapters.front().position = leadStart;
    return chapters;
}

QString bookTitle(QStringView text)
{
    const QStringView line = firstLine(text);
    if (line.isEmpty() || isChapterHeading(line))
        return {};
    if (line.front() == u'《') {
        if (const QString inside = titleOf(line.sliced(1, std::max<qsizetype>(line.indexOf(u'》') - 1, 0)));
            !inside.isEmpty())
            return inside;
    }
    const bool sentence = std::any_of(line.begin(), line.end(),
                                      [](QChar c) { return isFullStop(c) || c == u'，' || c == u','; });
    if (sentence || line.size() > kMaxLeadTitleLength)
        return {};
    return titleOf(line);
}

} // namespace text
