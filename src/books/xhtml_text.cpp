/*
 * Turns one XHTML or HTML document into the text a reader sees, written through a TextWriter.
 * readHtml chooses the path: bytes that look like XHTML go straight to XmlInput, and other HTML is
 * first decoded (its meta charset, else UTF-8, else GB18030) and then rewritten by htmlAsXml into
 * text an XML reader accepts. appendXhtml walks the tokens once. It keeps depth markers for
 * skipped content, the head, the title, headings and open superscripts, and it tells the writer to
 * end lines or add text. Ids and headings are recorded as offsets of line starts in the writer's
 * text. A superscript that holds a link is taken back out by restoring the writer's saved state.
 */
#include "books/xhtml_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

namespace books {

namespace {

// How an element acts in appendXhtml: whether it ends lines, is left out with all its content, or
// only marks a place.
enum class Role { Inline, Block, Break, Skip, Preformatted, Cell, Head, Heading, Superscript, Link };

// Looks the lower-cased name up in a table built on the first call. Any name not in the table,
// such as span or em, is Inline and neither ends a line nor is left out. h4–h6 are plain blocks,
// so only h1–h3 give contents entries.
Role roleOf(const QString &name)
{
    static const QHash<QString, Role> roles = [] {
        QHash<QString, Role> table;
        for (const char *block :
             {"p",       "div",     "li",      "ul",     "ol",      "dl",      "dt",     "dd",         "blockquote",
              "section", "article", "header",  "footer", "aside",   "nav",     "figure", "figcaption", "table",
              "tr",      "thead",   "tbody",   "tfoot",  "caption", "address", "main",   "body",       "hr",
              "center",  "details", "summary", "hgroup", "h4",      "h5",      "h6"})
            table.insert(QString::fromLatin1(block), Role::Block);
        for (const char *skipped : {"script", "style",  "rt",       "rp",       "rtc",    "img",      "image",
                                    "svg",    "math",   "noscript", "template", "iframe", "object",   "audio",
                                    "video",  "canvas", "select",   "button",   "input",  "textarea", "map"})
            table.insert(QString::fromLatin1(skipped), Role::Skip);
        for (const char *heading : {"h1", "h2", "h3"})
            table.insert(QString::fromLatin1(heading), Role::Heading);
        table.insert(QStringLiteral("br"), Role::Break);
        table.insert(QStringLiteral("pre"), Role::Preformatted);
        table.insert(QStringLiteral("td"), Role::Cell);
        table.insert(QStringLiteral("th"), Role::Cell);
        table.insert(QStringLiteral("head"), Role::Head);
        table.insert(QStringLiteral("sup"), Role::Superscript);
        table.insert(QStringLiteral("a"), Role::Link);
        return table;
    }();
    return roles.value(name, Role::Inline);
}

// The type attribute is a list of words in the ops namespace, so "noteref" is searched for inside
// it; the role must match whole. An element that is a marker is skipped with its content, as a
// script is.
bool isNoteMarker(const QXmlStreamAttributes &attributes)
{
    const QStringView type = attributes.value(QStringLiteral("http://www.idpf.org/2007/ops"), QStringLiteral("type"));
    const QStringView role = attributes.value(QStringLiteral("role"));
    return type.contains(QStringLiteral("noteref")) || role == QStringLiteral("doc-noteref");
}

// One <sup> still open. Its depth lets its own end tag be matched, the saved state lets its text
// be taken back, and holdsLink records whether a link with href started inside it.
struct OpenSuperscript {
    int depth = 0;
    TextWriter::State before;
    bool holdsLink = false;
};

} // namespace

// Depths follow XmlInput: at a start tag depth() is the new element's own depth (1 for the root),
// and at an end tag it is one less, hence ended = depth + 1 below. Each *From marker holds the
// depth of the outermost element of its kind, so a nested one of the same kind changes nothing
// until the outer one ends.
bool appendXhtml(XmlInput &input, TextWriter &writer, XhtmlPlaces &places, ImportJob &job)
{
    int skipFrom = 0;  // depth of the element whose content is left out, or 0
    int headFrom = 0;  // depth of <head>, or 0
    int titleFrom = 0; // depth of <title>, or 0
    // A count of open <pre> elements, not a depth: text stays preformatted until the last of them
    // closes.
    int preformatted = 0;
    int headingFrom = 0; // depth of an h1–h3, or 0
    qsizetype headingStart = 0;
    std::vector<OpenSuperscript> superscripts;
    std::vector<QString> idsInSuperscripts; // places that a footnote marker taken out may leave behind
    // Records an id at the start of the current line, or at the start of the next line if no line
    // is open. The first appearance of an id wins. An id met inside a superscript is also
    // remembered, because the superscript may turn out to be a footnote number whose text is
    // removed.
    const auto addId = [&](QStringView id) {
        if (id.isEmpty() || places.ids.contains(id.toString()))
            return;
        places.ids.insert(id.toString(), writer.lineStart());
        if (!superscripts.empty())
            idsInSuperscripts.push_back(id.toString());
    };

    while (input.next()) {
        const int depth = input.depth();
        switch (input.token()) {
        case QXmlStreamReader::StartElement: {
            // Nothing inside skipped content is looked at, ids included. Only the end tag at
            // skipFrom's depth clears the marker.
            if (skipFrom)
                break;
            const QXmlStreamAttributes attributes = input.reader().attributes();
            const QString name = input.name();
            // The id is taken before the skip test, so an element that is itself left out, such as
            // an img or a noteref link, still gives its place.
            addId(attributes.value(QStringLiteral("id")));
            const Role role = roleOf(name);
            if (role == Role::Link) {
                addId(attributes.value(QStringLiteral("name")));
                // Only a link with href marks the innermost superscript; an anchor with just a
                // name does not make it a footnote number.
                if (!superscripts.empty() && attributes.hasAttribute(QStringLiteral("href")))
                    superscripts.back().holdsLink = true;
            }
            if (role == Role::Skip || isNoteMarker(attributes)) {
                skipFrom = depth;
                break;
            }
            // Inside <head> only <title> matters; its text is gathered in the Characters case.
            if (headFrom) {
                if (name == u"title" && !titleFrom)
                    titleFrom = depth;
                break;
            }
            switch (role) {
            case Role::Head: headFrom = depth; break;
            case Role::Block: writer.endLine(); break;
            case Role::Break: writer.endLine(); break;
            // A cell adds one space so that the cells of a row don't run together. addText merges
            // it with other blanks and drops it at a line's start.
            case Role::Cell: writer.addText(u" "); break;
            case Role::Preformatted:
                writer.endLine();
                ++preformatted;
                break;
            case Role::Heading:
                writer.endLine();
                // Only the outermost h1–h3 starts a heading. Its start is read after endLine, so
                // it points at the heading's own first line.
                if (!headingFrom) {
                    headingFrom = depth;
                    headingStart = writer.lineStart();
                }
                break;
            // The state is saved before any of the superscript's text is written.
            case Role::Superscript: superscripts.push_back({depth, writer.state(), false}); break;
            default: break;
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            // The depth of the element that ends.
            const int ended = depth + 1;
            if (skipFrom) {
                if (ended == skipFrom)
                    skipFrom = 0;
                break;
            }
            // This comes before the head check so that </title> inside <head> still ends the
            // title.
            if (titleFrom && ended == titleFrom)
                titleFrom = 0;
            if (headFrom) {
                if (ended == headFrom)
                    headFrom = 0;
                break;
            }
            switch (roleOf(input.name())) {
            case Role::Block: writer.endLine(); break;
            case Role::Preformatted:
                writer.endLine();
                --preformatted;
                break;
            case Role::Heading:
                writer.endLine();
                // Only the outermost heading's end makes an entry, built from all lines written
                // since headingStart.
                if (ended == headingFrom) {
                    headingFrom = 0;
                    writer.addHeadingSince(headingStart, places.headings);
                }
                break;
            case Role::Superscript:
                if (!superscripts.empty() && superscripts.back().depth == ended) {
                    // A superscript that is a link is a footnote's number.
                    if (superscripts.back().holdsLink) {
                        // Winding the writer back drops the superscript's text, for example the
                        // "1" of <sup><a href="#n1">1</a></sup>. Ids recorded inside it may now
                        // point past the text's end, so they are pulled back to the current line
                        // start. Headings that began past that point are dropped.
                        writer.restore(superscripts.back().before);
                        for (const QString &id : idsInSuperscripts)
                            places.ids[id] = std::min(places.ids[id], writer.lineStart());
                        std::erase_if(places.headings,
                                      [&](const text::Chapter &h) { return h.position > writer.lineStart(); });
                    }
                    superscripts.pop_back();
                    // The list lives until the outermost superscript closes, so an outer one that
                    // is taken out also moves ids from inner ones.
                    if (superscripts.empty())
                        idsInSuperscripts.clear();
                }
                break;
            default: break;
            }
            break;
        }
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (skipFrom)
                break;
            // Title text is gathered raw and simplified once at the end; any other text in the
            // head is dropped.
            if (titleFrom)
                places.title += input.reader().text();
            else if (headFrom)
                break;
            else if (preformatted > 0)
                writer.addPreformatted(input.reader().text());
            else
                writer.addText(input.reader().text());
            // After each piece the whole text written so far is checked against the limit; past it
            // the walk stops at once.
            if (!job.textFits(writer.size()))
                return false;
            break;
        default: break;
        }
    }
    places.title = simplifiedTitle(places.title);
    // The job's state decides, so an error that XmlInput recorded makes this false even though the
    // loop ended.
    return job.going();
}

namespace {

// The encoding an HTML file's meta tag names, in its first bytes.
QByteArray metaCharset(const QByteArray &bytes)
{
    // Any characters but ">" may come before charset, so both <meta charset="gbk"> and the
    // content="text/html; charset=gbk" form match. Reading the bytes as Latin-1 gives one
    // character per byte, so the ASCII tag is found in any ASCII-compatible encoding.
    static const QRegularExpression charset(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9._:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(bytes.left(4096)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QString decodeHtml(const QByteArray &bytes)
{
    QByteArray encoding = metaCharset(bytes);
    // GB18030 decodes every text that GB2312 and GBK do.
    if (encoding == "gb2312" || encoding == "gbk" || encoding == "x-gbk")
        encoding = "GB18030";
    // A name Qt doesn't know gives an invalid decoder and falls through to the UTF-8 attempt
    // below, as a declared UTF-8 does.
    if (!encoding.isEmpty() && encoding != "utf-8") {
        QStringDecoder declared(encoding.constData());
        if (declared.isValid())
            return declared(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    // A file that says nothing and is not UTF-8 is, for a Chinese reader, GBK.
    return utf8.hasError() ? QStringDecoder("GB18030")(bytes) : text;
}

} // namespace

QString htmlAsXml(QString html)
{
    static const QRegularExpression doctype(QStringLiteral("<!DOCTYPE[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The lazy .*? stops at the first close tag of the same name. This keeps the "<" and "&" of
    // code away from the XML reader; it runs before the ampersand pass.
    static const QRegularExpression code(QStringLiteral("<(script|style)\\b[^>]*>.*?</\\1\\s*>"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    // Closes void elements: <br> and <br /> both become <br/>, and <img src="a.png"> becomes <img
    // src="a.png"/>. The \b keeps <colgroup> from matching col.
    static const QRegularExpression empty(
        QStringLiteral("<(br|hr|img|meta|link|input|col|area|base|wbr|source|embed|param|track)\\b([^>]*?)\\s*/?>"),
        QRegularExpression::CaseInsensitiveOption);
    // Escapes an "&" that starts no entity or character reference: "A & B" becomes "A &amp; B",
    // while "&nbsp;" and "&#x4E2D;" stay as they are.
    static const QRegularExpression bareAmpersand(QStringLiteral("&(?!#?[A-Za-z0-9]+;)"));
    html.remove(doctype);
    html.remove(code);
    html.replace(empty, QStringLiteral("<\\1\\2/>"));
    html.replace(bareAmpersand, QStringLiteral("&amp;"));
    return html;
}

bool readHtml(const QByteArray &bytes, ImportJob &job, Book &book)
{
    // The document's name in error messages.
    const QString name = QStringLiteral("正文");
    const QByteArray head = bytes.left(1024);
    // A declaration or the XHTML namespace in the first 1024 bytes marks XML. Such a file is read
    // from its raw bytes so that XmlInput can honour its encoding declaration.
    const bool xhtml = head.contains("<?xml") || head.contains("http://www.w3.org/1999/xhtml");
    std::optional<XmlInput> input;
    if (xhtml)
        input.emplace(bytes, name, job);
    else {
        // This must come before the line below: the constructor's setup turns namespace processing
        // on, and that line turns it back off.
        input.emplace(htmlAsXml(decodeHtml(bytes)), name, job);
        // Word's and other programs' HTML uses prefixes it never declares.
        input->reader().setNamespaceProcessing(false);
    }
    TextWriter writer;
    XhtmlPlaces places;
    // On false the book is left as it was, and the reason is in the job.
    if (!appendXhtml(*input, writer, places, job))
        return false;
    book.title = places.title;
    // The contents are put into the book before finish, which keeps them within the finished text.
    book.contents = std::move(places.headings);
    writer.finish(book);
    return true;
}

} // namespace books
