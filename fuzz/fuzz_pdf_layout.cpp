#include "book_check.h"
#include "books/pdf_layout.h"

#include <QByteArray>

#include <iterator>

// Any bytes as pages of lines with their places, read as a PDF's pages are:
// nothing is lost but the lines left out as repeated (each in a band at the
// top or bottom of its page) and the blanks and hyphens at the joins, the
// order is kept, every place is the start of a line of the text.
namespace {

// Letters that matter to the rules: Chinese and Latin, sentence ends,
// hyphens, digits and the words of page numbers, blanks.
const char16_t kLetters[] = u"春江月。！？…”a b-Z1 2第页-—·\u3000\u00AD.!xy\t\n一水";

struct Reader {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// Nothing of these counts as lost: blanks come and go at the joins, and a
// hyphen at a line's end goes when its word is made whole. (The letters hold
// no radicals, which become the characters they stand for.)
QString comparable(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        if (!c.isSpace() && c != u'-' && c != u'\u00AD')
            kept += c;
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Reader input{data, size};
    std::vector<books::PdfPage> pages(1, {QSizeF(600, 800), {}});
    while (input.more() && pages.size() < 64) {
        const std::uint8_t control = input.next();
        if (control & 0x80) {
            pages.push_back({QSizeF(100 + 5 * (control & 0x7F), 100 + 10 * input.next()), {}});
            continue;
        }
        books::PdfLine line;
        const double left = input.next() * 3;
        const double top = input.next() * 4;
        line.box = QRectF(left, top, input.next() * 3, 1 + input.next() % 40);
        const int length = control % 24;
        for (int i = 0; i < length; ++i)
            line.text += QChar(kLetters[input.next() % (std::size(kLetters) - 1)]);
        pages.back().lines.push_back(std::move(line));
    }

    const std::vector<std::vector<bool>> repeated = books::repeatedPdfLines(pages);
    const books::PdfText joined = books::joinPdfPages(pages);
    QString kept;
    for (size_t p = 0; p < pages.size(); ++p)
        for (size_t l = 0; l < pages[p].lines.size(); ++l) {
            const books::PdfLine &line = pages[p].lines[l];
            if (!repeated[p][l]) {
                kept += line.text;
                continue;
            }
            const double height = pages[p].size.height();
            fuzz::require(line.box.bottom() <= height * 0.1 || line.box.top() >= height * 0.9,
                          "only lines in a page's top or bottom band are left out");
        }
    fuzz::require(comparable(joined.text) == comparable(kept), "the kept lines' text, all of it, in order");

    books::Book book;
    book.text = joined.text;
    fuzz::requireWholeBook(book, books::Limits{});
    fuzz::require(joined.places.size() == pages.size(), "every page has its places");
    qsizetype last = 0;
    for (const std::vector<books::PdfText::Place> &places : joined.places)
        for (const books::PdfText::Place &place : places) {
            fuzz::require(place.position >= last, "places are in order");
            fuzz::require(place.position == 0 || book.text[place.position - 1] == u'\n', "a place starts a line");
            last = place.position;
        }
    for (int page = -1; page <= int(pages.size()); ++page) {
        const qsizetype at = books::pdfPosition(joined, page, page % 3 ? 0.5 : -1);
        fuzz::require(at >= 0 && at <= book.text.size(), "a position lies inside the text");
        fuzz::require(at == 0 || at == book.text.size() || book.text[at - 1] == u'\n', "a position starts a line");
    }
    return 0;
}
