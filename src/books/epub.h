#pragma once

#include "books/book.h"
#include "books/import_job.h"
#include "books/zip_archive.h"

namespace books {

// An EPUB 2 or 3: the package document META-INF/container.xml names, its
// spine in reading order, its title, and its contents from the EPUB 3
// navigation document or the EPUB 2 NCX. False with the reason in `job`.
bool readEpub(ZipArchive &archive, ImportJob &job, Book &book);

// The entry a link in the document `from` leads to, and the fragment after
// its "#"; an empty path when the link leaves the archive or is not a path
// inside it.
struct LinkTarget {
    QString path;
    QString fragment;
};
LinkTarget resolveLink(const QString &from, const QString &href);

} // namespace books
