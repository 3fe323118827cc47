/*
 * Reads a PDF with Poppler into a Book. linesOf gathers each page's words into lines, joinPdfPages
 * makes the pages into text, and the outline becomes the contents, placed through pdfPosition.
 * readPdf checks the job, a wall-clock deadline and the text limit at every page. It then refuses
 * a file where fewer than half the pages have text. importPdf wraps this in an ImportJob, and
 * importAnyBook turns to it only when the general importer reports a PDF it has not read.
 */
#include "books/pdf/pdf_book.h"

#include "books/import_job.h"
#include "books/pdf_layout.h"
#include "books/xml_input.h"

#include <QDeadlineTimer>
#include <poppler-qt6.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace books {

namespace {

// Entries past this many are left out of the contents: an outline may be
// made to be endless.
constexpr int kMaxOutlineEntries = 10'000;
// Bounds how deep addOutline recurses.
constexpr int kMaxOutlineDepth = 32;

// Drops every message.
void ignorePopplerMessage(const QString &, const QVariant &) {}

// The page's words gathered into lines, in Poppler's reading order.
PdfPage linesOf(Poppler::Page &page)
{
    PdfPage result;
    result.size = page.pageSizeF();
    const std::vector<std::unique_ptr<Poppler::TextBox>> words = page.textList();
    PdfLine line;
    bool open = false;
    // A line is a run of words each linked to the next by nextWord: with A→B and B ending its
    // chain, then C, the lines are "A B" and "C"; the last word always ends a line.
    for (size_t i = 0; i < words.size(); ++i) {
        const Poppler::TextBox &word = *words[i];
        line.text += word.text();
        line.box = open ? line.box.united(word.boundingBox()) : word.boundingBox();
        open = true;
        if (i + 1 < words.size() && word.nextWord() == words[i + 1].get()) {
            // A blank is added only where Poppler reports one, so words of Chinese text join
            // directly.
            if (word.hasSpaceAfter())
                line.text += u' ';
            continue;
        }
        result.lines.push_back(std::move(line));
        line = {};
        open = false;
    }
    return result;
}

void addOutline(const QList<Poppler::OutlineItem> &items, const PdfText &text, int depth,
                std::vector<text::Chapter> &contents)
{
    if (depth > kMaxOutlineDepth)
        return;
    for (const Poppler::OutlineItem &item : items) {
        // Counts every entry already in contents, across all levels of the outline.
        if (contents.size() >= size_t(kMaxOutlineEntries))
            return;
        if (item.isNull())
            continue;
        const QString title = simplifiedTitle(item.name());
        const QSharedPointer<const Poppler::LinkDestination> destination = item.destination();
        // Poppler numbers pages from 1; an entry without a title or page is dropped, but its
        // children are still read.
        if (!title.isEmpty() && destination && destination->pageNumber() >= 1) {
            // -1 places the entry at the start of its page when the destination sets no top.
            const double top = destination->isChangeTop() ? destination->top() : -1;
            contents.push_back({pdfPosition(text, destination->pageNumber() - 1, top), title});
        }
        if (item.hasChildren())
            addOutline(item.children(), text, depth + 1, contents);
    }
}

bool hasText(const PdfPage &page)
{
    // A page of blank lines counts as a page without text.
    return std::any_of(page.lines.begin(), page.lines.end(),
                       [](const PdfLine &line) { return !line.text.trimmed().isEmpty(); });
}

bool readPdf(const QByteArray &bytes, ImportJob &job, Book &book)
{
    // Poppler tells of every fault of a broken file on stderr; the person
    // hears of it from the import's message instead.
    Poppler::setDebugErrorFunction(ignorePopplerMessage, QVariant());
    // The deadline starts before loading, so load time is counted, though it is checked only
    // between pages.
    const QDeadlineTimer deadline(std::chrono::seconds(job.limits().seconds));
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document)
        return job.damaged(QStringLiteral("无法打开"));
    if (document->isLocked())
        return job.fail(QStringLiteral("这个 PDF 有密码，无法导入"));
    const int count = document->numPages();
    if (count <= 0)
        return job.damaged(QStringLiteral("没有页面"));

    std::vector<PdfPage> pages;
    pages.reserve(size_t(count));
    qint64 characters = 0;
    int withText = 0;
    for (int i = 0; i < count; ++i) {
        if (!job.going())
            return false;
        if (deadline.hasExpired())
            return job.fail(QStringLiteral("这个 PDF 读取太久（超过 %1 秒），无法导入").arg(job.limits().seconds));
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        // A page Poppler cannot give is kept empty, so page indices still match the outline's page
        // numbers.
        pages.push_back(page ? linesOf(*page) : PdfPage{});
        withText += hasText(pages.back());
        for (const PdfLine &line : pages.back().lines)
            characters += line.text.size() + 1;
        if (characters > job.limits().textCharacters)
            return job.fail(QStringLiteral("书的文字太多，无法导入"));
        // Reading pages takes 95% of the progress.
        job.progress(0.95 * double(i + 1) / count);
    }
    // A scan is pictures of pages: a page or two of text (a cover, a
    // colophon) does not make it readable.
    if (withText * 2 < count)
        return job.fail(QStringLiteral("这个 PDF 没有文字（可能是扫描的图片），无法朗读"));

    const PdfText text = joinPdfPages(pages);
    book.text = text.text;
    book.title = simplifiedTitle(document->info(QStringLiteral("Title")));
    addOutline(document->outline(), text, 0, book.contents);
    // Outline entries may point backwards in the text; a stable sort keeps the outline's order
    // among equal positions.
    std::stable_sort(book.contents.begin(), book.contents.end(),
                     [](const text::Chapter &a, const text::Chapter &b) { return a.position < b.position; });
    return job.going();
}

} // namespace

ImportResult importPdf(QByteArrayView bytes, const ImportControl &control, const Limits &limits)
{
    ImportJob job(limits, control);
    ImportResult result;
    result.format = job.format = QStringLiteral("PDF");
    // The size is checked before the bytes are copied for Poppler.
    if (bytes.size() > limits.fileBytes) {
        result.outcome = Outcome::Failed;
        result.error = tooLargeMessage();
        return result;
    }
    Book book;
    book.format = job.format;
    const bool read = readPdf(bytes.toByteArray(), job, book);
    return finished(read, job, std::move(book));
}

ImportResult importAnyBook(QByteArrayView bytes, const ImportControl &control, const Limits &limits)
{
    ImportResult result = importBook(bytes, control, limits);
    // Only a PDF that importBook reports as not yet readable is read here; every other result is
    // returned as it is.
    if (result.outcome == Outcome::NotYetReadable && result.format == u"PDF")
        return importPdf(bytes, control, limits);
    return result;
}

ImportResult importAnyBookFile(const QString &path, const ImportControl &control, const Limits &limits)
{
    // The file is read as importBookFile reads it, with importAnyBook doing the import.
    return importBookFile(path, control, limits, importAnyBook);
}

} // namespace books
