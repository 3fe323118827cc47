// A 500-page Chinese PDF, made here with Qt's PDF writer, imported until its
// text is ready: each page's lines read through Poppler, the paragraphs
// joined, the running header and page numbers left out.
#include "bench_timing.h"
#include "books/pdf/pdf_book.h"
#include "books/pdf_fixtures.h"

#include <QGuiApplication>
#include <QRandomGenerator>

int main(int argc, char **argv)
{
    // The PDF writer needs fonts, not a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    constexpr int kPages = 500;
    constexpr int kLinesPerPage = 30;
    QRandomGenerator random(20261214);
    std::vector<fixtures::PdfBlock> blocks;
    int lines = 0;
    for (int chapter = 1; lines < kPages * kLinesPerPage; ++chapter) {
        blocks.push_back({QStringLiteral("第%1章").arg(chapter), true});
        ++lines;
        for (int i = 0; i < 40; ++i) {
            QString paragraph;
            const int length = 40 + int(random.bounded(160));
            for (int c = 0; c < length; ++c)
                paragraph += c % 17 == 16 ? QChar(u'，') : QChar(char16_t(0x4E00 + random.bounded(3500)));
            paragraph += u'。';
            blocks.push_back({paragraph});
            lines += int(fixtures::wrapped(paragraph).size());
        }
    }
    const QByteArray pdf = fixtures::pdfBook(blocks, {QStringLiteral("长篇"), QStringLiteral("长篇"), kLinesPerPage});
    std::printf("PDF %.1f MB\n", pdf.size() / 1e6);

    qsizetype characters = 0;
    const double seconds = bestSeconds(3, [&] {
        const books::ImportResult result = books::importPdf(pdf);
        if (result.outcome != books::Outcome::Imported)
            qFatal("the PDF did not import: %s", qPrintable(result.error));
        characters = result.book.text.size();
    });
    std::printf("%d pages, %lld characters of text\n", (lines + kLinesPerPage - 1) / kLinesPerPage,
                static_cast<long long>(characters));
    reportAtMost("500-page PDF import", seconds, "s", 5);
    return 0;
}
