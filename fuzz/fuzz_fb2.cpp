#include "book_check.h"
#include "books/fb2.h"

// Any bytes as a FictionBook: the reader ends with a book that keeps the
// promises of book_check.h, or with a reason, within the limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    books::Limits limits;
    limits.depth = 64;
    limits.textCharacters = 1 << 16;
    const books::ImportControl control;
    books::ImportJob job(limits, control);
    job.format = QStringLiteral("FB2");
    books::Book book;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (books::readFb2(bytes, QStringLiteral("FB2"), job, book))
        fuzz::requireWholeBook(book, limits);
    else
        fuzz::require(!job.error().isEmpty(), "a refusal says why");
    return 0;
}
