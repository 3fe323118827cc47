/*
 * Works out a file's kind from its first bytes and sends it to the reader for that kind. ZIP
 * archives are sorted further into EPUB, ODT, DOCX or a single FB2 by the entries they hold; MOBI,
 * bare FB2 and HTML go straight to their readers. importBook works on bytes in memory and checks
 * the size limit before any parsing. It answers PDF with a not-yet-readable outcome instead of
 * reading it. importBookFile opens a path and, for a file over the limit, looks only at its head;
 * otherwise it reads the whole file and passes it to the given reader. Each reader records why it
 * failed in the shared ImportJob, and finished() turns that into the result.
 */
#include "books/book.h"

#include "base/regular_file.h"
#include "books/epub.h"
#include "books/fb2.h"
#include "books/import_job.h"
#include "books/mobi_book.h"
#include "books/office.h"
#include "books/xhtml_text.h"
#include "books/zip_archive.h"

#include <QXmlStreamReader>

namespace books {

namespace {

// None means no importable kind matched; importBook then returns a default result with no outcome
// or error set.
enum class Kind { None, Zip, Fb2, Html, Pdf, Mobi };

// What the first bytes of a file say it is.
Kind kindOf(QByteArrayView bytes)
{
    // Fixed signatures are tested first, before any XML parsing is paid for.
    if (bytes.startsWith("PK\x03\x04"))
        return Kind::Zip;
    if (bytes.startsWith("%PDF-"))
        return Kind::Pdf;
    // The size check keeps the eight-byte slice at offset 60 inside the view.
    if (bytes.size() >= 68 && bytes.sliced(60, 8) == "BOOKMOBI")
        return Kind::Mobi;

    // An XML document's root element: FictionBook or html. The reader finds
    // it past the declaration, comments and a doctype, in any encoding.
    const QByteArray head = bytes.first(std::min<qsizetype>(bytes.size(), 4096)).toByteArray();
    // Only the first 4096 bytes are parsed, and entity expansion is capped, so a head full of
    // entities cannot make this test expensive.
    QXmlStreamReader reader(head);
    reader.setEntityExpansionLimit(64);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"FictionBook")
                return Kind::Fb2;
            if (reader.name().compare(u"html", Qt::CaseInsensitive) == 0)
                return Kind::Html;
            // Only the root element counts: any other root ends the XML test.
            break;
        }
        // Text before any element, or a parse error such as the truncated end of the head, ends
        // the XML test.
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::Characters)
            break;
    }
    // HTML that is not XML: it starts with its doctype or its <html>,
    // perhaps after a byte-order mark, blanks or a comment.
    QString start = QString::fromLatin1(head.left(1024)).toLower();
    // Latin-1 maps each byte to one character, so a UTF-8 byte-order mark shows up as these three
    // characters.
    if (start.startsWith(QStringLiteral("\u00EF\u00BB\u00BF")))
        start.remove(0, 3);
    start = start.trimmed();
    // Leading comments are dropped one by one; an unclosed comment stops the loop and then matches
    // neither test below.
    while (start.startsWith(QStringLiteral("<!--"))) {
        const qsizetype end = start.indexOf(QStringLiteral("-->"));
        if (end < 0)
            break;
        start = start.mid(end + 3).trimmed();
    }
    // For example, "<!-- x --> <!DOCTYPE html>" is left as "<!doctype html>" after lowering and
    // stripping.
    if (start.startsWith(QStringLiteral("<!doctype html")) || start.startsWith(QStringLiteral("<html")))
        return Kind::Html;
    // A FictionBook in an encoding the reader above did not take.
    if (start.startsWith(QStringLiteral("<?xml")) && start.contains(QStringLiteral("<fictionbook")))
        return Kind::Fb2;
    return Kind::None;
}

