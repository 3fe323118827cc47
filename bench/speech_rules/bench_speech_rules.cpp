// How long the speech rules take over a 5 MB book (about 2.5 M Chinese
// characters, the size in the code page), against a plain copy of the same
// text in the same run: the least any rule that gives a new text costs.
//
// The book is indented prose with dialogue, a note in brackets, an address
// and an ellipsis every few lines and a separator line between chapters, so
// every built-in rule has matches to take as well as lines to pass over.
#include "bench_timing.h"
#include "speech_rules/rule_set.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

constexpr qsizetype kBookCharacters = 2'500'000;

QString novel()
{
    const QStringList paragraphs = {
        QStringLiteral("\u3000\u3000夜色渐深，他翻开那本旧书，轻声读了起来，窗外的雨一直没有停。"),
        QStringLiteral("\u3000\u3000“你……你来了？”她问。他点点头（其实他早就来了），没有说话。"),
        QStringLiteral("\u3000\u3000后来他们都不再提起那一夜的事，仿佛什么也没有发生过一样。"),
        QStringLiteral(
            "\u3000\u3000【求月票】本书首发于www.example.com，更多章节请访问 https://example.cn/book/12.html 。"),
        QStringLiteral("\u3000\u3000第三章说到的那座山，如今已经看不见了，只剩下一片荒草和几间破屋……"),
    };
    QString book;
    book.reserve(kBookCharacters + 1000);
    int chapter = 0;
    for (int p = 0; book.size() < kBookCharacters; ++p) {
        if (p % 50 == 0)
            book += QStringLiteral("————————\n第%1章\u3000夜雨\n").arg(++chapter);
        book += paragraphs[p % paragraphs.size()] + u'\n';
    }
    return book;
}

std::vector<speech_rules::Rule> builtIns(const QString &only = {})
{
    std::vector<speech_rules::Rule> rules = speech_rules::builtInRules();
    for (speech_rules::Rule &rule : rules)
        rule.enabled = only.isEmpty() || rule.builtIn == only;
    return rules;
}

} // namespace

int main()
{
    constexpr int kRounds = 5;
    const QString book = novel();
    const QStringView text(book);

    qsizetype copied = 0;
    const double copy = bestSeconds(kRounds, [&] { copied += text.toString().size(); });
    std::printf("%lld characters\n\n", static_cast<long long>(book.size()));
    std::printf("%-44s %10.3f ms\n", "plain copy (reference)", copy * 1000);

    const auto time = [&](const char *what, const std::vector<speech_rules::Rule> &rules) {
        const speech_rules::RuleSet set(rules);
        std::size_t changes = 0;
        bool stopped = false;
        const double seconds = bestSeconds(kRounds, [&] {
            const auto outcome = set.apply(text, std::chrono::minutes(1));
            changes = outcome.text.changes.size();
            stopped = !outcome.tooSlow.empty();
        });
        std::printf("%-44s %10.3f ms %8.1f x  %zu changes%s\n", what, seconds * 1000, seconds / copy, changes,
                    stopped ? " (stopped)" : "");
    };
    time("no rule on", {});
    for (const speech_rules::Rule &rule : speech_rules::builtInRules())
        time(qPrintable(rule.builtIn), builtIns(rule.builtIn));
    time("every built-in rule", builtIns());

    // The way back, as the highlight asks it once a word.
    const auto outcome = speech_rules::RuleSet(builtIns()).apply(text);
    qsizetype sum = 0;
    const qsizetype step = 7;
    const double lookups = bestSeconds(kRounds, [&] {
        for (qsizetype p = 0; p < outcome.text.spoken.size(); p += step)
            sum += outcome.text.sourcePosition(p);
    });
    std::printf("%-44s %10.3f ns\n", "sourcePosition, one lookup",
                lookups * 1e9 / double(outcome.text.spoken.size() / step));
    return copied > 0 && sum > 0 ? 0 : 1;
}
