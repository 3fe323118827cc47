// A 10 MB EPUB imported until its Book is ready, against the TXT of the same
// text read as the TXT import reads it, in the same run.
#include "base/ansi_codec.h"
#include "bench_timing.h"
#include "books/book.h"
#include "support/zip_writer.h"
#include "text/text_file.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// A paragraph of common characters in no order: text that packs as a real
// book's does, where a repeated line would pack a hundredfold.
QString paragraph(QRandomGenerator &random)
{
    // Two ideographic spaces open the paragraph, as an indented Chinese paragraph begins.
    QString line = QStringLiteral("\u3000\u3000");
    // The length is 40 to 199 characters before the closing full stop.
    const int length = 40 + int(random.bounded(160));
    for (int i = 0; i < length; ++i)
        line += i % 17 == 16 ? QChar(u'，') : QChar(char16_t(0x4E00 + random.bounded(3500)));
    return line + u'。';
}

// Any failed open or short write ends the run through qFatal.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

int main()
{
    // A fixed seed makes every run build the same book, so figures from different runs compare.
    QRandomGenerator random(20240601);
    // The mimetype entry comes first, as EPUB requires of its container.
    std::vector<fixtures::ZipEntry> entries = {
        {QStringLiteral("mimetype"), "application/epub+zip", false},
        {QStringLiteral("META-INF/container.xml"),
         "<container><rootfiles><rootfile full-path=\"content.opf\" "
         "media-type=\"application/oebps-package+xml\"/></rootfiles></container>"},
    };
    QByteArray manifest;
    QByteArray spine;
    QByteArray nav = "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><body>"
                     "<nav epub:type=\"toc\"><ol>";
    QString txt;
    qint64 packed = 0;
    // The loop stops on an estimate of the packed size, not on the real archive size.
    for (int chapter = 1; packed < 10'000'000; ++chapter) {
        const QString heading = QStringLiteral("第%1章").arg(chapter);
        QByteArray page = "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                          "<head><title>"
            + heading.toUtf8() + "</title></head><body><h2>" + heading.toUtf8() + "</h2>\n";
        // The TXT gets the same heading and paragraphs as the page, so both imports read the same
        // text.
        txt += heading + u'\n';
        for (int i = 0; i < 400; ++i) {
            const QString line = paragraph(random);
            page += "<p>" + line.toUtf8() + "</p>\n";
            txt += line + u'\n';
        }
        page += "</body></html>";
        // One name per chapter ties together the manifest item, the spine reference and the nav
        // link.
        const QByteArray name = "c" + QByteArray::number(chapter) + ".xhtml";
        manifest += "<item id=\"c" + QByteArray::number(chapter) + "\" href=\"" + name
            + "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"c" + QByteArray::number(chapter) + "\"/>";
        nav += "<li><a href=\"" + name + "\">" + heading.toUtf8() + "</a></li>";
        entries.push_back({QString::fromUtf8(name), page});
        // A page of 100,000 bytes counts as 60,000 toward the 10 MB goal.
        packed += page.size() * 6 / 10; // about what deflate leaves of it
    }
    nav += "</ol></nav></body></html>";
    entries.push_back({QStringLiteral("nav.xhtml"), nav});
    entries.push_back({QStringLiteral("content.opf"),
                       "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata "
                       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>长篇</dc:title></metadata><manifest>"
                           + manifest
                           + "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                             "properties=\"nav\"/></manifest><spine>"
                           + spine + "</spine></package>"});

    QTemporaryDir dir;
    const QString epubPath = dir.filePath(QStringLiteral("book.epub"));
    const QString txtPath = dir.filePath(QStringLiteral("book.txt"));
    const QByteArray epub = fixtures::zipBytes(entries);
    write(epubPath, epub);
    // The TXT is encoded through the ansi codec, the same one the TXT import decodes.
    write(txtPath, ansi::encode(txt));
    std::printf("EPUB %.1f MB, TXT %.1f MB (GB18030), %lld characters\n", epub.size() / 1e6,
                QFileInfo(txtPath).size() / 1e6, static_cast<long long>(txt.size()));

    qsizetype chapters = 0;
    const double epubSeconds = bestSeconds(3, [&] {
        const books::ImportResult result = books::importBookFile(epubPath);
        if (result.outcome != books::Outcome::Imported)
            qFatal("the EPUB did not import: %s", qPrintable(result.error));
        // Only the last round's chapter count survives to be printed.
        chapters = qsizetype(result.book.contents.size());
    });
    const double txtSeconds = bestSeconds(3, [&] {
        // The TXT side runs the same three steps the TXT import runs: open, read up to a zero
        // byte, decode. A file that fails to open yields nullopt and stops the run.
        const std::unique_ptr<QFile> file = text::打开导入文件(txtPath);
        const std::optional<QByteArray> bytes = file ? text::读到零字节为止(*file) : std::nullopt;
        if (!bytes || text::导入文件文本(*bytes).isEmpty())
            qFatal("the TXT did not read");
    });
    std::printf("EPUB import (%lld chapters)                  %10.3f s\n", static_cast<long long>(chapters),
                epubSeconds);
    std::printf("TXT import                                   %10.3f s\n", txtSeconds);
    // The EPUB may take at most twice as long as the TXT of the same text.
    reportAtMost("EPUB import / TXT import of the same text", epubSeconds / txtSeconds, "x", 2);
    return 0;
}
