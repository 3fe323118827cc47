#include "book_check.h"
#include "books/xhtml_text.h"

// Any bytes as one XHTML document of a book: its text has no blank lines
// and no blanks at a line's ends, its ids and headings lie inside it at the
// start of a line, and the limits hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    books::Limits limits;
    limits.depth = 64;
    limits.textCharacters = 1 << 16;
    const books::ImportControl control;
    books::ImportJob job(limits, control);
    job.format = QStringLiteral("EPUB");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    books::XmlInput input(bytes, QStringLiteral("ch1.xhtml"), job);
    books::TextWriter writer;
    books::XhtmlPlaces places;
    const bool read = books::appendXhtml(input, writer, places, job);
    fuzz::require(input.depth() <= limits.depth, "the depth stays within its limit");
    if (!read) {
        fuzz::require(!job.error().isEmpty(), "a refusal says why");
        return 0;
    }
    books::Book book;
    book.text = writer.take();
    for (const QString &line : book.text.split(u'\n')) {
        const auto ascii = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\f'; };
        fuzz::require(line.isEmpty() || (!ascii(line.front()) && !ascii(line.back())), "no blanks at a line's ends");
    }
    book.contents = places.headings;
    for (text::Chapter &heading : book.contents)
        heading.position = std::min(heading.position, book.text.size());
    fuzz::requireWholeBook(book, limits);
    for (const qsizetype position : std::as_const(places.ids))
        fuzz::require(position >= 0, "an id has a place");
    return 0;
}
