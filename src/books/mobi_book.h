#pragma once

#include "books/book.h"
#include "books/import_job.h"

#include <QByteArray>

namespace books {

// A Mobipocket book, MOBI or AZW3 (KF8), read with libmobi from memory: its
// HTML parts in order read as readHtml reads HTML (or, where a part is not
// well-formed even then, by its tags alone), the h1–h3 headings as the
// contents, the title from its metadata. A book with DRM is refused.
bool readMobi(const QByteArray &bytes, ImportJob &job, Book &book);

} // namespace books
