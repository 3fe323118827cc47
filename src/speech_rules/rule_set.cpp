/*
 * Applies find-and-replace rules to text, producing the text to speak plus a record of each
 * change, so that spoken positions map back to the source. The constructor compiles each
 * expression once. apply() runs the enabled rules in their order, each under its own time budget:
 * plain patterns are searched across the whole text, expressions one line at a time. A later
 * rule's match that overlaps an earlier one is dropped, and the surviving matches are then spliced
 * with their replacements. A rule that runs out of time adds nothing and is listed in tooSlow.
 */
#include "speech_rules/rule_set.h"
#include "speech_rules/rules_file.h"

#include <algorithm>

#include <QDeadlineTimer>

#include <optional>

namespace speech_rules {
namespace {

// A half-open span [start, end) of the source text, and the index of the rule that found it.
struct Match {
    qsizetype start = 0;
    qsizetype end = 0;
    std::size_t rule = 0;
};

// TooSlow means the deadline passed or PCRE2 gave up; the caller then discards every match of that
// rule.
enum class Search { Done, TooSlow };

// The text with every half of a surrogate pair standing alone made U+FFFD,
// or nothing when there is none. PCRE2 is told the text is valid UTF-16, as
// checking it would read the whole line again at every match; the positions
// stay the same.
std::optional<QString> withoutLoneSurrogates(QStringView text)
{
    // Stays empty until the first lone half is met, so a text without one is never copied.
    std::optional<QString> fixed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            continue;
        // A proper pair skips both halves; "a", U+D800, "b" becomes "a", U+FFFD, "b", the same
        // length.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!fixed)
            fixed = text.toString();
        (*fixed)[i] = QChar::ReplacementCharacter;
    }
    return fixed;
}

Search findText(QStringView text, const QString &pattern, std::size_t rule, const QDeadlineTimer &deadline,
                std::vector<Match> &found)
{
    // The clock is read only once per 1024 matches; matches never overlap, since the next search
    // starts after the last one, so "aa" in "aaa" is found once, at 0.
    int sinceLook = 0;
    for (qsizetype at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern, at + pattern.size())) {
        found.push_back({at, at + pattern.size(), rule});
        if (++sinceLook == 1024) {
            sinceLook = 0;
            if (deadline.hasExpired())
                return Search::TooSlow;
        }
    }
    return Search::Done;
}

Search findExpression(QStringView text, const QRegularExpression &expression, std::size_t rule,
                      const QDeadlineTimer &deadline, std::vector<Match> &found)
{
    for (qsizetype lineStart = 0; lineStart < text.size();) {
        if (deadline.hasExpired())
            return Search::TooSlow;
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        // A "\r" before the "\n" is left out of the line, so the pattern sees lines the same with
        // either line ending.
        const qsizetype contentEnd = lineEnd > lineStart && text[lineEnd - 1] == u'\r' ? lineEnd - 1 : lineEnd;
        const QStringView line = text.sliced(lineStart, contentEnd - lineStart);
        // Using <= lets a pattern match empty at the very end of the line.
        for (qsizetype offset = 0; offset <= line.size();) {
            const QRegularExpressionMatch match = expression.match(
                line, offset, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
            // A valid expression gives an invalid match only when PCRE2
            // gave up: the match limit, its stack or its memory.
            if (!match.isValid())
                return Search::TooSlow;
            if (!match.hasMatch())
                break;
            const qsizetype start = match.capturedStart();
            const qsizetype end = match.capturedEnd();
            if (end > start) {
                found.push_back({lineStart + start, lineStart + end, rule});
                offset = end;
            } else {
                // An empty match is not recorded; the search steps past one character, or past
                // both halves of a pair, so it always advances and never starts between two
                // halves.
                offset = start
                    + (start + 1 < line.size() && line[start].isHighSurrogate() && line[start + 1].isLowSurrogate()
                           ? 2
                           : 1);
            }
            if (deadline.hasExpired())
                return Search::TooSlow;
        }
        // Skips the "\n"; on the last line, lineEnd is text.size() and the loop ends.
        lineStart = lineEnd + 1;
    }
    return Search::Done;
}

// The matches of both, in order; of two that overlap, the one already taken.
std::vector<Match> merged(std::vector<Match> taken, const std::vector<Match> &found)
{
    if (taken.empty())
        return found;
    std::vector<Match> out;
    out.reserve(taken.size() + found.size());
    auto next = taken.cbegin();
    // Both lists are sorted and free of overlaps. For taken [2,5) and found [0,3), [5,8): [0,3)
    // meets [2,5) and is dropped, while [5,8) follows it, giving [2,5), [5,8).
    for (const Match &m : found) {
        while (next != taken.cend() && next->end <= m.start)
            out.push_back(*next++);
        if (next != taken.cend() && next->start < m.end)
            continue;
        out.push_back(m);
    }
    out.insert(out.end(), next, taken.cend());
    return out;
}

} // namespace

