#include "fuzz_check.h"
#include "text/chapters.h"

#include <algorithm>

namespace {

// The blanks of chapters.h: what QChar::isSpace() counts, and the
// byte-order mark.
bool isBlank(QChar c) { return c.isSpace() || c == QChar::ByteOrderMark; }

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isBlank(c); });
}

// A title is the line's text, trimmed, each run of blanks one space.
bool isTitleForm(const QString &title)
{
    if (title.isEmpty() || title.front() == u' ' || title.back() == u' ' || title.contains(u"  "))
        return false;
    return std::none_of(title.begin(), title.end(), [](QChar c) { return c != u' ' && isBlank(c); });
}

} // namespace

// Whatever the text, its chapters come in order, each at the start of a
// line that is not blank, every heading line starts one and every other
// line starts none but the first chapter, which holds whatever non-blank
// text comes before the first heading, and the parts of a chapter longer
// than kLongChapter, titled by it; blank text has no chapters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::utf8Text(data, size);
    const std::vector<text::Chapter> chapters = text::findChapters(text);
    fuzz::require(chapters.empty() == isBlank(text), "only a blank text has no chapters");

    // The lines as chapters.h cuts them: at "\n", "\r\n" or a lone "\r".
    auto chapter = chapters.begin();
    QString cutTitle; // the title of the chapter a part belongs to
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = QStringView(text).sliced(start, end - start);
        const bool heading = text::isChapterHeading(line);
        const bool starts = chapter != chapters.end() && chapter->position == start;
        if (chapter != chapters.end())
            fuzz::require(chapter->position >= start, "chapters are in order, each at a line's start");
        if (heading)
            fuzz::require(starts, "every heading starts a chapter");
        if (starts) {
            fuzz::require(!isBlank(line), "a chapter starts at a line that is not blank");
            fuzz::require(isTitleForm(chapter->title), "a title is trimmed, with single spaces");
            if (chapter == chapters.begin())
                fuzz::require(isBlank(QStringView(text).first(start)), "no text comes before the first chapter");
            if (heading) {
                fuzz::require(chapter->title.size() <= text::kMaxHeadingLength, "a heading is not too long");
                cutTitle = chapter->title;
            } else if (chapter != chapters.begin()) {
                fuzz::require(chapter->title.startsWith(cutTitle + u'（') && chapter->title.endsWith(u'）')
                                  && start - (chapter - 1)->position >= text::kLongChapter / 4,
                              "a chapter starts without a heading only as the part of a long one");
            } else {
                cutTitle = chapter->title;
                fuzz::require(chapter->title.size() <= text::kMaxLeadTitleLength, "the lead title is cut short");
                fuzz::require(!chapter->title.back().isHighSurrogate(), "the lead title keeps whole characters");
            }
            ++chapter;
        }
        start = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    }
    fuzz::require(chapter == chapters.end(), "every chapter starts at a line's start");
    return 0;
}
