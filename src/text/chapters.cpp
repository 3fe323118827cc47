#include "text/chapters.h"

#include <QRegularExpression>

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

namespace {

// Where the line after the one ending at `end` starts.
qsizetype nextLineStart(QStringView text, qsizetype end)
{
    return end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
}

bool isBlankLine(QStringView text, qsizetype start)
{
    return trimmed(text.sliced(start, lineEnd(text, start) - start)).isEmpty();
}

// What a rule says of a line.
enum class Verdict { Prose, Heading, TooSlow };

// One non-blank line as a rule sees it.
struct Line {
    QStringView text; // trimmed
    bool blankBefore; // a blank line, or the text's start, before it
    qsizetype next;   // where the next line starts
};

// The chapters of the text by `isHeading`, before long ones are cut: text
// before the first heading is a chapter of its own. Nothing when the rule
// gave up; `leadIsText` says whether the first chapter is such text.
template <typename IsHeading>
std::optional<std::vector<Chapter>> walk(QStringView text, IsHeading isHeading, bool *leadIsText = nullptr)
{
    std::vector<Chapter> chapters;
    bool leadFound = false; // the first non-blank line, before any heading
    bool blankBefore = true;
    if (leadIsText)
        *leadIsText = false;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = lineEnd(text, start);
        const QStringView line = text.sliced(start, end - start);
        const qsizetype next = nextLineStart(text, end);
        qsizetype first = 0;
        while (first < line.size() && isBlank(line[first]))
            ++first;
        if (first < line.size()) {
            switch (isHeading(Line{trimmed(line), blankBefore, next})) {
            case Verdict::TooSlow: return std::nullopt;
            case Verdict::Heading: chapters.push_back({start, titleOf(line)}); break;
            case Verdict::Prose:
                if (!leadFound && chapters.empty()) {
                    chapters.push_back({start, cut(titleOf(line), kMaxLeadTitleLength)});
                    if (leadIsText)
                        *leadIsText = true;
                }
                break;
            }
            leadFound = true;
        }
        blankBefore = first == line.size();
        start = next;
    }
    return chapters;
}

// A title the marks of isChapterHeading allow: no full stop inside, no mark
// a sentence goes on after at its end.
bool titleAllowed(QStringView line)
{
    return std::none_of(line.begin(), line.end(), isFullStop) && !isContinuingMark(line.back());
}

bool isChapterOnly(QStringView line)
{
    return line.front() == u'第' && line.size() <= kMaxHeadingLength && isNumberedHeading(line)
        && line[skipBlanks(line, numberEnd(line, skipBlanks(line, 1), true))] == u'章';
}

bool isNumberedLine(QStringView line)
{
    if (line.size() > kMaxHeadingLength)
        return false;
    const qsizetype end = numberEnd(line, 0, true);
    return end > 0 && titleFollows(line, end);
}

QChar closingPartner(QChar c)
{
    switch (c.unicode()) {
    case u'【': return u'】';
    case u'〖': return u'〗';
    case u'〔': return u'〕';
    case u'［': return u'］';
    case u'[': return u']';
    default: return {};
    }
}

bool isBracketedLine(QStringView line)
{
    const QChar closing = closingPartner(line.front());
    if (closing.isNull() || line.size() > kMaxHeadingLength)
        return false;
    const qsizetype close = line.indexOf(closing, 1);
    return close > 1 && !trimmed(line.sliced(1, close - 1)).isEmpty() && titleAllowed(line);
}

// Dialogue opens or closes with a quotation mark; a heading does not.
bool isQuote(QChar c)
{
    switch (c.unicode()) {
    case u'“':
    case u'”':
    case u'‘':
    case u'’':
    case u'「':
    case u'」':
    case u'『':
    case u'』':
    case u'"':
    case u'\'': return true;
    default: return false;
    }
}

// A short line of prose ends as a sentence does ("砰！", "走吧……"); among
// blank lines it would pass for a title.
bool endsSentence(QChar c)
{
    switch (c.unicode()) {
    case u'！':
    case u'？':
    case u'!':
    case u'?':
    case u'…':
    case u'.':
    case u'~':
    case u'～': return true;
    default: return false;
    }
}

bool isSpacedLine(QStringView text, const Line &line)
{
    if (!line.blankBefore || line.text.size() > kMaxSpacedHeadingLength || !titleAllowed(line.text)
        || endsSentence(line.text.back()) || isQuote(line.text.front()) || isQuote(line.text.back()))
        return false;
    return line.next >= text.size() || isBlankLine(text, line.next);
}

Verdict verdict(bool heading) { return heading ? Verdict::Heading : Verdict::Prose; }

QString patternSearchFailure() { return QStringLiteral("规则太慢：在这本书里找章节用时太久"); }

