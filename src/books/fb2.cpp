/*
 * Reads a FictionBook 2 document in one streaming pass into a Book. Text and entity tokens go into
 * a TextWriter, block elements break lines, and section titles become contents entries. Depth
 * markers record where a skipped element, the description or a title opened. The end element at
 * the matching depth clears that state again. While skipping, nested elements are not looked at at
 * all.
 */
#include "books/fb2.h"

#include "books/text_writer.h"
#include "books/xml_input.h"

#include <QSet>

namespace books {

namespace {

// Elements outside this set add no line breaks; their text flows within the current line.
bool isBlock(const QString &name)
{
    static const QSet<QString> blocks = [] {
        QSet<QString> set;
        for (const char *block : {"p", "v", "subtitle", "text-author", "title", "epigraph", "cite", "poem", "stanza",
                                  "section", "annotation", "empty-line", "tr", "date", "body", "table"})
            set.insert(QString::fromLatin1(block));
        return set;
    }();
    return blocks.contains(name);
}

// True for elements whose whole subtree is dropped: binaries, images, stylesheets, note links, and
// bodies named notes, comments or footnotes.
bool isLeftOut(const QString &name, const QXmlStreamAttributes &attributes)
{
    if (name == u"binary" || name == u"image" || name == u"stylesheet")
        return true;
    if (name == u"a" && attributes.value(QStringLiteral("type")) == u"note")
        return true;
    const QStringView body = attributes.value(QStringLiteral("name"));
    return name == u"body" && (body == u"notes" || body == u"comments" || body == u"footnotes");
}

} // namespace

bool readFb2(const QByteArray &bytes, const QString &name, ImportJob &job, Book &book)
{
    XmlInput input(bytes, name, job);
    TextWriter writer;
    // Depths at which the skipped element and the description opened, or 0 outside them.
    int skipFrom = 0;
    int descriptionFrom = 0;
    int sections = 0;  // sections open around
    int titleFrom = 0; // depth of a section's <title>, or 0
    qsizetype titleStart = 0;
    bool root = true;
    while (input.next()) {
        const int depth = input.depth();
        switch (input.token()) {
        case QXmlStreamReader::StartElement: {
            const QString element = input.name();
            // The first element must be the FictionBook root; it is only checked and adds nothing.
            if (root) {
                root = false;
                if (element != u"fictionbook")
                    return job.damaged(QStringLiteral("“%1”不是 FictionBook 文档").arg(name));
                break;
            }
            // Inside a skipped element nothing is looked at, so sections or titles nested there
            // change no counters.
            if (skipFrom)
                break;
            const QXmlStreamAttributes attributes = input.reader().attributes();
            if (element == u"description") {
                descriptionFrom = depth;
            } else if (descriptionFrom) {
                // Only the first book-title is taken; nothing else in the description reaches the
                // text.
                if (element == u"book-title" && book.title.isEmpty())
                    book.title = simplifiedTitle(input.elementText());
            } else if (isLeftOut(element, attributes)) {
                skipFrom = depth;
            } else if (isBlock(element)) {
                writer.endLine();
                if (element == u"section") {
                    ++sections;
                } else if (element == u"title" && sections > 0 && !titleFrom) {
                    titleFrom = depth;
                    titleStart = writer.lineStart();
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            // An end element reports the depth after closing, so the closed element sat one level
            // deeper.
            const int ended = depth + 1;
            if (skipFrom) {
                if (ended == skipFrom)
                    skipFrom = 0;
                break;
            }
            if (descriptionFrom) {
                if (ended == descriptionFrom)
                    descriptionFrom = 0;
                break;
            }
            const QString element = input.name();
            if (!isBlock(element))
                break;
            writer.endLine();
            if (element == u"section") {
                --sections;
            } else if (ended == titleFrom) {
                titleFrom = 0;
                // The title's lines, one line in the contents.
                writer.addHeadingSince(titleStart, book.contents);
            }
            break;
        }
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (skipFrom || descriptionFrom)
                break;
            writer.addText(input.reader().text());
            // The size is checked after each piece of text, so the import stops as soon as the
            // limit is passed.
            if (!job.textFits(writer.size()))
                return false;
            break;
        default: break;
        }
    }
    if (!job.going())
        return false;
    // root still being true means the document held no element at all.
    if (root)
        return job.damaged(QStringLiteral("“%1”里没有内容").arg(name));
    writer.finish(book);
    return true;
}

} // namespace books
