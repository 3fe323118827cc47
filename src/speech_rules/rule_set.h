#pragma once

#include "speech_rules/rule.h"
#include "speech_rules/spoken_text.h"

#include <QRegularExpression>
#include <QStringView>

#include <chrono>
#include <optional>
#include <vector>

namespace speech_rules {

// How regular expressions are read: \d, \s and \w take in Chinese digits,
// the ideographic space and Chinese letters, as a person writing one expects.
inline constexpr QRegularExpression::PatternOptions kPatternOptions = QRegularExpression::UseUnicodePropertiesOption;

// How long one rule may take over one text before it is stopped: a book of
// megabytes takes the built-in rules a small part of this.
inline constexpr std::chrono::milliseconds kDefaultBudget{2000};

struct Outcome {
    SpokenText text;
    // The rules that took longer than the budget (their places in the list),
    // in order: the text was read without them.
    std::vector<std::size_t> tooSlow;
};

// A list of rules made ready to apply, many times over, on any thread.
//
// Each rule that is on looks for its matches in the original text, never in
// what an earlier rule made of it, so what a person writes means what the box
// shows. Where two rules' matches overlap, the one earlier in the list wins
// and the other's match is left alone. A match of nothing changes nothing.
//
// Plain text is found anywhere; a regular expression is tried a line at a
// time (^ and $ are a line's start and end, a match never spans two lines).
// A regular expression cannot be stopped halfway through a match, so the
// time is looked at between lines and matches; one match is itself bounded
// by PCRE2's match limit, and a rule that reaches that limit is too slow as
// well. Rules that are off or cannot be used (see problemWith) do nothing.
class RuleSet {
public:
    explicit RuleSet(std::vector<Rule> rules = {});

    const std::vector<Rule> &rules() const { return m_rules; }

    // The text as the voice says it, with the map back. With no rule on, the
    // spoken text is `text` itself and the map has no changes.
    Outcome apply(QStringView text, std::chrono::milliseconds budget = kDefaultBudget) const;

private:
    std::vector<Rule> m_rules;
    std::vector<QRegularExpression> m_expressions; // one per rule; used only for regular expressions
};

// What the window says of a rule stopped for taking too long.
QString tooSlowMessage(const Rule &rule);

// The rules kept at `path` that are on, made ready; none when none is on,
// so that a text is given to the voice as it is, without a copy. Why the
// file could not be used, if so, goes into `problem`.
std::optional<RuleSet> rulesInForce(const QString &path, QString *problem = nullptr);

} // namespace speech_rules
