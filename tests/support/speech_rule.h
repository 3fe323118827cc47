#pragma once

#include "speech_rules/rule.h"

// A person's own rule, as the rules' tests write them.
inline speech_rules::Rule makeRule(const QString &pattern, const QString &replacement = {},
                                   bool regularExpression = false, bool enabled = true)
{
    speech_rules::Rule rule;
    rule.pattern = pattern;
    rule.replacement = replacement;
    rule.regularExpression = regularExpression;
    rule.enabled = enabled;
    return rule;
}
