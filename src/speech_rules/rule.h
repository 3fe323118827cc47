#pragma once

#include <QString>

#include <vector>

namespace speech_rules {

// Words the voice says otherwise, or not at all, while the text in the box
// stays as it is.
struct Rule {
    QString pattern;     // plain text, or a regular expression (PCRE, as QRegularExpression reads it)
    QString replacement; // said in place of what the pattern finds; empty: skipped
    bool regularExpression = false;
    bool enabled = true;
    QString builtIn; // a built-in rule's key ("brackets"); empty for a person's own

    friend bool operator==(const Rule &, const Rule &) = default;
};

// The built-in rules, every one off, in the order they apply. Each is kept
// for the novels it helps and left off for the ones it would harm: notes in
// brackets and thoughts in brackets look the same.
const std::vector<Rule> &builtInRules();

// What a person starts with: the built-in rules, off.
std::vector<Rule> defaultRules();

// The built-in rule with this key, or none.
const Rule *builtInRule(const QString &key);

// The name a person knows a rule by: a built-in one's own, or its pattern.
QString displayName(const Rule &rule);

// Why the rule cannot be used, in the words the window shows ("正则表达式有误：…");
// empty when it can.
QString problemWith(const Rule &rule);

} // namespace speech_rules
