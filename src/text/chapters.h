#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QStringView>

#include <chrono>
#include <optional>
#include <vector>

namespace text {

// One chapter of a book.
struct Chapter {
    qsizetype position = 0; // where the chapter starts in the text: the start of its heading line
    QString title;          // the heading line, trimmed, runs of blanks (also U+3000) made one space

    friend bool operator==(const Chapter &, const Chapter &) = default;
};

// The longest line, blanks at both ends left out, that can be a heading.
inline constexpr qsizetype kMaxHeadingLength = 50;
// The longest title of the text before the first heading (see findChapters).
inline constexpr qsizetype kMaxLeadTitleLength = 40;

// Whether one line (without its line break) is a chapter heading, as Chinese
// TXT novels write them. Blanks are ASCII blanks, tabs, the ideographic space
// U+3000 and whatever else QChar::isSpace() counts, and a byte-order mark.
//
// A heading is a line of its own, at most kMaxHeadingLength characters long
// without the blanks at its ends (blanks before it are allowed), that starts
// with one of
//   - 第 N 回|章|节|卷|集|部, where N is a run of at most 12 Chinese numerals
//     (一二三四五六七八九十百千万零〇两, 壹贰叁肆伍陆柒捌玖拾佰仟, 萬兩貳參陸)
//     or of Arabic digits (ASCII or full-width ０-９), not both; blanks may
//     stand around N ("第 12 章");
//   - 楔子 序章 序言 序幕 引子 前言 尾声 终章 后记 番外, each may be followed by
//     a number and by 篇 ("番外一", "番外篇");
//   - Chapter N, in any case, a blank, then Arabic digits or upper-case Roman
//     numerals ("Chapter 12", "CHAPTER XII").
// What follows must be the line's end, a blank or a separator: ：: 、 · ・ • .
// ． - － — – _ ~ ～ | ｜ or an opening bracket （(【[〔《〈「『. So the marker
// word is a word of its own: "第四回中……", "第三章说到……", "第一部分",
// "第一回合" and "尾声中" are prose.
//
// The title after it may not hold a full stop or a semicolon (。；;) anywhere,
// and may not end with ，,、：: or a single '.': a line like that is a
// sentence that happens to start with a heading's words. Commas inside it,
// and ！？…, are allowed: titles such as "第1章 重生，回到十年前" or
// "第5章 你是谁？" are common.
bool isChapterHeading(QStringView line);

// The chapters of a text, in order, by the built-in rule (isChapterHeading),
// long ones cut into parts (see kLongChapter). Lines end at "\n", "\r\n" or
// a lone "\r"; positions are indexes into the given text.
//
// Non-blank text before the first heading is a chapter of its own, starting at
// its first non-blank line and titled by that line (trimmed, blanks made one
// space, cut to kMaxLeadTitleLength characters); a text without headings is
// one chapter titled the same way; an empty or blank text has none.
//
// Each line is looked at once, and only lines that start (after their blanks)
// with a character a heading can start with are looked at further, so a book
// of millions of characters takes milliseconds.
std::vector<Chapter> findChapters(QStringView text);

// The lines a book's headings are, when the built-in rule finds nothing in
// it, or too much. What a rule takes is a line of its own, trimmed, of at
// most kMaxHeadingLength characters, with no full stop or semicolon in it
// and not ending with a mark a sentence goes on after (as isChapterHeading).
struct ChapterRule {
    enum class Kind {
        // isChapterHeading: what most books need.
        Headings,
        // "第 N 章" only: for a book whose 卷, 节 or 回 lines within the
        // chapters would list too much, and whose prose often starts a
        // line with "第一回合"-like words.
        ChapterOnly,
        // A number of its own: "1", "001 标题", "12. 标题", "一、标题",
        // "二十 标题": web novels saved with numbered headings, and old
        // texts whose parts are numbered.
        Numbered,
        // A line that starts with 【〖〔［[ and its closing partner follows:
        // "【第一章】", "〖楔子〗 开端", "[001] 标题", as many downloaded
        // books mark their headings.
        Bracketed,
        // A short line (at most kMaxSpacedHeadingLength) with a blank line,
        // or the text's edge, before and after it, not a line of dialogue:
        // old texts and translations whose headings are titles alone.
        Spaced,
        // A person's own regular expression, searched in each trimmed line of
        // at most kMaxPatternLineLength characters; ^ and $ are the line's
        // ends. The limits on marks above do not hold for it.
        Pattern,
    };
    Kind kind = Kind::Headings;
    QString pattern; // for Pattern

