#include "speech_rules/rule.h"

#include "speech_rules/rule_set.h"

#include <QRegularExpression>

#include <algorithm>

namespace speech_rules {
namespace {

struct BuiltIn {
    const char16_t *key;
    const char16_t *name;
    const char16_t *pattern;
    const char16_t *replacement;
};

// Every pattern stays inside one line: they are tried a line at a time.
// Classes are spelt out rather than \w or \s, which take in Chinese letters
// and spaces once Unicode properties are on.
constexpr BuiltIn kBuiltIns[] = {
    // Three or more of these alone on a line: "————", "＊＊＊", "* * *",
    // "=====". Two dashes stay: "——" alone is a voice breaking off.
    {u"separators", u"跳过分隔线", uR"(^[ \t\x{3000}]*(?:[-－—–―=＝*＊~～_＿#＃+＋※★☆◆◇●○■□─━═][ \t\x{3000}]*){3,}$)",
     u""},
    // Full-width brackets, with one level of brackets inside.
    {u"brackets", u"跳过括号（…）【…】里的字", uR"(（(?:[^（）\n]|（[^（）\n]*）)*）|【[^【】\n]*】)", u""},
    // ASCII brackets on their own: they also hold formulas and English
    // asides, which the full-width ones seldom do.
    {u"ascii-brackets", u"跳过半角括号 (…) 里的字", uR"(\((?:[^()\n]|\([^()\n]*\))*\))", u""},
    // With a scheme or "www.", or a bare domain of the names web novels
    // advertise; a full stop or comma after an address is the sentence's.
    {u"addresses", u"跳过网址",
     uR"((?i)(?:(?:https?|ftp)://|www\.)[A-Za-z0-9_\-.~:/?#\[\]@!$&'*+,;=%]*[A-Za-z0-9_\-~/#=&%])"
     uR"(|(?<![A-Za-z0-9_.\-])[A-Za-z0-9][A-Za-z0-9\-]*(?:\.[A-Za-z0-9\-]+)*)"
     uR"(\.(?:com|net|org|cn|cc|info|top|xyz|vip|me|tv|la|io|co)(?![A-Za-z0-9_\-]))"
     uR"((?:/[A-Za-z0-9_\-.~/?#@!$&'*+,;=%]*[A-Za-z0-9_\-~/#=&%])?)",
     u""},
    // espeak-ng already pauses at "……", as long as at "；"; a comma makes
    // the pause of a breath, the same however many dots there are.
    {u"ellipsis", u"省略号读作短停顿", uR"((?:…|⋯|\.{3,}|。{3,})+)", u"，"},
};

std::vector<Rule> makeBuiltIns()
{
    std::vector<Rule> rules;
    for (const BuiltIn &b : kBuiltIns)
        rules.push_back(
            {QString::fromUtf16(b.pattern), QString::fromUtf16(b.replacement), true, false, QString::fromUtf16(b.key)});
    return rules;
}

} // namespace

const std::vector<Rule> &builtInRules()
{
    static const std::vector<Rule> rules = makeBuiltIns();
    return rules;
}

std::vector<Rule> defaultRules() { return builtInRules(); }

const Rule *builtInRule(const QString &key)
{
    const auto &rules = builtInRules();
    const auto found = std::find_if(rules.begin(), rules.end(), [&](const Rule &r) { return r.builtIn == key; });
    return found == rules.end() ? nullptr : &*found;
}

QString displayName(const Rule &rule)
{
    for (const BuiltIn &b : kBuiltIns)
        if (!rule.builtIn.isEmpty() && rule.builtIn == QStringView(b.key))
            return QString::fromUtf16(b.name);
    return rule.pattern;
}

QString problemWith(const Rule &rule)
{
    if (rule.pattern.isEmpty())
        return QStringLiteral("要改读的文字不能为空");
    if (!rule.regularExpression)
        return {};
    const QRegularExpression expression(rule.pattern, kPatternOptions);
    if (expression.isValid())
        return {};
    const qsizetype at = expression.patternErrorOffset();
    const QString where = at <= 0 ? QStringLiteral("在开头") : QStringLiteral("在第 %1 个字之后").arg(at);
    return QStringLiteral("正则表达式有误：%1（%2）").arg(expression.errorString(), where);
}

} // namespace speech_rules
