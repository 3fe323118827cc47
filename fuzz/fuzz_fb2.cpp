#include "book_check.h"
#include "books/fb2.h"

// Any bytes as a FictionBook: the reader ends with a book that keeps the
// promises of book_check.h, or with a reason, within the limits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::SmallImport import(QStringLiteral("FB2"));
    books::Book book;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    fuzz::requireBookOrReason(books::readFb2(bytes, QStringLiteral("FB2"), import.job, book), book, import);
    return 0;
}
