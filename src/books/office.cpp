/*
 * Reads Word and OpenDocument text by streaming their XML parts out of the zip. readTitle takes
 * the first Dublin Core title from the metadata part, and styleLevels maps Word style ids to
 * heading levels. Each reader's loop then feeds paragraph text into a TextWriter. Both loops track
 * element depth: skipFrom holds the depth of an element left out whole, and a paragraph's start
 * depth tells which end tag closes it. A heading is recorded with addHeadingSince from the line
 * start taken when its paragraph opened, and finish hands the text to the book. Progress is split
 * 0–5% for metadata and the rest for the body.
 */
#include "books/office.h"

#include "books/text_writer.h"
#include "books/xml_input.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace books {

namespace {

const QString kDublinCore = QStringLiteral("http://purl.org/dc/elements/1.1/");

// An attribute by its local name, whatever namespace (transitional or
// strict Office XML) it is in.
QStringView attribute(const QXmlStreamAttributes &attributes, QStringView name)
{
    // Only the local name is compared and the first match wins; an absent attribute gives an empty
    // view.
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name)
            return a.value();
    return {};
}

// dc:title of docProps/core.xml or meta.xml, when the file is there.
bool readTitle(ZipArchive &archive, const QString &path, ImportJob &job, Book &book)
{
    // A missing metadata part is no error: the title is left as it is and the import goes on.
    if (!archive.contains(path))
        return true;
    const std::optional<QByteArray> bytes = archive.read(path, job);
    if (!bytes)
        return false;
    // Only a title element in the Dublin Core namespace counts, and reading stops at the first
    // one.
    XmlInput input(*bytes, path, job);
    while (input.next())
        if (input.token() == QXmlStreamReader::StartElement && input.name() == u"title"
            && input.reader().namespaceUri() == kDublinCore) {
            book.title = simplifiedTitle(input.elementText());
            break;
        }
    // The result follows job.going(), so the caller stops too if the job ended while this part was
    // read.
    return job.going();
}

// The outline level (0 for the top) of each paragraph style that has one.
QHash<QString, int> styleLevels(const QByteArray &bytes, const QString &path, ImportJob &job)
{
    // level stays -1 while the style has no level of its own; basedOn names the style to inherit
    // one from.
    struct Style {
        QString basedOn;
        int level = -1;
    };
    QHash<QString, Style> styles;
    // "Heading 1" to "Heading 9", in any case, give levels 0 to 8.
    static const QRegularExpression headingName(QStringLiteral("^heading ([1-9])$"),
                                                QRegularExpression::CaseInsensitiveOption);
    XmlInput input(bytes, path, job);
    QString current;
    while (input.next()) {
        if (input.token() != QXmlStreamReader::StartElement)
            continue;
        const QString name = input.name();
        const QXmlStreamAttributes attributes = input.reader().attributes();
        if (name == u"style") {
            current = attribute(attributes, u"styleId").toString();
        } else if (!current.isEmpty() && name == u"name") {
            const QRegularExpressionMatch match = headingName.match(attribute(attributes, u"val").toString());
            // A heading name sets the level only while none is set, and outlinelvl below
            // overwrites it, so an explicit outline level wins whichever element comes first.
            if (match.hasMatch() && styles[current].level < 0)
                styles[current].level = match.captured(1).toInt() - 1;
        } else if (!current.isEmpty() && name == u"basedon") {
            styles[current].basedOn = attribute(attributes, u"val").toString();
        } else if (!current.isEmpty() && name == u"outlinelvl") {
            styles[current].level = attribute(attributes, u"val").toInt();
        }
    }
    QHash<QString, int> levels;
    for (auto style = styles.cbegin(); style != styles.cend(); ++style) {
        // A style without a level of its own has its base's; the chain is
        // cut short, as a file may make it a loop.
        Style found = style.value();
        // At most ten steps: A based on B based on C (level 1) gives A level 1, while a loop A→B→A
        // ends with no level.
        for (int step = 0; step < 10 && found.level < 0 && styles.contains(found.basedOn); ++step)
            found = styles.value(found.basedOn);
        // Only levels 0–8 make headings; any other value leaves the style out.
        if (found.level >= 0 && found.level < 9)
            levels.insert(style.key(), found.level);
    }
    return levels;
}

} // namespace

