#pragma once

#include "books/book.h"

#include <QByteArrayView>
#include <QString>

// PDF books, read with Poppler, which needs Qt Gui: they live beside the
// books layer, which is Qt Core alone, and add PDF to what it reads.
namespace books {

// A PDF's bytes as a book: each page's text in reading order with the lines
// of a paragraph joined and running headers, footers and page numbers left
// out, the outline as the contents, the title from the document's info. A
// PDF without text (a scan), one that needs a password and one that takes
// longer than limits.seconds are Failed with the reason.
ImportResult importPdf(QByteArrayView bytes, const ImportControl &control = {}, const Limits &limits = {});

// importBook, with PDF read too.
ImportResult importAnyBook(QByteArrayView bytes, const ImportControl &control = {}, const Limits &limits = {});

// importBookFile, with PDF read too.
ImportResult importAnyBookFile(const QString &path, const ImportControl &control = {}, const Limits &limits = {});

} // namespace books
