// Rules applied to a text: what the voice is given, and the way back from
// each spoken position to the words in the box; the built-in rules on lines
// as novels have them; a regular expression that does not compile; and a
// rule that takes too long, stopped and named while the others still apply.
#include "speech_rules/rule_set.h"
#include "support/speech_rule.h"

#include <QtTest>

namespace {

using speech_rules::Rule;
using speech_rules::RuleSet;
using speech_rules::SpokenText;

// "pattern=>said", "re:" before a regular expression, "off:" before a rule
// that is off.
std::vector<Rule> rulesOf(const QStringList &written)
{
    std::vector<Rule> rules;
    // Each string is taken by value, so cutting its prefixes leaves the list alone; "off:" is
    // looked for before "re:", so "off:re:x=>y" is an off regular expression, while in
    // "re:off:x=>y" the "off:" stays in the pattern.
    for (QString w : written) {
        const bool enabled = !w.startsWith(QStringLiteral("off:"));
        if (!enabled)
            w.remove(0, 4);
        const bool regularExpression = w.startsWith(QStringLiteral("re:"));
        if (regularExpression)
            w.remove(0, 3);
        // The pattern is what comes before the first "=>", and what is said is everything after
        // it, further "=>" included; with no "=>" at all nothing is said. "re:^#.*$=>" gives the
        // pattern ^#.*$, nothing said, a regular expression, on.
        rules.push_back(makeRule(w.section(QStringLiteral("=>"), 0, 0), w.section(QStringLiteral("=>"), 1),
                                 regularExpression, enabled));
    }
    return rules;
}

// Every built-in rule, each on only when its key is in `keys`, so a row depends on no default;
// {"brackets"} leaves just the rule keyed brackets on.
std::vector<Rule> builtInsOn(const QStringList &keys)
{
    std::vector<Rule> rules = speech_rules::builtInRules();
    for (Rule &rule : rules)
        rule.enabled = keys.contains(rule.builtIn);
    return rules;
}

// What every spoken text promises, whatever the rules: positions never go
// back nor leave the original, the end leads to the end, and what no change
// covers is the original's own character.
void verifyMap(const SpokenText &s, QStringView original)
{
    // The map is checked as a whole: sourceLength is the original's length, and the spoken end
    // leads to the original's end.
    QCOMPARE(s.sourceLength, original.size());
    QCOMPARE(s.sourcePosition(s.spoken.size()), original.size());
    qsizetype previous = 0;
    // p runs up to spoken.size() itself, so the end position also takes part in the
    // never-going-back check; previous starting at 0 rules out a negative first position.
    for (qsizetype p = 0; p <= s.spoken.size(); ++p) {
        const qsizetype at = s.sourcePosition(p);
        QVERIFY2(at >= previous && at <= original.size(), qPrintable(QStringLiteral("at %1").arg(p)));
        previous = at;
        // A change covers the spoken positions from spoken up to spoken + spokenLength; a skip has
        // length 0 and so covers none.
        const bool changed = std::any_of(s.changes.begin(), s.changes.end(), [p](const speech_rules::Change &c) {
            return p >= c.spoken && p < c.spoken + c.spokenLength;
        });
        // Outside every change the character must be the original's at the place it leads to. For
        // "他来了（注）。" spoken as "他来了。", position 3 is in no change, so its 。 is compared with
        // original[6], the character after the skip. The end position has no character and is left
        // out.
        if (!changed && p < s.spoken.size())
            QCOMPARE(s.spoken[p], original[at]);
    }
}

} // namespace

// Registers the vector of rules with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(std::vector<Rule>)

class RuleSetTest : public QObject {
    Q_OBJECT

private slots:
    // `places` pairs a spoken position with the original one it leads to;
    // `highlight` is a spoken stretch and the original stretch it covers.
    void rules_give_the_spoken_text_and_the_way_back_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        // places and highlight are flat lists, read two and four values at a time; an empty list
        // checks nothing.
        QTest::addColumn<QList<int>>("places");
        QTest::addColumn<QList<int>>("highlight");

