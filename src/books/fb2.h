#pragma once

#include "books/book.h"
#include "books/import_job.h"

#include <QByteArray>
#include <QString>

namespace books {

// A FictionBook 2 document (`name` in messages): its main body's sections,
// nested ones too, as the contents, each at its title's first line; <p>,
// verses and subtitles as lines; the book title from its description. The
// bodies of notes and comments, the footnote markers that lead there, and
// images are left out. False with the reason in `job`.
bool readFb2(const QByteArray &bytes, const QString &name, ImportJob &job, Book &book);

} // namespace books
