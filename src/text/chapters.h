#pragma once

#include <QString>
#include <QStringView>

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

// The chapters of a text, in order. Lines end at "\n", "\r\n" or a lone "\r";
// positions are indexes into the given text.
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

// The book's title as its text gives it: its first non-blank line, when that
// comes before any heading and looks like a title. A line that starts with a
// title in 《》 gives what stands inside them ("《红楼梦》 曹雪芹" is 红楼梦);
// any other line is a title when it is at most kMaxLeadTitleLength characters
// long and holds no full stop, semicolon or comma. Empty when there is none.
QString bookTitle(QStringView text);

} // namespace text
