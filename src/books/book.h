#pragma once

#include "text/chapters.h"

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// Books as people keep them: EPUB, FB2 (plain or zipped), HTML, DOCX, ODT
// and MOBI (AZW3 too), told apart by their bytes and never by their names,
// read into the text a reader sees and the book's own table of contents.
// PDF is recognised here and read by books_pdf (src/books/pdf), which needs
// Qt Gui. Files are read in memory only; nothing is written anywhere.
namespace books {

struct Book {
    QString title;                       // from the book's metadata; may be empty
    QString text;                        // one line per heading, paragraph or line break, no blank lines
    std::vector<text::Chapter> contents; // the book's own contents, in order of position; empty when it has none
    QString format;                      // "EPUB", "FB2", "HTML", "DOCX", "ODT", "MOBI", "PDF"
};

// What a hostile or broken file may take before the import gives up on it.
struct Limits {
    qint64 fileBytes = qint64(200) << 20;     // the file itself
    qint64 entryBytes = qint64(256) << 20;    // one file inside an archive, unpacked
    qint64 totalBytes = qint64(512) << 20;    // all files inside an archive, unpacked
    qint64 entries = 10'000;                  // files inside an archive
    qint64 ratio = 200;                       // unpacked bytes per packed byte, for an entry past ratioFromBytes
    qint64 ratioFromBytes = qint64(1) << 20;  // small entries may pack better: they cost little
    int depth = 256;                          // nested XML elements
    qint64 textCharacters = qint64(64) << 20; // the book's text
    qint64 entityCharacters = 4096;           // what one XML entity may expand to
    int seconds = 60;                         // reading a PDF, looked at between its pages
};

// How the caller follows and stops an import that runs on a worker thread.
struct ImportControl {
    // Looked at between files and every few thousand XML tokens; once true,
    // the import ends soon with Outcome::Cancelled.
    const std::atomic<bool> *cancel = nullptr;
    // Called on the importing thread with the part done, 0 to 1, growing.
    std::function<void(double)> progress;
};

enum class Outcome {
    Imported,       // `book` holds the book
    NotABook,       // no format read here: the caller imports it as a TXT file
    NotYetReadable, // a PDF, which books_pdf's importAnyBook reads and this layer does not
    Failed,         // a book, but broken or too large: `error` says why, in Chinese
    Cancelled,      // the cancel flag was set
};

struct ImportResult {
    Outcome outcome = Outcome::NotABook;
    Book book;
    QString format; // the format the file was taken for, when one was ("EPUB", "PDF", …)
    QString error;  // for Failed: a short message for the person ("这本 EPUB 已损坏：…")
};

// Whether a file that starts with `head` (its first kHeadBytes or all of a
// shorter one) may be a book this layer knows; false for plain text, which
// the TXT import reads.
inline constexpr qsizetype kHeadBytes = 4096;
bool mayBeBook(QByteArrayView head);

// The book in a file's bytes.
ImportResult importBook(QByteArrayView bytes, const ImportControl &control = {}, const Limits &limits = {});

// What reads a book's bytes: importBook, or one that reads more formats.
using BookReader = ImportResult (*)(QByteArrayView bytes, const ImportControl &control, const Limits &limits);

// The book in the regular file at `path`, read whole (at most
// limits.fileBytes) and then by `read`. A file that cannot be read is Failed.
ImportResult importBookFile(const QString &path, const ImportControl &control = {}, const Limits &limits = {},
                            BookReader read = importBook);

} // namespace books