// The book inside an archive, told by what it holds.
bool readArchive(const QByteArray &bytes, ImportJob &job, Book &book)
{
    // ZIP is set first so that a failure to open or read the archive is reported under that name.
    job.format = QStringLiteral("ZIP");
    const std::unique_ptr<ZipArchive> archive = ZipArchive::open(bytes, job);
    if (!archive)
        return false;
    QString mimetype;
    const QString mimetypeEntry = QStringLiteral("mimetype");
    // A mimetype entry over 256 bytes is ignored, which leaves mimetype empty and leads to
    // detection by the entries below.
    if (archive->contains(mimetypeEntry) && archive->size(mimetypeEntry) <= 256) {
        const std::optional<QByteArray> type = archive->read(mimetypeEntry, job);
        if (!type)
            return false;
        mimetype = QString::fromLatin1(*type).trimmed();
    }
    // EPUB is recognised by its declared type, or by container.xml in an archive that declares no
    // type.
    if (mimetype == u"application/epub+zip"
        || (mimetype.isEmpty() && archive->contains(QStringLiteral("META-INF/container.xml")))) {
        job.format = book.format = QStringLiteral("EPUB");
        return readEpub(*archive, job, book);
    }
    if (mimetype == u"application/vnd.oasis.opendocument.text") {
        job.format = book.format = QStringLiteral("ODT");
        return readOdt(*archive, job, book);
    }
    // DOCX is recognised by its main part alone, whatever other mimetype the archive declares.
    if (archive->contains(QStringLiteral("word/document.xml"))) {
        job.format = book.format = QStringLiteral("DOCX");
        return readDocx(*archive, job, book);
    }
    // A declared type that none of the above matched is rejected, not guessed at; an OpenDocument
    // spreadsheet, for example, ends here.
    if (!mimetype.isEmpty())
        return job.fail(QStringLiteral("这个文件的类型是“%1”，不是能导入的书").arg(mimetype.left(80)));
    QStringList fb2;
    for (const QString &name : archive->names())
        if (name.endsWith(QStringLiteral(".fb2"), Qt::CaseInsensitive))
            fb2.append(name);
    // Only an archive holding exactly one .fb2 entry is read; none or several fall to the failure
    // below. The entry's name labels messages.
    if (fb2.size() == 1) {
        job.format = book.format = QStringLiteral("FB2");
        const std::optional<QByteArray> document = archive->read(fb2.front(), job);
        return document && readFb2(*document, fb2.front(), job, book);
    }
    return job.fail(QStringLiteral("这个压缩包里没有能导入的书（EPUB、FB2、DOCX 或 ODT）"));
}

} // namespace

ImportResult importBook(QByteArrayView bytes, const ImportControl &control, const Limits &limits)
{
    ImportJob job(limits, control);
    const Kind kind = kindOf(bytes);
    ImportResult result;
    if (kind == Kind::None)
        return result;
    // PDF and MOBI get their format name before the size check, so a too-large or unreadable
    // result still names the file's kind; other kinds set it inside their branches.
    if (kind == Kind::Pdf)
        result.format = QStringLiteral("PDF");
    else if (kind == Kind::Mobi)
        result.format = QStringLiteral("MOBI");
    // Bytes of no known kind returned above, so they are never reported as too large.
    if (bytes.size() > limits.fileBytes) {
        result.outcome = Outcome::Failed;
        result.error = tooLargeMessage();
        return result;
    }
    if (kind == Kind::Pdf) {
        result.outcome = Outcome::NotYetReadable;
        return result;
    }
    // The readers take a QByteArray, so the view is copied once here.
    const QByteArray data = bytes.toByteArray();
    Book book;
    bool read = false;
    if (kind == Kind::Zip) {
        read = readArchive(data, job, book);
    } else if (kind == Kind::Mobi) {
        job.format = book.format = QStringLiteral("MOBI");
        read = readMobi(data, job, book);
    } else if (kind == Kind::Fb2) {
        job.format = book.format = QStringLiteral("FB2");
        read = readFb2(data, QStringLiteral("FB2"), job, book);
    } else {
        job.format = book.format = QStringLiteral("HTML");
        read = readHtml(data, job, book);
    }
    return finished(read, job, std::move(book));
}

// Runs only the kind test, so a caller can check the first bytes of a file without importing it.
bool mayBeBook(QByteArrayView head) { return kindOf(head) != Kind::None; }

// The whole file's bytes go to `read`, which takes the same arguments as importBook.
ImportResult importBookFile(const QString &path, const ImportControl &control, const Limits &limits, BookReader read)
{
    ImportResult result;
    base::FileProblem problem = base::FileProblem::None;
    const std::unique_ptr<QFile> file = base::openRegularFile(path, &problem);
    if (!file) {
        result.outcome = Outcome::Failed;
        result.error = QStringLiteral("无法导入：%1").arg(base::describe(problem));
        return result;
    }
    // A file too large to be read as a book may still be a long TXT novel:
    // its head says which.
    if (file->size() > limits.fileBytes) {
        // With fileBytes 0, every head of a known kind fails importBook's size check. This yields
        // only a failed outcome and, for PDF or MOBI, the format name; a head of no known kind
        // returns the empty result.
        const QByteArray head = file->read(kHeadBytes);
        if (kindOf(head) == Kind::None)
            return result;
        result = importBook(head, {}, Limits{.fileBytes = 0});
        if (result.outcome == Outcome::Failed)
            result.error = tooLargeMessage();
        return result;
    }
    // The probe handle is closed and the file is read again by readRegularFile under the same
    // limit, so a file that grew after the size check fails as too large.
    file->close();
    const base::FileBytes bytes = base::readRegularFile(path, limits.fileBytes);
    if (!bytes.ok()) {
        result.outcome = Outcome::Failed;
        result.error = bytes.problem == base::FileProblem::TooLarge
            ? tooLargeMessage()
            : QStringLiteral("无法导入：%1").arg(base::describe(bytes.problem));
        return result;
    }
    return read(bytes.bytes, control, limits);
}

} // namespace books
