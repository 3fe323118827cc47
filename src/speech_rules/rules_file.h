#pragma once

#include "speech_rules/rule.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace speech_rules {

// The file the rules are kept in, in the program directory.
inline constexpr auto kRulesFileName = u"speech-rules.ini";

// Larger than any list of rules a person writes by hand; a bigger file is
// not read at all.
inline constexpr qint64 kMaxRulesFileBytes = 1 << 20;

// The rules as they are used: every built-in rule, in its order, with the
// person's own after them in theirs.
struct RulesRead {
    std::vector<Rule> rules;
    QString problem; // why the file could not be used, for the window; empty when it could
};

// The rules kept at `path`. A missing file gives the defaults, and so does a
// file that is not a regular one, too large or damaged, with the reason in
// `problem`; the file itself is left as it is until rules are written.
RulesRead readRules(const QString &path);

// Replaces the file in one step: a failed write leaves the old one whole.
// False, with the reason in `error` in the words the window shows, when it
// could not be written.
bool writeRules(const QString &path, const std::vector<Rule> &rules, QString *error = nullptr);

// The file's content and back. A built-in rule is kept by its key and
// whether it is on; its pattern is the program's. Every other rule is kept
// whole, in its order, but one without a pattern, which does nothing. A rule that cannot be used is kept as it is: the
// window shows it with its problem.
QByteArray serializeRules(const std::vector<Rule> &rules);
// Nothing when the content is damaged: not UTF-8, a line that is no section,
// item or comment, a bad escape, a rule without its pattern.
std::optional<std::vector<Rule>> parseRules(QByteArrayView content);

} // namespace speech_rules