    friend bool operator==(const ChapterRule &, const ChapterRule &) = default;
};

inline constexpr qsizetype kMaxSpacedHeadingLength = 30;
inline constexpr qsizetype kMaxPatternLineLength = 100;
// How long a person's pattern may take over a whole book.
inline constexpr std::chrono::milliseconds kPatternBudget{2000};

// A chapter longer than this (in UTF-16 code units, about 5 hours heard) is
// cut into parts of about even size, each under this long, each starting at
// the start of a line that is not blank, the one nearest an even cut. The
// first part keeps the chapter's title; the others are "标题（二）",
// "标题（三）"… A line longer than the limit is never cut, so a chapter that
// is one such line stays whole, and a part holding one is longer.
inline constexpr qsizetype kLongChapter = 100'000;

// The rule as the file of reading positions names it ("headings",
// "chapters", "numbers", "brackets", "spaced", "pattern"), and back; none
// for a name it does not know.
QString ruleName(ChapterRule::Kind kind);
std::optional<ChapterRule::Kind> ruleNamed(QStringView name);

// Why a person's pattern cannot be a rule, in a few Chinese words (where it
// is wrong, and what); empty when it can.
QString patternProblem(const QString &pattern);

// The chapters a rule finds, or why it could not.
struct ChapterSearch {
    std::vector<Chapter> chapters;
    QString failure; // in short Chinese; empty when the rule worked
};

// The chapters of a text by `rule`, as findChapters: text before the first
// heading is a chapter of its own, long chapters are cut into parts. A
// pattern that is not valid fails with patternProblem(); one still at work
// when `deadline` passes, or that PCRE gives up on (its backtracking limit),
// fails as too slow for the book.
ChapterSearch searchChapters(QStringView text, const ChapterRule &rule,
                             QDeadlineTimer deadline = QDeadlineTimer(kPatternBudget));
// searchChapters' chapters; the built-in rule's when the rule fails.
std::vector<Chapter> findChapters(QStringView text, const ChapterRule &rule);

// The least text before the first heading, blanks not counted, that makes a
// sound file of its own in an audiobook: about a minute of speech. Less is a
// book's title, its author and maybe a line or two about it: heard on its own
// it is a stray file of a few seconds at the head of the list, and it is
// better heard as the start of the first chapter. A preface runs longer.
inline constexpr qsizetype kMinLeadChapterLength = 300;

// The chapters of a text as the files of an audiobook: those of findChapters,
// except that text before the first heading shorter than
// kMinLeadChapterLength goes with the first chapter, which then starts where
// that text does and keeps its heading's title.
std::vector<Chapter> findAudioChapters(QStringView text);
std::vector<Chapter> findAudioChapters(QStringView text, const ChapterRule &rule);

// `chapters` of `text` with each longer than kLongChapter cut into parts.
std::vector<Chapter> cutLongChapters(QStringView text, std::vector<Chapter> chapters);

// The book's title as its text gives it: its first non-blank line, when that
// comes before any heading and looks like a title. A line that starts with a
// title in 《》 gives what stands inside them ("《红楼梦》 曹雪芹" is 红楼梦);
// any other line is a title when it is at most kMaxLeadTitleLength characters
// long and holds no full stop, semicolon or comma. Empty when there is none.
QString bookTitle(QStringView text);

} // namespace text
