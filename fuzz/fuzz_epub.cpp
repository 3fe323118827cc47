#include "book_check.h"
#include "support/zip_writer.h"

#include <QList>
#include <QStringList>

// An EPUB whose package, navigation document, NCX and two chapters are the
// fuzzer's, cut at "@@": whatever they hold, the import ends, as a book that
// keeps the promises of book_check.h or with a reason, and never takes the
// archive for something else.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('@');
    const QStringList names = {QStringLiteral("OEBPS/content.opf"), QStringLiteral("OEBPS/nav.xhtml"),
                               QStringLiteral("OEBPS/toc.ncx"), QStringLiteral("OEBPS/text/ch1.xhtml"),
                               QStringLiteral("OEBPS/text/ch 2.xhtml")};
    std::vector<fixtures::ZipEntry> entries = {
        {QStringLiteral("mimetype"), "application/epub+zip", false},
        {QStringLiteral("META-INF/container.xml"),
         "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
         "media-type=\"application/oebps-package+xml\"/></rootfiles></container>",
         false},
    };
    for (qsizetype i = 0; i < parts.size() && i < names.size(); ++i)
        entries.push_back({names[i], parts[i], false});

    const books::Limits limits = fuzz::smallLimits();
    const books::ImportResult result = books::importBook(fixtures::zipBytes(entries), {}, limits);
    fuzz::require(result.format == u"EPUB", "an archive with an EPUB's mimetype is an EPUB");
    if (result.outcome == books::Outcome::Imported)
        fuzz::requireWholeBook(result.book, limits);
    else
        fuzz::require(result.outcome == books::Outcome::Failed && !result.error.isEmpty(), "a refusal says why");
    return 0;
}