// Only the reasons a person makes most often are put in Chinese; PCRE's
// own words are kept for the rest, after where it went wrong.
QString reasonFor(const QString &error)
{
    static const std::pair<const char *, const char16_t *> reasons[] = {
        {"missing closing parenthesis", u"缺少右括号“)”"},
        {"missing terminating ] for character class", u"缺少右方括号“]”"},
        {"unmatched closing parenthesis", u"多了一个右括号“)”"},
        {"quantifier does not follow a repeatable item", u"“*”“+”“?”或“{}”前面没有可重复的内容"},
        {"\\ at end of pattern", u"末尾多了一个“\\”"},
        {"range out of order in character class", u"方括号里的范围前后颠倒了"},
        {"number too big in {} quantifier", u"“{}”里的数字太大"},
        {"numbers out of order in {} quantifier", u"“{}”里的数字前后颠倒了"},
        {"lookbehind assertion is not fixed length", u"向后查找的长度必须固定"},
    };
    for (const auto &[english, chinese] : reasons)
        if (error == QLatin1String(english))
            return QString::fromUtf16(chinese);
    return error;
}

} // namespace

std::vector<Chapter> findChapters(QStringView text) { return findChapters(text, ChapterRule{}); }

QString ruleName(ChapterRule::Kind kind)
{
    switch (kind) {
    case ChapterRule::Kind::Headings: return QStringLiteral("headings");
    case ChapterRule::Kind::ChapterOnly: return QStringLiteral("chapters");
    case ChapterRule::Kind::Numbered: return QStringLiteral("numbers");
    case ChapterRule::Kind::Bracketed: return QStringLiteral("brackets");
    case ChapterRule::Kind::Spaced: return QStringLiteral("spaced");
    case ChapterRule::Kind::Pattern: return QStringLiteral("pattern");
    }
    return {};
}

std::optional<ChapterRule::Kind> ruleNamed(QStringView name)
{
    for (const auto kind : {ChapterRule::Kind::Headings, ChapterRule::Kind::ChapterOnly, ChapterRule::Kind::Numbered,
                            ChapterRule::Kind::Bracketed, ChapterRule::Kind::Spaced, ChapterRule::Kind::Pattern})
        if (name == ruleName(kind))
            return kind;
    return std::nullopt;
}

QString patternProblem(const QString &pattern)
{
    if (trimmed(pattern).isEmpty())
        return QStringLiteral("规则是空的");
    const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (expression.isValid())
        return {};
    return QStringLiteral("规则有误（第 %1 个字符处）：%2")
        .arg(expression.patternErrorOffset() + 1)
        .arg(reasonFor(expression.errorString()));
}

namespace {

std::optional<std::vector<Chapter>> walkBy(QStringView text, const ChapterRule &rule, QDeadlineTimer deadline,
                                           bool *leadIsText)
{
    using Kind = ChapterRule::Kind;
    switch (rule.kind) {
    case Kind::Headings:
        return walk(
            text,
            [](const Line &line) { return verdict(mayStartHeading(line.text.front()) && isChapterHeading(line.text)); },
            leadIsText);
    case Kind::ChapterOnly:
        return walk(
            text, [](const Line &line) { return verdict(isChapterOnly(line.text)); }, leadIsText);
    case Kind::Numbered:
        return walk(
            text, [](const Line &line) { return verdict(isNumberedLine(line.text)); }, leadIsText);
    case Kind::Bracketed:
        return walk(
            text, [](const Line &line) { return verdict(isBracketedLine(line.text)); }, leadIsText);
    case Kind::Spaced:
        return walk(
            text, [text](const Line &line) { return verdict(isSpacedLine(text, line)); }, leadIsText);
    case Kind::Pattern: {
        QRegularExpression expression(rule.pattern, QRegularExpression::UseUnicodePropertiesOption);
        expression.optimize();
        return walk(
            text,
            [&](const Line &line) {
                if (line.text.size() > kMaxPatternLineLength)
                    return Verdict::Prose;
                if (deadline.hasExpired())
                    return Verdict::TooSlow;
                const QRegularExpressionMatch match = expression.match(line.text);
                // PCRE gives up on a line that backtracks past its limit.
                return match.isValid() ? verdict(match.hasMatch()) : Verdict::TooSlow;
            },
            leadIsText);
    }
    }
    return std::nullopt;
}

} // namespace

ChapterSearch searchChapters(QStringView text, const ChapterRule &rule, QDeadlineTimer deadline)
{
    if (rule.kind == ChapterRule::Kind::Pattern) {
        if (QString problem = patternProblem(rule.pattern); !problem.isEmpty())
            return {{}, problem};
    }
    auto chapters = walkBy(text, rule, deadline, nullptr);
    if (!chapters)
        return {{}, patternSearchFailure()};
    return {cutLongChapters(text, std::move(*chapters)), {}};
}

