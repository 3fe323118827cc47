#include "book_check.h"
#include "books/book_fixtures.h"
#include "books/mobi_book.h"

#include <algorithm>

// Any bytes as the HTML of a Mobipocket book, which libmobi hands over as it
// was written, well-formed or not: read as XML where it can be made so,
// else by its tags. The book keeps what every import promises, or the
// import says why not.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::SmallImport import(QStringLiteral("MOBI"));
    // The book's one uncompressed text record holds 4096 bytes.
    const QByteArray html(reinterpret_cast<const char *>(data), qsizetype(std::min<std::size_t>(size, 4096)));
    books::Book book;
    fuzz::requireBookOrReason(books::readMobi(fixtures::mobiBook(html, "书"), import.job, book), book, import);
    return 0;
}
