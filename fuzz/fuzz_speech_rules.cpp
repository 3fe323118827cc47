#include "fuzz_check.h"
#include "speech_rules/rule_set.h"
#include "speech_rules/rules_file.h"

#include <QDir>

#include <cstdlib>

// Any rules on any text: the spoken text leads back into the original, never
// going back, the end to the end, and what no change covers is the
// original's own character; with every rule off the spoken text is the
// original and the map the identity. Rules written to the file read back the
// same, and whatever the file holds, what is read from it is written and
// read back the same.
//
// The input: the rules, a NUL, the text. The first byte of the rules says
// which built-in rules are on (a bit each); each line after it is a rule of
// a person's own: a flag character ('0' + 1 when on + 2 for a regular
// expression), the pattern, a tab and what is said in its place.
namespace {

using speech_rules::Rule;

const QString &rulesFile()
{
    static const QString file = [] {
        char folder[] = "/tmp/fuzz_speech_rules.XXXXXX";
        fuzz::require(::mkdtemp(folder) != nullptr, "a folder for the rules file can be made");
        static const QString path = QString::fromLocal8Bit(folder);
        std::atexit([] { QDir(path).removeRecursively(); });
        return path + QStringLiteral("/speech-rules.ini");
    }();
    return file;
}

std::vector<Rule> rulesOf(QByteArrayView recipe)
{
    std::vector<Rule> rules = speech_rules::builtInRules();
    const unsigned mask = recipe.isEmpty() ? 0 : static_cast<unsigned char>(recipe.front());
    for (std::size_t i = 0; i < rules.size(); ++i)
        rules[i].enabled = mask & (1u << i);
    if (recipe.isEmpty())
        return rules;
    const QString lines = QString::fromUtf8(recipe.sliced(1));
    for (const QString &line : lines.split(u'\n', Qt::SkipEmptyParts)) {
        const int flags = line.front().unicode() - u'0';
        Rule rule;
        rule.enabled = flags & 1;
        rule.regularExpression = flags & 2;
        rule.pattern = line.sliced(1).section(u'\t', 0, 0);
        rule.replacement = line.sliced(1).section(u'\t', 1);
        rules.push_back(rule);
    }
    return rules;
}

void checkMap(const speech_rules::SpokenText &s, const QString &text)
{
    fuzz::require(s.sourceLength == text.size(), "the map knows the original's length");
    fuzz::require(s.sourcePosition(s.spoken.size()) == text.size(), "the end leads to the end");
    qsizetype spokenAt = 0, sourceAt = 0;
    for (const speech_rules::Change &c : s.changes) {
        fuzz::require(c.sourceLength > 0, "a change replaces something");
        fuzz::require(c.source >= sourceAt && c.spoken - spokenAt == c.source - sourceAt,
                      "changes come in order, the text between them copied");
        spokenAt = c.spoken + c.spokenLength;
        sourceAt = c.source + c.sourceLength;
    }
    fuzz::require(s.spoken.size() - spokenAt == text.size() - sourceAt, "the text after the last change is copied");
    qsizetype previous = 0;
    auto change = s.changes.begin();
    for (qsizetype p = 0; p <= s.spoken.size(); ++p) {
        const qsizetype at = s.sourcePosition(p);
        fuzz::require(at >= previous && at <= text.size(), "positions never go back nor leave the original");
        previous = at;
        while (change != s.changes.end() && change->spoken + change->spokenLength <= p)
            ++change;
        const bool replaced = change != s.changes.end() && change->spoken <= p;
        if (replaced)
            fuzz::require(at == change->source, "a replacement leads to the start of what it replaced");
        else if (p < s.spoken.size())
            fuzz::require(s.spoken[p] == text[at], "what no change covers is the original's own");
        if (p < s.spoken.size()) {
            const auto [from, to] = s.sourceRange(p, p + 1);
            fuzz::require(from == at && to > from && to <= text.size(), "a spoken character covers some original");
            if (replaced)
                fuzz::require(to == change->source + change->sourceLength, "a highlight covers a replacement whole");
        }
    }
}

std::vector<Rule> withoutEmptyPatterns(std::vector<Rule> rules)
{
    std::erase_if(rules, [](const Rule &r) { return r.builtIn.isEmpty() && r.pattern.isEmpty(); });
    return rules;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArrayView recipe = nul < 0 ? input : input.first(nul);
    const QString text = nul < 0 ? QString() : QString::fromUtf8(input.sliced(nul + 1));
    std::vector<Rule> rules = rulesOf(recipe);

    const auto outcome = speech_rules::RuleSet(rules).apply(text, std::chrono::milliseconds(200));
    checkMap(outcome.text, text);
    for (std::size_t stopped : outcome.tooSlow)
        fuzz::require(stopped < rules.size() && rules[stopped].enabled, "only a rule that is on is stopped");

    std::vector<Rule> off = rules;
    for (Rule &rule : off)
        rule.enabled = false;
    const auto unchanged = speech_rules::RuleSet(off).apply(text);
    fuzz::require(unchanged.text.spoken == text && unchanged.text.changes.empty(), "with no rule on, nothing changes");
    for (qsizetype p = 0; p <= text.size(); ++p)
        fuzz::require(unchanged.text.sourcePosition(p) == p, "with no rule on, the map is the identity");

    fuzz::require(speech_rules::writeRules(rulesFile(), rules), "the rules file can be written");
    const auto read = speech_rules::readRules(rulesFile());
    fuzz::require(read.problem.isEmpty() && read.rules == withoutEmptyPatterns(rules),
                  "rules written read back the same");

    // The input itself as the file: what is read from it stays the same
    // when written and read again.
    if (const auto parsed = speech_rules::parseRules(input)) {
        const auto again = speech_rules::parseRules(speech_rules::serializeRules(*parsed));
        fuzz::require(again && *again == *parsed, "a file read is written and read back the same");
    }
    return 0;
}
