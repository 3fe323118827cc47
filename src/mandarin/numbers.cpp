/*
 * Rewrites the numbers written in digits within a text into the Chinese characters they are read
 * with: counts, decimals, dates, times, ratios, money, units, codes and formulas. It also keeps a
 * map from the read text back to the written one. Sayer scans the text once; wherever startsForm
 * sees a possible start, readForm tries a "No." ordinal, then a date, then a colon form, then
 * quantities. Quantities cover formulas, dotted codes, grouped phone numbers, ranges, fractions
 * and finally a lone quantity. Each accepted form becomes a replaced piece and the text between
 * forms a copied piece, so SaidNumbers::sourceRange can map read positions back.
 */
#include "mandarin/numbers.h"

#include <algorithm>
#include <optional>

namespace mandarin {
namespace {

// Indexed by digit value, so kDigitWords[7] is 七; each lookup takes a single character from it.
const QStringView kDigitWords = u"零一二三四五六七八九";

// Words after which 2 is 两: measure words and units (两个, 两千克, 两万),
// not 二月, 二号, 二楼.
const QStringView kMeasures = u"个只本次位件条张天年岁点种块元角分秒钟周斤克吨米升度倍人台辆架份双对把支杯瓶碗家项句"
                              u"篇首部场门节遍回趟下口头匹座栋间所片颗粒万千亿百毛根滴队组批户页公里";

// Words before a number that make it a code read digit by digit.
const QStringView kPhoneWords[] = {u"电话", u"手机", u"号码", u"热线", u"拨打", u"致电", u"传真", u"客服"};
// Like kPhoneWords, these are sought within four characters before a number of three or more
// digits; when found, the number is read digit by digit with 1 as 幺, unless a measure word follows
// it.
const QStringView kCodeWords[] = {u"房间", u"编号", u"代码", u"密码", u"验证码", u"工号", u"学号", u"车次",
                                  u"航班", u"邮编", u"账号", u"卡号", u"尾号",   u"门牌", u"房号", u"批号"};
// Sought after a number, past spaces, so 305房间 or 305室 reads as 三零五 rather than 三百零五.
const QStringView kRoomsAfter[] = {u"房间", u"号房", u"室", u"房"};
// Words that make "3:2" a score or a ratio rather than a time.
const QStringView kScoreBefore[] = {u"比分", u"比例", u"比值", u"比数", u"比率", u"打成", u"战成", u"踢成"};
// Sought right after a two-part colon form, past spaces, as in 3:1战胜; kScoreBefore is sought
// within four characters before it.
const QStringView kScoreAfter[] = {u"战胜", u"击败", u"获胜",   u"取胜", u"负于", u"落败", u"战平",  u"告负",
                                   u"胜出", u"领先", u"的比分", u"大胜", u"险胜", u"惜败", u"的比例"};

// A unit symbol as written and the words said for it; readQuantity takes the first entry in kUnits
// that matches, so the order there decides between prefixes.
struct Unit {
    QStringView written;
    QStringView said;
};
// Longest first, so "km/h" is not taken for "km".
const Unit kUnits[] = {
    {u"km/h", u"公里每小时"}, {u"m/s", u"米每秒"}, {u"min", u"分钟"}, {u"°C", u"摄氏度"},
    {u"°F", u"华氏度"},       {u"mL", u"毫升"},    {u"ml", u"毫升"},  {u"mg", u"毫克"},
    {u"mm", u"毫米"},         {u"ms", u"毫秒"},    {u"kg", u"千克"},  {u"km", u"公里"},
    {u"cm", u"厘米"},         {u"m", u"米"},       {u"g", u"克"},     {u"L", u"升"},
    {u"h", u"小时"},          {u"s", u"秒"},       {u"℃", u"摄氏度"}, {u"°", u"度"},
};

// A currency sign standing before a number; its words are put after the number, so ¥5 is said 五元.
struct Currency {
    char16_t sign;
    QStringView said;
};
const Currency kCurrencies[] = {{u'¥', u"元"}, {u'￥', u"元"}, {u'$', u"美元"}, {u'€', u"欧元"}, {u'£', u"英镑"}};

// The value of an ASCII or fullwidth digit, or -1 for any other character, so every digit test
// here accepts both widths.
int digitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'０' && c <= u'９')
        return c.unicode() - u'０';
    return -1;
}
bool isDigit(QChar c) { return digitValue(c) >= 0; }
bool isLatin(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// Code points U+3400 to U+9FFF, Extension A and the Unified Ideographs; this is what neighbour
// counts as Chinese.
bool isChinese(QChar c) { return c >= u'\x3400' && c <= u'\x9FFF'; }
bool isMinus(QChar c) { return c == u'-' || c == u'−' || c == u'－'; }
// '-' is in both isMinus and isRangeMark: before a number's first digit it is read as a sign,
// after a number as a range.
bool isRangeMark(QChar c) { return c == u'-' || c == u'~' || c == u'～' || c == u'–' || c == u'—'; }

// Each digit said on its own and any other character dropped; with yao, 1 is 幺, so 110 gives 幺幺零
// and without it 一一零.
QString digitByDigit(QStringView digits, bool yao)
{
    QString out;
    for (QChar c : digits) {
        const int d = digitValue(c);
        if (d >= 0)
            out += d == 1 && yao ? u'幺' : kDigitWords[d];
    }
    return out;
}

// 1234 as 一千二百三十四, in groups of 万 and 亿; `两` says a lone 2 as 两.
QString cardinal(QStringView written, bool 两)
{
    // Only digits are kept, so thousands commas drop out and 1,234 is read as 1234.
    QString digits;
    for (QChar c : written) {
        if (isDigit(c))
            digits += QChar(u'0' + digitValue(c));
    }
    // Leading zeros go but a lone 0 stays, so 007 is 七 and 0 is 零.
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    if (digits.isEmpty())
        return {};
    // Past 16 digits there is no group word left after 万亿, so such a number is read digit by
    // digit.
    if (digits.size() > 16)
        return digitByDigit(digits, false);
    // The 两 flag only matters here: a lone 2 becomes 两, while a 2 inside a longer number follows
    // the rules below.
    if (digits.size() == 1)
        return digits == u"2" && 两 ? QStringLiteral("两") : QString(kDigitWords[digitValue(digits[0])]);

    static const QStringView places[] = {u"", u"十", u"百", u"千"};
    static const QStringView groups[] = {u"", u"万", u"亿", u"万亿"};
    const int n = int(digits.size());
    QString out;
    bool zero = false;
    // Walks from the most significant group of four down, and in each from 千 to the ones; places
    // left of the first digit read as 0. For 1005, 1 gives 一千, the two zeros set zero, and 5 gives
    // 零五: 一千零五.
    for (int group = (n - 1) / 4; group >= 0; --group) {
        bool any = false;
        for (int place = 3; place >= 0; --place) {
            const int at = n - 1 - (group * 4 + place);
            const int d = at >= 0 ? digitValue(digits[at]) : 0;
            // A zero counts only after something was said, so leading gaps add no 零, and a run of
            // zeros, even a whole empty group, adds one 零 before the next digit: 100000001 is
            // 一亿零一.
            if (d == 0) {
                zero = zero || !out.isEmpty();
                continue;
            }
            if (zero)
                out += u'零';
            zero = false;
            // A 2 is 两 at the 千 place or when it alone opens a 万 or 亿 group, so 2000 is 两千 and
            // 20000 is 两万, but 22 is 二十二.
            const bool alone = place == 0 && group > 0 && out.isEmpty();
            // A 1 opening the number at the tens place says only 十, so 12 is 十二 but 112 is 一百一十二.
            if (d == 2 && (place == 3 || alone))
                out += u'两';
            else if (!(d == 1 && place == 1 && out.isEmpty()))
                out += kDigitWords[d];
            out += places[place];
            any = true;
        }
        // A group word is added only if its group had a nonzero digit, so 100000000 is 一亿 and not
        // 一亿万.
        if (any)
            out += groups[group];
    }
    return out;
}

// Holds the text, the output being built and how far it has been written; run moves m_out out, so
// it is meant to be called once.
class Sayer {
public:
    explicit Sayer(QStringView text)
        : m_text(text)
    {}

    SaidNumbers run()
    {
        qsizetype at = 0;
        const qsizetype n = m_text.size();
        while (at < n) {
            if (startsForm(at)) {
                if (const std::optional<Form> form = readForm(at)) {
                    replace(at, form->end, form->said);
                    at = form->end;
                    continue;
                }
                // Not a form: its digits stay together as they are.
                ++at;
                while (at < n && isDigit(m_text[at]))
                    ++at;
                continue;
            }
            ++at;
        }
        // Copies whatever follows the last form, so the pieces cover the whole text even when
        // nothing was replaced.
        passThrough(n);
        return std::move(m_out);
    }

private:
    // What a form reads as, and the source position just past it, where run resumes.
    struct Form {
        qsizetype end = 0;
        QString said;
    };

    // How a suffix changed a quantity's reading; Year is set only for four plain digits followed
    // by 年, which it takes in.
    enum class Kind { Plain, Percent, Permille, Temperature, Unit, Year };

    struct Quantity {
        qsizetype begin = 0, end = 0;
        QStringView whole, fraction; // digits, the whole part with any thousands commas
        bool decimal = false;
        bool negative = false;
        QString currency;
        Kind kind = Kind::Plain;
        QString unit;
    };

    // Out-of-range positions give a null QChar, which matches no digit, letter or sign, so
    // look-ahead and look-behind need no bounds checks.
    QChar at(qsizetype i) const { return i >= 0 && i < m_text.size() ? m_text[i] : QChar(); }
    bool startsWith(qsizetype i, QStringView word) const
    {
        return i >= 0 && i <= m_text.size() && m_text.mid(i).startsWith(word);
    }

    void passThrough(qsizetype to)
    {
        if (to <= m_passed)
            return;
        // A copied piece has equal said and source lengths, which sourceRange relies on to map
        // offsets inside it one to one.
        m_out.pieces.push_back({m_out.said.size(), to - m_passed, m_passed, to - m_passed, false});
        m_out.said += m_text.mid(m_passed, to - m_passed);
        m_passed = to;
    }
    void replace(qsizetype from, qsizetype to, const QString &said)
    {
        passThrough(from);
        // A replaced piece keeps both lengths; sourceRange maps any read position inside it to the
        // whole written form.
        m_out.pieces.push_back({m_out.said.size(), said.size(), from, to - from, true});
        m_out.said += said;
        m_passed = to;
    }

    // A digit not inside a Latin word or another number, a sign or a
    // currency before one, or "No." before one.
    bool startsForm(qsizetype i) const
    {
        const QChar c = m_text[i];
        const QChar before = at(i - 1);
        // A digit right after a Latin letter, a digit or '.' continues a word or number, as in
        // MP3, so it starts nothing.
        if (isLatin(before) || isDigit(before) || before == u'.')
            return false;
        if (isDigit(c))
            return true;
        const bool sign = isMinus(c)
            || std::any_of(std::begin(kCurrencies), std::end(kCurrencies),
                           [c](const Currency &k) { return k.sign == c; });
        // A sign or currency counts only with a digit right after it; "No." needs a digit after at
        // most one space.
        return (sign && isDigit(at(i + 1))) || noBefore(i) > 0;
    }

    // The length of "No." or "No. " before a digit at `i`, or 0.
    qsizetype noBefore(qsizetype i) const
    {
        // Only the casings No., NO. and no. are taken; "No. 5" gives 4 and "No.5" gives 3, and
        // readForm reads either as 第五.
        if (!(startsWith(i, u"No.") || startsWith(i, u"NO.") || startsWith(i, u"no.")))
            return 0;
        if (isDigit(at(i + 3)))
            return 3;
        return at(i + 3) == u' ' && isDigit(at(i + 4)) ? 4 : 0;
    }

    // The nearest letter on one side of a form, past blanks and marks:
    // 'L' for Latin, 'C' for Chinese, 0 for neither.
    char neighbour(qsizetype i, int step) const
    {
        // Looked for nearby only: a text of nothing but digits and signs
        // would otherwise be walked again for each number.
        for (int steps = 0; i >= 0 && i < m_text.size() && steps < 16; i += step, ++steps) {
            const QChar c = m_text[i];
            if (isLatin(c))
                return 'L';
            if (isChinese(c))
                return 'C';
            // A letter that is neither Latin nor in the Chinese range ends the search with no
            // side; digits, blanks and punctuation are passed over.
            if (c.isLetter())
                return 0;
        }
        return 0;
    }
    bool amongEnglish(qsizetype from, qsizetype to) const
    {
        const char before = neighbour(from - 1, -1);
        const char after = neighbour(to, 1);
        // In "chapter 3" the before side is 'L' and the after side 0, so the number stays as
        // written; in "有3 apples" the Chinese before it lets it be read.
        return (before == 'L' && after != 'C') || (after == 'L' && before != 'C');
    }

    // The digits from `i`, with thousands commas ("1,234,567") among them.
    qsizetype digitsEnd(qsizetype i) const
    {
        const qsizetype from = i;
        while (isDigit(at(i)))
            ++i;
        // Commas are taken only after one to three digits, each followed by exactly three digits:
        // 1,234,567 is one number, while 1234,567 and 1,2345 stop before the comma.
        if (i - from > 3 || i == from)
            return i;
        while (at(i) == u',' && isDigit(at(i + 1)) && isDigit(at(i + 2)) && isDigit(at(i + 3)) && !isDigit(at(i + 4)))
            i += 4;
        return i;
    }

    std::optional<Quantity> readQuantity(qsizetype i, bool signs) const
    {
        Quantity q;
        q.begin = i;
        // A currency and a minus are never both taken: after ¥ the '-' is no digit, so ¥-5 yields
        // no quantity.
        if (signs) {
            for (const Currency &k : kCurrencies) {
                if (at(i) == k.sign) {
                    q.currency = k.said.toString();
                    ++i;
                    break;
                }
            }
            if (q.currency.isEmpty() && isMinus(at(i))) {
                q.negative = true;
                ++i;
            }
        }
        if (!isDigit(at(i)))
            return {};
        const qsizetype wholeEnd = digitsEnd(i);
        q.whole = m_text.mid(i, wholeEnd - i);
        i = wholeEnd;
        // A '.' is a decimal point only with a digit after it, so a sentence-ending "5." stays a
        // whole number.
        if (at(i) == u'.' && isDigit(at(i + 1))) {
            const qsizetype from = i + 1;
            i = from;
            while (isDigit(at(i)))
                ++i;
            q.decimal = true;
            q.fraction = m_text.mid(from, i - from);
        }
        if (at(i) == u'%' || at(i) == u'％') {
            q.kind = Kind::Percent;
            ++i;
        } else if (at(i) == u'‰') {
            q.kind = Kind::Permille;
            ++i;
        } else {
            for (const Unit &u : kUnits) {
                // A unit must not run into a further letter or digit, so 5min is a unit, while
                // 5mix matches none and is then rejected as a word.
                if (startsWith(i, u.written) && !isLatin(at(i + u.written.size()))
                    && !isDigit(at(i + u.written.size()))) {
                    // Only the Celsius entries become Temperature, which a minus reads as 零下; °F
                    // and ° stay Unit and are read with 负.
                    q.kind = u.said.endsWith(u"摄氏度") ? Kind::Temperature : Kind::Unit;
                    q.unit = u.said.toString();
                    i += u.written.size();
                    break;
                }
            }
        }
        if (isLatin(at(i)))
            return {}; // "3D", "5G": a word of its own
        // A year needs four digits with nothing else read, and takes 年 along so say can read it
        // digit by digit.
        if (q.kind == Kind::Plain && !q.decimal && !q.negative && q.currency.isEmpty() && q.whole.size() == 4
            && at(i) == u'年') {
            q.kind = Kind::Year;
            ++i;
        }
        q.end = i;
        return q;
    }

    bool plain(const Quantity &q) const
    {
        return q.kind == Kind::Plain && !q.decimal && !q.negative && q.currency.isEmpty();
    }

    // True when word lies wholly within the reach + word.size() characters before i, so at most
    // reach characters stand between it and the number.
    bool near(qsizetype i, QStringView word, int reach) const
    {
        const qsizetype from = std::max<qsizetype>(0, i - reach - word.size());
        return m_text.mid(from, i - from).contains(word);
    }
    template <typename Words>
    bool nearAny(qsizetype i, const Words &words, int reach) const
    {
        return std::any_of(std::begin(words), std::end(words), [&](QStringView w) { return near(i, w, reach); });
    }
    template <typename Words>
    bool followedBy(qsizetype i, const Words &words) const
    {
        // ASCII spaces after the number are skipped, so "305 室" counts like "305室".
        while (at(i) == u' ')
            ++i;
        return std::any_of(std::begin(words), std::end(words), [&](QStringView w) { return startsWith(i, w); });
    }

    // A decimal reads its whole part as a count and its fraction digit by digit, never with 两:
    // 2.05 is 二点零五.
    QString number(const Quantity &q, bool 两) const
    {
        if (q.decimal)
            return cardinal(q.whole, false) + u'点' + digitByDigit(q.fraction, false);
        return cardinal(q.whole, 两);
    }

    // A quantity in words; `next` is what follows the form it is part of.
    QString say(const Quantity &q, QChar next) const
    {
        // Suffix kinds carry their own sign word: 负 for percent, permille and units, 零下 for
        // Celsius; -5% is 负百分之五.
        switch (q.kind) {
        case Kind::Percent:
            return (q.negative ? QStringLiteral("负") : QString()) + QStringLiteral("百分之") + number(q, false);
        case Kind::Permille:
            return (q.negative ? QStringLiteral("负") : QString()) + QStringLiteral("千分之") + number(q, false);
        case Kind::Temperature: return (q.negative ? QStringLiteral("零下") : QString()) + number(q, true) + q.unit;
        // 2008年 is 二零零八年, the 年 taken in by readQuantity put back.
        case Kind::Year: return digitByDigit(q.whole, false) + u'年';
        case Kind::Unit: return (q.negative ? QStringLiteral("负") : QString()) + number(q, true) + q.unit + q.currency;
        case Kind::Plain: break;
        }
        // A decimal, negative or priced number is always a count, with 两 before a measure word or
        // with a currency, and a minus before 度 read 零下: ¥2 is 两元 and -3度 gives 零下三度.
        if (!plain(q))
            return (q.negative ? (next == u'度' ? QStringLiteral("零下") : QStringLiteral("负")) : QString())
                + number(q, !q.currency.isEmpty() || kMeasures.contains(next)) + q.currency;

        // A whole number alone: a count, or a code said digit by digit.
        const qsizetype digits = q.whole.size();
        // 第 before a number makes it an ordinal, read as a count with 二 and never digit by digit:
        // 第2 is 第二.
        const bool ordinal = at(q.begin - 1) == u'第';
        const bool measured = kMeasures.contains(next);
        // Numbers with thousands commas skip these code rules and are always counts.
        if (!ordinal && !q.whole.contains(u',')) {
            if (digits == 11 && digitValue(q.whole[0]) == 1)
                return digitByDigit(q.whole, true); // a mobile number
            // Three or more digits near a phone or code word, or before a room word, read as a
            // code unless a measure word follows: 房间305 is 三零五.
            if (digits >= 3 && !measured
                && (nearAny(q.begin, kPhoneWords, 4) || nearAny(q.begin, kCodeWords, 4)
                    || followedBy(q.end, kRoomsAfter)))
                return digitByDigit(q.whole, true);
            // Past 12 digits, or with a leading 0, a number reads digit by digit without 幺: 007 is
            // 零零七.
            if (digits > 12 || (digits >= 2 && digitValue(q.whole[0]) == 0))
                return digitByDigit(q.whole, false);
        }
        // Everything else is a count, with 两 only before a measure word: 2个 is 两个, while 2楼 is 二楼.
        return cardinal(q.whole, measured && !ordinal);
    }

    // 2026-12-13, 2026/12/13, 2026.12.13.
    std::optional<Form> date(qsizetype i) const
    {
        // Only a four-digit year opens a date, followed twice by the same mark, with one or two
        // digits after each.
        qsizetype k = i;
        while (isDigit(at(k)))
            ++k;
        const QChar mark = at(k);
        if (k - i != 4 || !(mark == u'-' || mark == u'/' || mark == u'.'))
            return {};
        QStringView parts[3] = {m_text.mid(i, 4)};
        for (int p = 1; p < 3; ++p) {
            if (at(k) != mark)
                return {};
            const qsizetype from = ++k;
            while (isDigit(at(k)))
                ++k;
            if (k - from < 1 || k - from > 2)
                return {};
            parts[p] = m_text.mid(from, k - from);
        }
        // Month and day are checked only for range, not against each other, and the date must not
        // run on into a digit or Latin letter.
        const int month = cardinalValue(parts[1]), day = cardinalValue(parts[2]);
        if (month < 1 || month > 12 || day < 1 || day > 31 || isDigit(at(k)) || isLatin(at(k)))
            return {};
        // 2026-02-13 reads 二零二六年二月十三日; a 日 or 号 after the date is kept in place of the added 日.
        QString said = digitByDigit(parts[0], false) + u'年' + cardinal(parts[1], false) + u'月'
            + cardinal(parts[2], false);
        if (at(k) == u'日' || at(k) == u'号')
            said += at(k++);
        else
            said += u'日';
        return Form{k, said};
    }

    // Clamped at 1 << 20 so a long digit run cannot overflow; the value serves only range checks.
    static int cardinalValue(QStringView digits)
    {
        int v = 0;
        for (QChar c : digits)
            v = std::min(v * 10 + digitValue(c), 1 << 20);
        return v;
    }

    // 12:30, 10:05:30 as times; 3:2 as a score or a ratio.
    std::optional<Form> colon(qsizetype i) const
    {
        // Collects up to three groups of one to three digits joined by ':' or '：', stopping at the
        // third group or where no digit follows a colon.
        std::vector<QStringView> parts;
        qsizetype k = i;
        for (;;) {
            const qsizetype from = k;
            while (isDigit(at(k)))
                ++k;
            if (k == from || k - from > 3)
                return {};
            parts.push_back(m_text.mid(from, k - from));
            if (!((at(k) == u':' || at(k) == u'：') && isDigit(at(k + 1))) || parts.size() == 3)
                break;
            ++k;
        }
        if (parts.size() < 2 || isDigit(at(k)) || isLatin(at(k)))
            return {};
        // Steps back over spaces, 是, 为 and colons, so a 比 separated by them, as in 比为3:2, still
        // marks a score.
        qsizetype before = i;
        while (before > 0 && QStringView(u" 是为：:").contains(at(before - 1)))
            --before;
        const bool score = parts.size() == 2
            && (at(before - 1) == u'比' || nearAny(i, kScoreBefore, 4) || followedBy(k, kScoreAfter));
        // A time needs an hour of at most two digits up to 24, and two-digit minutes and seconds
        // below 60; 9:5 fails and becomes the ratio 九比五.
        const bool time = std::all_of(parts.begin() + 1, parts.end(), [](QStringView p) { return p.size() == 2; })
            && parts[0].size() <= 2 && cardinalValue(parts[0]) <= 24 && cardinalValue(parts[1]) < 60
            && (parts.size() < 3 || cardinalValue(parts[2]) < 60);
        if (!score && time) {
            // The hour takes 两, so 2:00 is 两点; zero minutes are left out unless seconds follow,
            // and 10:05:30 is 十点零五分三十秒.
            QString said = cardinal(parts[0], true) + u'点';
            const bool seconds = parts.size() == 3;
            if (cardinalValue(parts[1]) != 0 || seconds)
                said += minutes(parts[1]) + u'分';
            if (seconds)
                said += minutes(parts[2]) + u'秒';
            return Form{k, said};
        }
        // Two parts that are no time are a ratio, 3:2 as 三比二; three parts that are no time give no
        // form.
        if (parts.size() == 2)
            return Form{k, cardinal(parts[0], false) + u'比' + cardinal(parts[1], false)};
        return {};
    }
    // Only two-digit parts reach here: 00 is 零, 05 is 零五, 30 is 三十.
    static QString minutes(QStringView two)
    {
        return digitValue(two[0]) == 0 ? (two[1] == u'0' ? QStringLiteral("零") : u'零' + cardinal(two, false))
                                       : cardinal(two, false);
    }

    // 3+5=8, 6×7, 8÷2, 5-3=2.
    std::optional<Form> formula(const Quantity &first) const
    {
        // Signs and words pair by index; the first five are operations, while = and the minus
        // forms count only beside an equals sign, so 5-3 alone is no formula but 5-3=2 is 五减三等于二.
        static const QStringView signs = u"+＋×÷*=＝-−";
        static const QStringView words[] = {u"加", u"加", u"乘", u"除以", u"乘", u"等于", u"等于", u"减", u"减"};
        QString said = number(first, false);
        qsizetype k = first.end;
        bool equals = false, counted = false;
        int terms = 1;
        // Each sign must be followed straight by a digit, and a term with a percent or unit ends
        // the formula before it.
        while (signs.contains(at(k)) && isDigit(at(k + 1))) {
            const qsizetype sign = signs.indexOf(at(k));
            const std::optional<Quantity> next = readQuantity(k + 1, false);
            if (!next || next->kind != Kind::Plain)
                break;
            equals = equals || at(k) == u'=' || at(k) == u'＝';
            counted = counted || sign < 5;
            said += words[sign].toString() + number(*next, false);
            k = next->end;
            ++terms;
        }
        if (terms < 2 || !(equals || counted))
            return {};
        return Form{k, said};
    }

    // A date is tried before the colon and quantity readings, so 2026-12-13 is not taken as a
    // grouped code; each form but "No." is dropped again among English words.
    std::optional<Form> readForm(qsizetype i) const
    {
        if (const qsizetype no = noBefore(i)) {
            const std::optional<Quantity> q = readQuantity(i + no, false);
            if (!q || !plain(*q))
                return {};
            return Form{q->end, u'第' + cardinal(q->whole, false)};
        }
        std::optional<Form> form;
        if (isDigit(m_text[i]))
            form = date(i);
        if (!form && isDigit(m_text[i]))
            form = colon(i);
        if (!form)
            form = quantities(i);
        if (form && amongEnglish(i, form->end))
            return {};
        return form;
    }

    std::optional<Form> quantities(qsizetype i) const
    {
        std::optional<Quantity> first = readQuantity(i, true);
        if (!first)
            return {};
        // Formulas start only from a number that is not negative and has no currency or suffix,
        // though a decimal is allowed.
        if (first->kind == Kind::Plain && !first->negative && first->currency.isEmpty()) {
            if (std::optional<Form> f = formula(*first))
                return f;
        }
        qsizetype k = first->end;

        // 192.168.1.1, 1.2.3: parts said digit by digit, joined by 点.
        if (first->decimal && first->kind == Kind::Plain && at(k) == u'.' && isDigit(at(k + 1))) {
            // Only reached when a second '.' follows, so 3.14 stays a decimal while 1.2.3 becomes
            // 一点二点三.
            QString said = digitByDigit(first->whole, false) + u'点' + digitByDigit(first->fraction, false);
            while (at(k) == u'.' && isDigit(at(k + 1))) {
                const qsizetype from = ++k;
                while (isDigit(at(k)))
                    ++k;
                said += u'点' + digitByDigit(m_text.mid(from, k - from), false);
            }
            return Form{k, said};
        }

        // 010-12345678, 400-800-1234: a telephone number in groups.
        if (plain(*first) && at(k) == u'-' && isDigit(at(k + 1))) {
            std::vector<QStringView> groups = {first->whole};
            qsizetype end = k;
            while (at(end) == u'-' && isDigit(at(end + 1))) {
                const qsizetype from = ++end;
                while (isDigit(at(end)))
                    ++end;
                groups.push_back(m_text.mid(from, end - from));
            }
            // Groups form a code when there are three or more, the first starts with 0, or any has
            // five or more digits; otherwise, as in 3-5, the dash falls through to the range
            // reading.
            const bool code = groups.size() > 2 || digitValue(groups[0][0]) == 0
                || std::any_of(groups.begin(), groups.end(), [](QStringView g) { return g.size() >= 5; });
            if (code && !isLatin(at(end))) {
                QString said;
                for (QStringView g : groups)
                    said += digitByDigit(g, true);
                return Form{end, said};
            }
        }

        // 20%～30%, 1990-2000年, 3-5天: both ends, said with what the second has.
        if (isRangeMark(at(k)) && (isDigit(at(k + 1)) || isMinus(at(k + 1)) || at(k + 1) == at(i))) {
            if (std::optional<Quantity> second = readQuantity(k + 1, true)) {
                Quantity from = *first;
                // The first end borrows the second's suffix, so 1990-2000年 makes 1990 a year and
                // 20-30% makes 20 a percent; units are not borrowed, so 3-5kg reads 三到五千克.
                if (from.kind == Kind::Plain && !from.decimal && second->kind == Kind::Year && from.whole.size() == 4)
                    from.kind = Kind::Year;
                else if (from.kind == Kind::Plain && second->kind != Kind::Unit && second->kind != Kind::Year)
                    from.kind = second->kind;
                // A currency on the first end only moves to the second, so ¥5-10 is 五到十元.
                if (second->currency.isEmpty())
                    std::swap(second->currency, from.currency);
                // Both ends see the character after the whole range, so 2-3个 gives 两到三个.
                const QChar next = at(second->end);
                QString said = say(from, next);
                // The first end drops a repeated 年 or shared Celsius unit: 1990-2000年 is
                // 一九九零到二零零零年, 20℃-30℃ is 二十到三十摄氏度.
                if (from.kind == Kind::Year)
                    said.chop(1);
                else if (from.kind == Kind::Temperature && !from.unit.isEmpty() && from.unit == second->unit)
                    said.chop(from.unit.size());
                return Form{second->end, said + u'到' + say(*second, next)};
            }
        }

        // 1/3 as 三分之一.
        if (plain(*first) && at(k) == u'/' && isDigit(at(k + 1))) {
            const std::optional<Quantity> below = readQuantity(k + 1, false);
            // A further '/' as in 1/2/3 rejects the fraction, and the number falls back to the
            // lone reading.
            if (below && plain(*below) && at(below->end) != u'/')
                return Form{below->end,
                            cardinal(below->whole, false) + QStringLiteral("分之") + cardinal(first->whole, false)};
        }
        // Nothing longer matched: the quantity alone, read with the character after it in view.
        return Form{first->end, say(*first, at(first->end))};
    }

    QStringView m_text;
    SaidNumbers m_out;
    // Source position up to which output is written; passThrough copies from here and replace
    // moves it past each form.
    qsizetype m_passed = 0;
};

} // namespace

