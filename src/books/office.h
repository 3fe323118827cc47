#pragma once

#include "books/book.h"
#include "books/import_job.h"
#include "books/zip_archive.h"

namespace books {

// A Word document: word/document.xml's paragraphs in order, its headings
// (by the outline level of the paragraph or of its style in
// word/styles.xml) as the contents, the title from docProps/core.xml.
// Footnotes, comments, deleted text, field codes and text boxes are left out.
bool readDocx(ZipArchive &archive, ImportJob &job, Book &book);

// An OpenDocument text: content.xml's paragraphs and headings, the headings
// as the contents, the title from meta.xml. Notes, annotations, ruby text
// and generated indexes are left out.
bool readOdt(ZipArchive &archive, ImportJob &job, Book &book);

} // namespace books
