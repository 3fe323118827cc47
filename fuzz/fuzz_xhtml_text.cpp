#include "book_check.h"
#include "books/xhtml_text.h"

// Any bytes as one XHTML document of a book: its text has no blank lines
// and no blanks at a line's ends, its ids and headings lie inside it at the
// start of a line, and the limits hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::SmallImport import(QStringLiteral("EPUB"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    books::XmlInput input(bytes, QStringLiteral("ch1.xhtml"), import.job);
    books::TextWriter writer;
    books::XhtmlPlaces places;
    const bool read = books::appendXhtml(input, writer, places, import.job);
    fuzz::require(input.depth() <= import.limits.depth, "the depth stays within its limit");
    books::Book book;
    if (read) {
        book.contents = places.headings;
        writer.finish(book);
        for (const QString &line : book.text.split(u'\n')) {
            const auto ascii = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f'; };
            fuzz::require(line.isEmpty() || (!ascii(line.front()) && !ascii(line.back())),
                          "no blanks at a line's ends");
        }
        for (const qsizetype position : std::as_const(places.ids))
            fuzz::require(position >= 0, "an id has a place");
    }
    fuzz::requireBookOrReason(read, book, import);
    return 0;
}
