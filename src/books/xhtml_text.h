#pragma once

#include "books/text_writer.h"
#include "books/xml_input.h"
#include "text/chapters.h"

#include <QHash>
#include <QString>

#include <vector>

// XHTML (and HTML written as XML) as a reader sees it.
namespace books {

// What one document gives besides its text.
struct XhtmlPlaces {
    QString title;                       // its <title>
    QHash<QString, qsizetype> ids;       // each id (and <a name>) at the start of the line that holds it
    std::vector<text::Chapter> headings; // its h1–h3, at their lines
};

// Writes the document's text: blocks (p, div, h1–h6, li, blockquote,
// section, …) and <br> end lines, inline text runs on; ruby annotations
// (<rt>, <rp>), footnote markers (epub:type="noteref", role="doc-noteref", a
// link in <sup>), images, scripts, styles and the head are left out. False
// when the job stopped (an error in the document, a limit, a cancel).
bool appendXhtml(XmlInput &input, TextWriter &writer, XhtmlPlaces &places, ImportJob &job);

} // namespace books

namespace books {

// An HTML or XHTML file: its text as above, its <title>, its h1–h3 as the
// contents. HTML that is not XML is first brought to XML the simple way:
// scripts and styles out, empty elements (<br>, <img>, <meta>) closed, a
// bare "&" escaped; what is still not well-formed is refused with its line.
bool readHtml(const QByteArray &bytes, ImportJob &job, Book &book);

// HTML brought to XML the simple way readHtml does it.
QString htmlAsXml(QString html);

} // namespace books
