#pragma once

// What every book the import gives promises, whatever its file held.

#include "books/book.h"
#include "books/import_job.h"
#include "fuzz_check.h"

namespace fuzz {

// Limits small enough for the fuzzer to reach.
inline books::Limits smallLimits()
{
    books::Limits limits;
    limits.depth = 64;
    limits.textCharacters = 1 << 16;
    return limits;
}

// One import under those limits, for a reader called directly.
struct SmallImport {
    explicit SmallImport(const QString &format) { job.format = format; }
    const books::Limits limits = smallLimits();
    const books::ImportControl control;
    books::ImportJob job{limits, control};
};

inline void requireWholeBook(const books::Book &book, const books::Limits &limits)
{
    require(book.text.size() <= limits.textCharacters, "the text stays within its limit");
    require(!book.text.startsWith(u'\n') && !book.text.endsWith(u'\n'), "no line break at the text's ends");
    require(!book.text.contains(QStringLiteral("\n\n")), "no blank lines");
    qsizetype last = 0;
    for (const text::Chapter &chapter : book.contents) {
        require(chapter.position >= last, "the contents are in order");
        require(chapter.position <= book.text.size(), "every entry is inside the text");
        require(chapter.position == 0 || chapter.position == book.text.size()
                    || book.text[chapter.position - 1] == u'\n',
                "every entry starts a line");
        require(!chapter.title.isEmpty() && chapter.title == chapter.title.simplified(), "titles are trimmed");
        last = chapter.position;
    }
}

// How a reader called directly ends: with a book that keeps the promises
// above, or with a reason.
inline void requireBookOrReason(bool read, const books::Book &book, const SmallImport &import)
{
    if (read)
        requireWholeBook(book, import.limits);
    else
        require(!import.job.error().isEmpty(), "a refusal says why");
}

} // namespace fuzz