std::vector<Chapter> findChapters(QStringView text, const ChapterRule &rule)
{
    ChapterSearch search = searchChapters(text, rule);
    if (!search.failure.isEmpty())
        return searchChapters(text, ChapterRule{}).chapters;
    return std::move(search.chapters);
}

namespace {

// The part's number as the list says it: 二, 十二, 一百零五.
QString chineseNumber(int n)
{
    constexpr char16_t digits[] = u"零一二三四五六七八九";
    constexpr char16_t units[] = u" 十百千";
    if (n <= 0 || n >= 10'000)
        return QString::number(n);
    QString out;
    bool zero = false;
    for (int unit = 3; unit >= 0; --unit) {
        int power = 1;
        for (int i = 0; i < unit; ++i)
            power *= 10;
        const int digit = n / power % 10;
        if (digit == 0) {
            zero = !out.isEmpty();
            continue;
        }
        if (zero)
            out += digits[0];
        zero = false;
        if (!(digit == 1 && unit == 1 && out.isEmpty()))
            out += digits[digit];
        if (unit > 0)
            out += units[unit];
    }
    return out;
}

// The starts of the lines that are not blank in [from, to), `from` left out.
std::vector<qsizetype> lineStarts(QStringView text, qsizetype from, qsizetype to)
{
    std::vector<qsizetype> starts;
    for (qsizetype start = nextLineStart(text, lineEnd(text, from)); start < to;) {
        const qsizetype end = lineEnd(text, start);
        if (!trimmed(text.sliced(start, end - start)).isEmpty())
            starts.push_back(start);
        start = nextLineStart(text, end);
    }
    return starts;
}

// The parts of the chapter from `from` to `to`, the first at `from`.
std::vector<qsizetype> partStarts(QStringView text, qsizetype from, qsizetype to)
{
    std::vector<qsizetype> parts{from};
    const std::vector<qsizetype> starts = lineStarts(text, from, to);
    qsizetype part = from;
    while (to - part > kLongChapter) {
        const qsizetype left = to - part;
        const qsizetype even = left / ((left + kLongChapter - 1) / kLongChapter);
        const qsizetype ideal = part + even;
        // The line start nearest the ideal cut between half an even part
        // and the limit; past the limit when a line runs over it; never one
        // that would leave a part of a few lines.
        const auto after = std::lower_bound(starts.begin(), starts.end(), ideal);
        std::optional<qsizetype> cutAt;
        if (after != starts.end() && *after <= part + kLongChapter)
            cutAt = *after;
        if (after != starts.begin() && *(after - 1) >= part + even / 2
            && (!cutAt || ideal - *(after - 1) < *cutAt - ideal))
            cutAt = *(after - 1);
        if (!cutAt && after != starts.end())
            cutAt = *after;
        if (!cutAt)
            break;
        parts.push_back(*cutAt);
        part = *cutAt;
    }
    return parts;
}

} // namespace

std::vector<Chapter> cutLongChapters(QStringView text, std::vector<Chapter> chapters)
{
    std::vector<Chapter> out;
    out.reserve(chapters.size());
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const qsizetype to = i + 1 < chapters.size() ? chapters[i + 1].position : text.size();
        if (to - chapters[i].position <= kLongChapter) {
            out.push_back(std::move(chapters[i]));
            continue;
        }
        const std::vector<qsizetype> parts = partStarts(text, chapters[i].position, to);
        for (std::size_t n = 0; n < parts.size(); ++n)
            out.push_back({parts[n],
                           n == 0 ? chapters[i].title
                                  : QStringLiteral("%1（%2）").arg(chapters[i].title, chineseNumber(int(n + 1)))});
    }
    return out;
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

std::vector<Chapter> findAudioChapters(QStringView text) { return findAudioChapters(text, ChapterRule{}); }

std::vector<Chapter> findAudioChapters(QStringView text, const ChapterRule &rule)
{
    bool leadIsText = false;
    auto found = walkBy(text, rule, QDeadlineTimer(kPatternBudget), &leadIsText);
    if (!found)
        found = walkBy(text, ChapterRule{}, QDeadlineTimer::Forever, &leadIsText);
    std::vector<Chapter> chapters = std::move(*found);
    if (chapters.size() >= 2 && leadIsText) {
        const qsizetype leadStart = chapters[0].position;
        const QStringView lead = text.sliced(leadStart, chapters[1].position - leadStart);
        if (nonBlankLength(lead) < kMinLeadChapterLength) {
            chapters.erase(chapters.begin());
            chapters.front().position = leadStart;
        }
    }
    return cutLongChapters(text, std::move(chapters));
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