        QTest::newRow("no rule: the text itself") << QStringList{} << "他来了。"
                                                  << "他来了。" << QList<int>{0, 0, 4, 4} << QList<int>{1, 3, 1, 3};
        QTest::newRow("a rule that is off") << QStringList{"off:来=>去"} << "他来了。"
                                            << "他来了。" << QList<int>{} << QList<int>{};
        // The original has 7 characters and the spoken text 4: the 。 at 3 leads to 6, and the
        // highlight of 了。, 2 to 4, reaches the original's end at 7.
        QTest::newRow("skipped: the next character leads past it")
            << QStringList{"（注）=>"} << "他来了（注）。"
            << "他来了。" << QList<int>{2, 2, 3, 6, 4, 7} << QList<int>{2, 4, 2, 7};
        // GPS, 2 to 5, becomes 全球定位, 2 to 6; positions 2, 4 and 5 inside it lead to 2, and 吧 at 6
        // leads to 5. A highlight of 球 alone, 3 to 4, still covers all of GPS, 2 to 5.
        QTest::newRow("replaced: every character of it leads to its start")
            << QStringList{"GPS=>全球定位"} << "打开GPS吧"
            << "打开全球定位吧" << QList<int>{2, 2, 4, 2, 5, 2, 6, 5} << QList<int>{3, 4, 2, 5};
        // The highlight 0 to 3 ends after 全, inside the replacement, and is carried to the
        // replacement's original end at 5.
        QTest::newRow("a highlight ending inside a replacement covers it whole")
            << QStringList{"GPS=>全球定位"} << "打开GPS吧"
            << "打开全球定位吧" << QList<int>{} << QList<int>{0, 3, 0, 5};
        // Spoken 书 at 1 leads to 2 and the end, 2, leads to 4; yet a highlight of all of 我书 ends
        // at 3, after 书, leaving the trailing skipped 的 out.
        QTest::newRow("every match") << QStringList{"的=>"} << "我的书的"
                                     << "我书" << QList<int>{1, 2, 2, 4} << QList<int>{0, 2, 0, 3};
        // Only the # at a line's start is taken. The spoken line break at 3 leads to the original
        // one at 7, and 正 at 4 to 8.
        QTest::newRow("regular expression: ^ and $ are a line's")
            << QStringList{"re:^#.*$=>"} << "正文\n# 注释\n正文 # 不是"
            << "正文\n\n正文 # 不是" << QList<int>{3, 7, 4, 8} << QList<int>{};
        // The full-width digits match \d; 章 at spoken 2 leads to 0, the start of the replaced
        // 第１２章, and the space at 3 leads to 4.
        QTest::newRow("regular expression: \\d takes in full-width digits")
            << QStringList{"re:第\\d+章=>下一章"} << "第１２章 开始"
            << "下一章 开始" << QList<int>{2, 0, 3, 4} << QList<int>{0, 3, 0, 4};
        // The 乙 that the first rule writes is not rewritten to 丙; only the 乙 already in the text
        // is.
        QTest::newRow("rules see the original, not each other's words") << QStringList{"甲=>乙", "乙=>丙"} << "甲乙"
                                                                        << "乙丙" << QList<int>{} << QList<int>{};
        // Both rules match at overlapping places; the one listed first wins and bcd is never
        // applied, so d at 1 leads to 3.
        QTest::newRow("of overlapping matches the earlier rule's") << QStringList{"abc=>X", "bcd=>Y"} << "abcd"
                                                                   << "Xd" << QList<int>{1, 3} << QList<int>{};
        QTest::newRow("the same, the other way round") << QStringList{"bcd=>Y", "abc=>X"} << "abcd"
                                                       << "aY" << QList<int>{} << QList<int>{};
        // x* matches nothing at every position; with nothing replaced, the change list must be
        // empty too, as checked below.
        QTest::newRow("a match of nothing changes nothing") << QStringList{"re:x*=>Y"} << "abc"
                                                            << "abc" << QList<int>{} << QList<int>{};
        // Only the broken rule is dropped: 完 is still skipped.
        QTest::newRow("a regular expression that does not compile does nothing")
            << QStringList{"re:(本章=>", "完=>"} << "(本章完"
            << "(本章" << QList<int>{} << QList<int>{};
        // The lone high surrogate stays as it is and the b after it still matches; B at 2 leads to
        // 2.
        QTest::newRow("a half of a pair standing alone is passed over") << QStringList{"re:b=>B"}
                                                                        << QStringLiteral("a\xD800"
                                                                                          "b")
                                                                        << QStringLiteral("a\xD800"
                                                                                          "B")
                                                                        << QList<int>{2, 2} << QList<int>{};
        // $ matches before the \r of \r\n as well as at the text's end; the original is 8 long,
        // the spoken \r at 1 leads to 3 and the end, 4, leads to 8.
        QTest::newRow("a line break ends a line, \\r before it too")
            << QStringList{"re:-+$=>"} << "甲--\r\n乙--"
            << "甲\r\n乙" << QList<int>{1, 3, 4, 8} << QList<int>{};
    }
    void rules_give_the_spoken_text_and_the_way_back()
    {
        QFETCH(QStringList, rules);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QFETCH(QList<int>, places);
        QFETCH(QList<int>, highlight);

        // No time budget is passed, so apply uses its own default; none of these rules may be
        // reported too slow.
        const auto outcome = RuleSet(rulesOf(rules)).apply(text);
        QCOMPARE(outcome.text.spoken, spoken);
        QVERIFY(outcome.tooSlow.empty());
        verifyMap(outcome.text, text);
        // An unchanged text must carry no change records, so an empty match leaves no trace in the
        // map.
        if (spoken == text)
            QVERIFY(outcome.text.changes.empty());
        // Pairs are read while both halves exist; an odd last value would be ignored.
        for (qsizetype i = 0; i + 1 < places.size(); i += 2)
            QCOMPARE(outcome.text.sourcePosition(places[i]), places[i + 1]);
        // sourceRange takes a spoken start and end and gives the original start and end they
        // cover.
        if (!highlight.isEmpty())
            QCOMPARE(outcome.text.sourceRange(highlight[0], highlight[1]),
                     std::make_pair(qsizetype(highlight[2]), qsizetype(highlight[3])));
    }

    void built_in_rules_on_novel_lines_data()
    {
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");

        const QStringList brackets{"brackets"};
        QTest::newRow("note in brackets inside a sentence") << brackets << "他笑了笑（作者注：是苦笑），转身走了。"
                                                            << "他笑了笑，转身走了。";
        // The inner （一） does not end the note: the whole outer bracket goes, leaving 他说.
        QTest::newRow("brackets inside brackets") << brackets << "（注（一）见后）他说"
                                                  << "他说";
        QTest::newRow("【】 before a heading") << brackets << "【求月票】第一章 风起"
                                               << "第一章 风起";
        // A （ without its ） on the same line is kept, and so is everything after it.
        QTest::newRow("a bracket left open runs to no other line") << brackets << "他说（没说完\n下一行）好"
                                                                   << "他说（没说完\n下一行）好";
        // The full-width rule leaves ( and ) alone; ascii-brackets, below, removes them.
        QTest::newRow("ASCII brackets stay with the full-width rule") << brackets << "计算(1+2)×3"
                                                                      << "计算(1+2)×3";
        QTest::newRow("ASCII brackets by their own rule") << QStringList{"ascii-brackets"} << "(本章完)下一章"
                                                          << "下一章";

        const QStringList addresses{"addresses"};
        // Only the address goes; the spaces on both sides of it stay, leaving two.
        QTest::newRow("address in the middle of a line")
            << addresses << "更多精彩请访问 https://www.example.com/book/123.html 继续阅读。"
            << "更多精彩请访问  继续阅读。";
        QTest::newRow("www address before a Chinese full stop") << addresses << "地址：www.biquge.cc。"
                                                                << "地址：。";
        // The dot after the path is left as the sentence's full stop.
        QTest::newRow("a full stop after an address is the sentence's") << addresses << "see http://a.com/x. Next"
                                                                        << "see . Next";
        QTest::newRow("bare domain next to Chinese") << addresses << "本书首发于qidian.com，请支持正版"
                                                     << "本书首发于，请支持正版";
        // Mr.Smith and 3.14 have a dot between letters or digits, yet neither is taken as an
        // address.
        QTest::newRow("no address: a name and a number") << addresses << "Mr.Smith 说圆周率是3.14"
                                                         << "Mr.Smith 说圆周率是3.14";
        QTest::newRow("no address: a longer word after the dot") << addresses << "mail.community"
                                                                 << "mail.community";

        const QStringList separators{"separators"};
        QTest::newRow("separator line between paragraphs") << separators << "第一段。\n————————\n第二段。"
                                                           << "第一段。\n\n第二段。";
        // Lines of full-width or spaced stars and of equals signs, one indented with two
        // ideographic spaces, each become empty; all four line breaks stay.
        QTest::newRow("stars, spaced and indented") << separators << "甲\n\u3000\u3000＊＊＊\n* * *\n=====\n乙"
                                                    << "甲\n\n\n\n乙";
        QTest::newRow("\\r\\n line ends") << separators << "甲\r\n-----\r\n乙"
                                          << "甲\r\n\r\n乙";
        // A line of just —— and a line beginning with it are both kept.
        QTest::newRow("a dash that breaks off speech stays") << separators << "甲\n——\n——他说"
                                                             << "甲\n——\n——他说";

        const QStringList ellipsis{"ellipsis"};
        QTest::newRow("ellipsis in dialogue") << ellipsis << "“我……我不知道……”她说。"
                                              << "“我，我不知道，”她说。";
        // Four … in a row and three ASCII dots each become a single ，.
        QTest::newRow("any number of dots is one pause") << ellipsis << "等等…………好...吧"
                                                         << "等等，好，吧";

        // The bracketed note after the address on the second line holds an address of its own;
        // both go, as do the line of stars and the …… after 嗯.
        QTest::newRow("all of them on a page")
            << QStringList{"separators", "brackets", "addresses", "ellipsis"}
            << "第一章（本章免费）\n请访问www.abc.com（备用网址：http://x.cn）\n***\n“嗯……”"
            << "第一章\n请访问\n\n“嗯，”";
    }
    void built_in_rules_on_novel_lines()
    {
        QFETCH(QStringList, on);
        QFETCH(QString, text);
        QFETCH(QString, spoken);

        // Only the listed built-ins are on, so each row shows the effect of its own rules and no
        // others.
        const auto outcome = RuleSet(builtInsOn(on)).apply(text);
        QCOMPARE(outcome.text.spoken, spoken);
        QVERIFY(outcome.tooSlow.empty());
        verifyMap(outcome.text, text);
    }

    void built_in_rules_are_off_and_named()
    {
        // The text holds a bracketed note, an address, a separator line and an ellipsis; with
        // every default rule off it comes out as it went in.
        const std::vector<Rule> rules = speech_rules::defaultRules();
        QVERIFY(!rules.empty());
        const QString text = QStringLiteral("（注）www.a.com\n---\n……");
        QCOMPARE(RuleSet(rules).apply(text).text.spoken, text);
        for (const Rule &rule : rules) {
            QVERIFY(!rule.enabled);
            // Every built-in compiles, shows a name other than its pattern, and equals what
            // builtInRule finds under its own key.
            QVERIFY2(speech_rules::problemWith(rule).isEmpty(), qPrintable(rule.builtIn));
            QVERIFY(speech_rules::displayName(rule) != rule.pattern);
            QCOMPARE(*speech_rules::builtInRule(rule.builtIn), rule);
        }
    }

    void a_rule_that_cannot_be_used_says_why_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("regularExpression");
        QTest::addColumn<QString>("problem");

        // The message places the error after the pattern's 3 characters; for *完 it lies at the
        // very start.
        QTest::newRow("unclosed group") << "(本章" << true
                                        << "正则表达式有误：missing closing parenthesis（在第 3 个字之后）";
        QTest::newRow("nothing to repeat")
            << "*完" << true << "正则表达式有误：quantifier does not follow a repeatable item（在开头）";
        // An empty pattern gives the same message whether it is plain text or a regular
        // expression.
        QTest::newRow("empty") << "" << false << "要改读的文字不能为空";
        QTest::newRow("empty expression") << "" << true << "要改读的文字不能为空";
        // Unbalanced parentheses are no problem when the pattern is plain text.
        QTest::newRow("the same as plain text") << "(本章" << false << "";
        QTest::newRow("valid") << "第\\d+章" << true << "";
    }
    void a_rule_that_cannot_be_used_says_why()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, regularExpression);
        QFETCH(QString, problem);

        QCOMPARE(speech_rules::problemWith(makeRule(pattern, {}, regularExpression)), problem);
    }

    // (a+)+$ tries every way of cutting a run of a's before it finds that a
    // line ends otherwise: twice the work for each a more. On 40 of them
    // PCRE2 gives up, at its match limit, long before the budget.
    void a_rule_past_the_match_limit_is_stopped_and_the_others_apply()
    {
        // The page's second line, 40 a's and a b, never ends in a's, so (a+)+$ backtracks until
        // PCRE2's match limit; a ten-minute budget keeps the time limit out of it.
        const QString page = QStringLiteral("他来了（注）。\n") + QString(40, u'a') + u'b';
        std::vector<Rule> rules = builtInsOn({"brackets"});
        rules.push_back(makeRule(QStringLiteral("(a+)+$"), {}, true));
        rules.push_back(makeRule(QStringLiteral("来了"), QStringLiteral("到了")));

        const auto outcome = RuleSet(rules).apply(page, std::chrono::minutes(10));
        // tooSlow lists indexes into rules: rules.size() - 2 is the (a+)+$ rule, after the
        // built-ins and before 来了.
        QCOMPARE(outcome.tooSlow, std::vector<std::size_t>{rules.size() - 2});
        // The brackets rule and the plain 来了 rule still apply to the first line; the a's are left
        // untouched.
        QCOMPARE(outcome.text.spoken, QStringLiteral("他到了。\n") + QString(40, u'a') + u'b');
        // A rule of the person's own is named by its pattern.
        QCOMPARE(speech_rules::tooSlowMessage(rules[rules.size() - 2]), QStringLiteral("规则「(a+)+$」太慢，已停用"));
    }
    // Each of these lines alone is done soon (see below); thousands of them
    // are not, and the time is looked at between them.
    void a_rule_past_its_budget_is_stopped()
    {
        // 20,000 lines of 16 a's, a b and a line break, 360,000 characters in all, against a
        // budget of 1 ms.
        const QString lines = (QString(16, u'a') + QStringLiteral("b\n")).repeated(20'000);
        const auto outcome = RuleSet({makeRule(QStringLiteral("(a+)+$"), QStringLiteral("x"), true)})
                                 .apply(lines, std::chrono::milliseconds(1));
        // The rule is stopped and named by its index, 0; it matches no line, so the text comes
        // back as it was.
        QCOMPARE(outcome.tooSlow, std::vector<std::size_t>{0});
        QCOMPARE(outcome.text.spoken, lines);
    }
    void the_slow_rule_finishes_one_line_of_the_many()
    {
        // The same line as each of the 20,000 above, alone and under the default budget: it
        // finishes, and as the line ends in b it changes nothing.
        const QString line = QString(16, u'a') + u'b';
        const auto outcome = RuleSet({makeRule(QStringLiteral("(a+)+$"), QStringLiteral("x"), true)}).apply(line);
        QVERIFY(outcome.tooSlow.empty());
        QCOMPARE(outcome.text.spoken, line);
    }

    void a_built_in_rule_stopped_is_named_by_its_name()
    {
        // A built-in is named in the message by its display name, which differs from its pattern.
        const Rule rule = *speech_rules::builtInRule(QStringLiteral("addresses"));
        QCOMPARE(speech_rules::tooSlowMessage(rule), QStringLiteral("规则「跳过网址」太慢，已停用"));
    }
};

// Runs the slots of RuleSetTest in order with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(RuleSetTest)
#include "test_rule_set.moc"