RuleSet::RuleSet(std::vector<Rule> rules)
    : m_rules(std::move(rules))
{
    // Kept the same length as m_rules so that index i belongs to rule i; plain-text rules leave
    // theirs default and unused.
    m_expressions.resize(m_rules.size());
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        if (m_rules[i].regularExpression) {
            m_expressions[i] = QRegularExpression(m_rules[i].pattern, kPatternOptions);
            // Compiled now, once, rather than at the first match of each thread.
            m_expressions[i].optimize();
        }
    }
}

Outcome RuleSet::apply(QStringView text, std::chrono::milliseconds budget) const
{
    Outcome outcome;
    std::optional<QString> valid;
    // The surrogate scan runs at most once per call, and only when an expression rule runs;
    // validKnown records that it ran even when it found nothing.
    bool validKnown = false;
    std::vector<Match> taken;
    for (std::size_t i = 0; i < m_rules.size(); ++i) {
        const Rule &rule = m_rules[i];
        if (!rule.enabled || rule.pattern.isEmpty())
            continue;
        // Each rule gets the whole budget afresh, so one call may take up to the budget times the
        // number of enabled rules.
        const QDeadlineTimer deadline(budget);
        std::vector<Match> found;
        Search search;
        if (rule.regularExpression) {
            // An expression that does not compile is skipped without a word here; problemWith()
            // gives the reason.
            if (!m_expressions[i].isValid())
                continue;
            if (!std::exchange(validKnown, true))
                valid = withoutLoneSurrogates(text);
            // The repaired copy has the same length as the text, so its match positions hold for
            // the text itself.
            search = findExpression(valid ? QStringView(*valid) : text, m_expressions[i], i, deadline, found);
        } else {
            // Plain patterns search the original text without splitting it into lines, so they may
            // match across a line break.
            search = findText(text, rule.pattern, i, deadline, found);
        }
        if (search == Search::TooSlow)
            outcome.tooSlow.push_back(i);
        else
            taken = merged(std::move(taken), found);
    }

    SpokenText &spoken = outcome.text;
    spoken.sourceLength = text.size();
    spoken.spoken.reserve(text.size());
    spoken.changes.reserve(taken.size());
    qsizetype copied = 0;
    for (const Match &m : taken) {
        spoken.spoken += text.sliced(copied, m.start - copied);
        const QString &replacement = m_rules[m.rule].replacement;
        // Each change holds the source start and length and the spoken start and length; "ab（注）c"
        // with [2,5) made empty gives "abc" and {2, 3, 2, 0}.
        spoken.changes.push_back({m.start, m.end - m.start, spoken.spoken.size(), replacement.size()});
        spoken.spoken += replacement;
        copied = m.end;
    }
    spoken.spoken += text.sliced(copied);
    return outcome;
}

QString tooSlowMessage(const Rule &rule)
{
    QString name = displayName(rule);
    constexpr qsizetype kLongest = 30;
    // A name longer than 30 UTF-16 units is cut to 30 with "…" added.
    if (name.size() > kLongest)
        name = name.first(kLongest) + u'…';
    return QStringLiteral("规则「%1」太慢，已停用").arg(name);
}

std::optional<RuleSet> rulesInForce(const QString &path, QString *problem)
{
    RulesRead read = readRules(path);
    // The problem text is passed on even when rules are returned with it.
    if (problem)
        *problem = read.problem;
    // No RuleSet is returned when there are no rules or none is enabled.
    if (std::none_of(read.rules.begin(), read.rules.end(), [](const Rule &rule) { return rule.enabled; }))
        return std::nullopt;
    return RuleSet(std::move(read.rules));
}

} // namespace speech_rules