bool readDocx(ZipArchive &archive, ImportJob &job, Book &book)
{
    // Title and styles take the first 5% of progress.
    job.setStage(0, 0.05);
    if (!readTitle(archive, QStringLiteral("docProps/core.xml"), job, book))
        return false;
    QHash<QString, int> levels;
    const QString stylesPath = QStringLiteral("word/styles.xml");
    // Without word/styles.xml, only an outlinelvl inside a paragraph makes it a heading.
    if (archive.contains(stylesPath)) {
        const std::optional<QByteArray> bytes = archive.read(stylesPath, job);
        if (!bytes)
            return false;
        levels = styleLevels(*bytes, stylesPath, job);
        if (!job.going())
            return false;
    }
    job.setStage(0.05, 1);
    const QString documentPath = QStringLiteral("word/document.xml");
    const std::optional<QByteArray> bytes = archive.read(documentPath, job);
    if (!bytes)
        return false;

    // Each of these elements is dropped together with everything inside it.
    static const QSet<QString> leftOut = {
        QStringLiteral("instrtext"), QStringLiteral("deltext"),   QStringLiteral("rt"),
        QStringLiteral("fallback"),  QStringLiteral("drawing"),   QStringLiteral("pict"),
        QStringLiteral("del"),       QStringLiteral("footnotes"), QStringLiteral("endnotes"),
    };
    XmlInput input(*bytes, documentPath, job);
    TextWriter writer;
    // 0 means nothing is being skipped; while skipping, nested start tags are ignored, so only the
    // outermost left-out element ends the skip.
    int skipFrom = 0;
    int paragraphFrom = 0;
    int level = -1;
    bool inText = false;
    qsizetype paragraphStart = 0;
    while (input.next()) {
        const int depth = input.depth();
        switch (input.token()) {
        case QXmlStreamReader::StartElement: {
            if (skipFrom)
                break;
            const QString name = input.name();
            const QXmlStreamAttributes attributes = input.reader().attributes();
            if (leftOut.contains(name)) {
                skipFrom = depth;
            } else if (name == u"p") {
                // Any open line is closed first, and TextWriter drops lines without text, so an
                // empty paragraph leaves nothing.
                writer.endLine();
                paragraphFrom = depth;
                paragraphStart = writer.lineStart();
                level = -1;
            } else if (name == u"pstyle" && level < 0) {
                level = levels.value(attribute(attributes, u"val").toString(), -1);
            } else if (name == u"outlinelvl") {
                level = attribute(attributes, u"val").toInt();
            } else if (name == u"t") {
                // Characters are written only inside a text run, which drops whitespace between
                // elements.
                inText = true;
            } else if (name == u"tab") {
                // A blank given to addText only marks a pending space, so a tab never doubles a
                // space or ends a line with one.
                writer.addText(u" ");
            } else if (name == u"br" || name == u"cr") {
                writer.endLine();
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            // The element that just ended had the depth of its start tag, one more than the depth
            // now, so it can be compared with skipFrom and paragraphFrom.
            const int ended = depth + 1;
            if (skipFrom) {
                if (ended == skipFrom)
                    skipFrom = 0;
                break;
            }
            const QString name = input.name();
            if (name == u"t") {
                inText = false;
            } else if (name == u"p" && ended == paragraphFrom) {
                writer.endLine();
                paragraphFrom = 0;
                // The same 0–8 range as the style levels.
                if (level >= 0 && level < 9)
                    writer.addHeadingSince(paragraphStart, book.contents);
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!skipFrom && inText) {
                writer.addText(input.reader().text());
                // The size is checked after every chunk of text, so an oversized document stops as
                // soon as it passes the limit.
                if (!job.textFits(writer.size()))
                    return false;
            }
            break;
        default: break;
        }
    }
    // A stopped job leaves the book unfinished.
    if (!job.going())
        return false;
    writer.finish(book);
    return true;
}

bool readOdt(ZipArchive &archive, ImportJob &job, Book &book)
{
    job.setStage(0, 0.05);
    if (!readTitle(archive, QStringLiteral("meta.xml"), job, book))
        return false;
    job.setStage(0.05, 1);
    const QString contentPath = QStringLiteral("content.xml");
    const std::optional<QByteArray> bytes = archive.read(contentPath, job);
    if (!bytes)
        return false;

    // Each of these elements is dropped together with everything inside it.
    static const QSet<QString> leftOut = {
        QStringLiteral("note"),
        QStringLiteral("ruby-text"),
        QStringLiteral("annotation"),
        QStringLiteral("tracked-changes"),
        QStringLiteral("table-of-content"),
        QStringLiteral("alphabetical-index"),
        QStringLiteral("illustration-index"),
        QStringLiteral("table-index"),
        QStringLiteral("object-index"),
        QStringLiteral("user-index"),
        QStringLiteral("bibliography"),
        QStringLiteral("image"),
        QStringLiteral("desc"),
        QStringLiteral("title"),
    };
    XmlInput input(*bytes, contentPath, job);
    TextWriter writer;
    int skipFrom = 0;
    // Characters outside every paragraph and heading, such as whitespace between table or list
    // elements, are not written.
    int paragraphs = 0; // text:p and text:h open around
    int headingFrom = 0;
    qsizetype headingStart = 0;
    while (input.next()) {
        const int depth = input.depth();
        switch (input.token()) {
        case QXmlStreamReader::StartElement: {
            if (skipFrom)
                break;
            const QString name = input.name();
            if (leftOut.contains(name)) {
                skipFrom = depth;
            } else if (name == u"p" || name == u"h") {
                writer.endLine();
                ++paragraphs;
                // Only the outermost heading records a start; one nested in it becomes part of its
                // title.
                if (name == u"h" && !headingFrom) {
                    headingFrom = depth;
                    headingStart = writer.lineStart();
                }
            } else if (name == u"s" || name == u"tab") {
                writer.addText(u" ");
            } else if (name == u"line-break") {
                writer.endLine();
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            const int ended = depth + 1;
            if (skipFrom) {
                if (ended == skipFrom)
                    skipFrom = 0;
                break;
            }
            const QString name = input.name();
            if (name == u"p" || name == u"h") {
                writer.endLine();
                --paragraphs;
                // Only the heading's own end tag adds the entry, titled with all the text written
                // since headingStart.
                if (ended == headingFrom) {
                    headingFrom = 0;
                    writer.addHeadingSince(headingStart, book.contents);
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (!skipFrom && paragraphs > 0) {
                writer.addText(input.reader().text());
                if (!job.textFits(writer.size()))
                    return false;
            }
            break;
        default: break;
        }
    }
    if (!job.going())
        return false;
    writer.finish(book);
    return true;
}

} // namespace books