// Finds the piece holding each end by binary search over the said starts, which ascend because
// pieces are appended in text order.
std::pair<qsizetype, qsizetype> SaidNumbers::sourceRange(qsizetype from, qsizetype to) const
{
    const auto holding = [&](qsizetype position) {
        const auto after = std::upper_bound(pieces.begin(), pieces.end(), position,
                                            [](qsizetype at, const WrittenPiece &p) { return at < p.said; });
        return after == pieces.begin() ? pieces.end() : std::prev(after);
    };
    const auto first = holding(from);
    // With no piece before from, or from at or past the said text's end, the range is returned
    // unchanged.
    if (first == pieces.end() || from >= said.size())
        return {from, to};
    const qsizetype begin = first->replaced ? first->source : first->source + (from - first->said);
    // Example: 等3:2后 reads 等三比二后, whose replaced piece starts at said 1 and source 1 with source
    // length 3, so said [2, 3), the 比, maps to source [1, 4), the whole 3:2.
    const auto last = holding(std::max(from, to - 1));
    const qsizetype end = last->replaced ? last->source + last->sourceLength : last->source + (to - last->said);
    // An empty range inside a copied piece could give an end before begin, so the end is held at
    // begin.
    return {begin, std::max(begin, end)};
}

SaidNumbers sayNumbers(QStringView text) { return Sayer(text).run(); }

} // namespace mandarin
