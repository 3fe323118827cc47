#include "speech_rules/rules_file.h"

#include "base/line_escapes.h"
#include "base/regular_file.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

// The file is UTF-8, so Chinese rules stay readable in any editor:
//
//     [built-in]
//     brackets=1
//     addresses=0
//
//     [1]
//     on=1
//     regex=0
//     pattern=（本章完）
//     say=
//
// `[built-in]` says which built-in rules are on; a key this version does not
// know is passed over. Every other section is one of the person's rules, in
// the order they apply; the number is only for a person reading the file.
// A value runs from the first '=' to the end of its line, so '=', ';' and '#'
// inside it need nothing; "\\" is a backslash and "\uXXXX" a control
// character (tab, line break), a half of a surrogate pair standing alone, a
// byte-order mark or a space at either end of the value, which would
// otherwise be lost. Of a key given twice in a section the first counts.

namespace speech_rules {
namespace {

const QString kBuiltInSection = QStringLiteral("built-in");

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f' || c == u'\v'; }

QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

std::optional<bool> flag(QStringView value)
{
    if (value == u"1")
        return true;
    if (value == u"0")
        return false;
    return std::nullopt;
}

// A person's rule as its section gives it; a field not given keeps its default.
struct Section {
    Rule rule;
    bool hasPattern = false;
    QStringList seen;
};

} // namespace

QByteArray serializeRules(const std::vector<Rule> &rules)
{
    QString out = QStringLiteral("; 朗读规则：朗读时跳过或改读的文字，文本框里的文字不变。\n"
                                 "; [built-in] 里是内置规则的开关，其余每节一条规则，按顺序使用。\n\n");
    out += u'[' + kBuiltInSection + QStringLiteral("]\n");
    for (const Rule &builtIn : builtInRules()) {
        const auto kept = std::find_if(rules.begin(), rules.end(),
                                       [&](const Rule &r) { return r.builtIn == builtIn.builtIn; });
        const bool on = kept != rules.end() && kept->enabled;
        out += builtIn.builtIn + (on ? QStringLiteral("=1\n") : QStringLiteral("=0\n"));
    }
    int number = 0;
    for (const Rule &rule : rules) {
        // A rule without words does nothing, and would read as a damaged file.
        if ((!rule.builtIn.isEmpty() && builtInRule(rule.builtIn)) || rule.pattern.isEmpty())
            continue;
        out += QStringLiteral("\n[%1]\n").arg(++number);
        out += QStringLiteral("on=%1\n").arg(rule.enabled ? 1 : 0);
        out += QStringLiteral("regex=%1\n").arg(rule.regularExpression ? 1 : 0);
        out += QStringLiteral("pattern=") + base::escapeLine(rule.pattern) + u'\n';
        out += QStringLiteral("say=") + base::escapeLine(rule.replacement) + u'\n';
    }
    return out.toUtf8();
}

std::optional<std::vector<Rule>> parseRules(QByteArrayView content)
{
    if (content.startsWith("\xEF\xBB\xBF"))
        content = content.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(content);
    if (decoder.hasError())
        return std::nullopt;

    std::vector<Rule> rules = builtInRules();
    std::vector<Rule> own;
    QStringList builtInSeen;
    std::optional<Section> section;
    bool inBuiltIns = false;
    const auto finish = [&] {
        if (!section)
            return true;
        if (!section->hasPattern)
            return false;
        own.push_back(std::move(section->rule));
        section.reset();
        return true;
    };

    for (const QStringView whole : QStringView(text).split(u'\n')) {
        const QStringView line = trimmed(whole);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']') || !finish())
                return std::nullopt;
            inBuiltIns = trimmed(line.sliced(1, line.size() - 2)) == kBuiltInSection;
            if (!inBuiltIns)
                section.emplace();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || (!inBuiltIns && !section))
            return std::nullopt;
        const QString key = trimmed(line.first(equals)).toString();
        const QStringView value = trimmed(line.sliced(equals + 1));
        if (inBuiltIns) {
            const auto found = std::find_if(rules.begin(), rules.end(),
                                            [&](const Rule &r) { return r.builtIn == key; });
            if (found == rules.end() || builtInSeen.contains(key))
                continue;
            builtInSeen << key;
            const auto on = flag(value);
            if (!on)
                return std::nullopt;
            found->enabled = *on;
            continue;
        }
        if (section->seen.contains(key))
            continue;
        section->seen << key;
        if (key == u"on" || key == u"regex") {
            const auto on = flag(value);
            if (!on)
                return std::nullopt;
            (key == u"on" ? section->rule.enabled : section->rule.regularExpression) = *on;
        } else if (key == u"pattern" || key == u"say") {
            auto plain = base::unescapeLine(value);
            if (!plain)
                return std::nullopt;
            if (key == u"pattern") {
                section->hasPattern = !plain->isEmpty();
                section->rule.pattern = std::move(*plain);
            } else {
                section->rule.replacement = std::move(*plain);
            }
        }
    }
    if (!finish())
        return std::nullopt;
    rules.insert(rules.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    return rules;
}

RulesRead readRules(const QString &path)
{
    const base::FileBytes file = base::readRegularFile(path, kMaxRulesFileBytes);
    if (file.problem == base::FileProblem::Missing)
        return {defaultRules(), {}};
    if (!file.ok())
        return {defaultRules(),
                QStringLiteral("朗读规则文件读不了（%1），先用默认规则").arg(base::describe(file.problem))};
    auto rules = parseRules(file.bytes);
    if (!rules)
        return {defaultRules(), QStringLiteral("朗读规则文件已损坏，先用默认规则")};
    return {std::move(*rules), {}};
}

bool writeRules(const QString &path, const std::vector<Rule> &rules, QString *error)
{
    const QByteArray content = serializeRules(rules);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("朗读规则没能保存：%1").arg(file.errorString());
    return false;
}

} // namespace speech_rules
