/*
 * Turns an EPUB archive into one plain text with a contents list. readEpub finds the package
 * document through META-INF/container.xml and reads its title, manifest and spine into a Package.
 * It then appends each text document of the spine to one TextWriter, recording where each document
 * and each element id starts. Next it reads the contents from the EPUB 3 navigation document, or
 * else the NCX. Each link is resolved with resolveLink against the contents file's own path and
 * mapped to those recorded positions. Progress runs from 0 to 5% on the package, from 5 to 95%
 * over the spine by document size, and the rest on the contents.
 */
#include "books/epub.h"

#include "books/xhtml_text.h"
#include "books/xml_input.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

namespace books {

namespace {

// These namespace URIs distinguish the Dublin Core title and the OPS type attribute from elements
// and attributes of the same name.
const QString kDublinCore = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kOps = QStringLiteral("http://www.idpf.org/2007/ops");

// path is already resolved against the package document's folder, so it names an archive entry
// directly.
struct ManifestItem {
    QString path;
    QString mediaType;
    QString properties;
};

struct Package {
    QString title;
    QHash<QString, ManifestItem> manifest; // by id
    QStringList spine;                     // ids, in reading order
    QString ncxId;                         // the spine's toc attribute
};

// A contents link as written in the nav or NCX file, before it is resolved.
struct ContentsEntry {
    QString label;
    QString href;
};

// The package document's path, from META-INF/container.xml.
QString packagePath(ZipArchive &archive, ImportJob &job)
{
    const QString container = QStringLiteral("META-INF/container.xml");
    if (!archive.contains(container)) {
        job.damaged(QStringLiteral("找不到书的目录文件（%1）").arg(container));
        return {};
    }
    const std::optional<QByteArray> bytes = archive.read(container, job);
    if (!bytes)
        return {};
    XmlInput input(*bytes, container, job);
    // The first rootfile's path is kept as a fallback in case none declares the package media
    // type.
    QString first;
    while (input.next()) {
        if (input.token() != QXmlStreamReader::StartElement || input.name() != u"rootfile")
            continue;
        const QXmlStreamAttributes attributes = input.reader().attributes();
        const QString path = attributes.value(QStringLiteral("full-path")).toString();
        const QStringView type = attributes.value(QStringLiteral("media-type"));
        // The first rootfile with the package media type and a path is taken at once; later ones
        // are not read.
        if (type == u"application/oebps-package+xml" && !path.isEmpty())
            return path;
        if (first.isEmpty())
            first = path;
    }
    // A parse failure or a cancel inside XmlInput stops here with the job's own reason, not a
    // missing-package message.
    if (!job.going())
        return {};
    // An empty result tells readEpub to stop.
    if (first.isEmpty())
        job.damaged(QStringLiteral("找不到书的目录文件"));
    return first;
}

// Collects title, manifest and spine in one pass, matching elements by name wherever they sit;
// only the title is also checked for its namespace.
bool readPackage(const QByteArray &bytes, const QString &path, ImportJob &job, Package &package)
{
    XmlInput input(bytes, path, job);
    while (input.next()) {
        if (input.token() != QXmlStreamReader::StartElement)
            continue;
        const QString name = input.name();
        const QXmlStreamAttributes attributes = input.reader().attributes();
        // The first Dublin Core title wins; any later one is ignored.
        if (name == u"title" && input.reader().namespaceUri() == kDublinCore && package.title.isEmpty()) {
            package.title = simplifiedTitle(input.elementText());
        } else if (name == u"item") {
            const QString id = attributes.value(QStringLiteral("id")).toString();
            const QString href = attributes.value(QStringLiteral("href")).toString();
            // An item with no id cannot be named by the spine and is dropped; for a repeated id
            // the first item stays.
            if (!id.isEmpty() && !package.manifest.contains(id))
                package.manifest.insert(id,
                                        {resolveLink(path, href).path,
                                         attributes.value(QStringLiteral("media-type")).toString(),
                                         attributes.value(QStringLiteral("properties")).toString()});
        } else if (name == u"itemref") {
            package.spine.append(attributes.value(QStringLiteral("idref")).toString());
        } else if (name == u"spine") {
            package.ncxId = attributes.value(QStringLiteral("toc")).toString();
        }
    }
    // True only when the document parsed to its end and the import was not cancelled.
    return job.going();
}

// A spine item with no media type is read as text; any other type is skipped.
bool isText(const ManifestItem &item)
{
    return item.mediaType.isEmpty() || item.mediaType == u"application/xhtml+xml" || item.mediaType == u"text/html";
}

// The links of the EPUB 3 navigation document's table of contents.
std::vector<ContentsEntry> navigationContents(XmlInput &input)
{
    std::vector<ContentsEntry> entries;
    // Depth of the open toc nav, or 0 outside it; links in other navs, such as landmarks, are not
    // collected.
    int tocFrom = 0;
    while (input.next()) {
        // As in readFb2, an end element's depth plus one equals the depth its start reported, so
        // the toc nav closes at its own end.
        if (input.token() == QXmlStreamReader::EndElement && input.depth() + 1 == tocFrom) {
            tocFrom = 0;
        } else if (input.token() == QXmlStreamReader::StartElement) {
            const QString name = input.name();
            const QXmlStreamAttributes attributes = input.reader().attributes();
            // epub:type may hold several space-separated words; the nav counts when one of them is
            // toc.
            if (name == u"nav" && !tocFrom
                && attributes.value(kOps, QStringLiteral("type")).split(u' ').contains(QStringLiteral("toc")))
                tocFrom = input.depth();
            else if (name == u"a" && tocFrom) {
                const QString href = attributes.value(QStringLiteral("href")).toString();
                // Links with an empty label are kept here; readEpub drops them later.
                entries.push_back({simplifiedTitle(input.elementText()), href});
            }
        }
    }
    return entries;
}

// The navigation points of an EPUB 2 NCX, depth first.
std::vector<ContentsEntry> ncxContents(XmlInput &input)
{
    std::vector<ContentsEntry> entries;
    std::vector<size_t> open; // the entries of the navPoints around
    // Depth of the open navLabel, or 0; only text inside a label names an entry.
    int labelFrom = 0;
    while (input.next()) {
        const QString name = input.token() == QXmlStreamReader::StartElement
                || input.token() == QXmlStreamReader::EndElement
            ? input.name()
            : QString();
        if (input.token() == QXmlStreamReader::StartElement) {
            if (name == u"navpoint") {
                // The entry is pushed when its navPoint opens, so a parent always comes before its
                // children: depth-first order.
                open.push_back(entries.size());
                entries.push_back({});
            } else if (name == u"navlabel" && !open.empty()) {
                labelFrom = input.depth();
            } else if (name == u"text" && labelFrom && entries[open.back()].label.isEmpty()) {
                entries[open.back()].label = simplifiedTitle(input.elementText());
            } else if (name == u"content" && !open.empty()) {
                // A later content element in the same navPoint replaces the earlier src.
                entries[open.back()].href = input.reader().attributes().value(QStringLiteral("src")).toString();
            }
        } else if (input.token() == QXmlStreamReader::EndElement) {
            if (name == u"navpoint" && !open.empty())
                open.pop_back();
            else if (name == u"navlabel")
                labelFrom = 0;
        }
    }
    return entries;
}

} // namespace

// Splits off the fragment, percent-decodes both parts and resolves the path against the folder of
// `from`, skipping empty and "." segments. For example, from "OEBPS/text/ch1.xhtml" the href
// "../images/a%20b.png#top" gives the path "OEBPS/images/a b.png" and the fragment "top".
LinkTarget resolveLink(const QString &from, const QString &href)
{
    const qsizetype hash = href.indexOf(u'#');
    const QString pathPart = hash < 0 ? href : href.left(hash);
    LinkTarget target;
    target.fragment = hash < 0 ? QString() : QUrl::fromPercentEncoding(href.mid(hash + 1).toUtf8());
    // A bare "#id" points into `from` itself.
    if (pathPart.isEmpty()) {
        target.path = from;
        return target;
    }
    // Links to other places (http:, mailto:) and paths from the root lead
    // nowhere inside the book.
    if (pathPart.startsWith(u'/') || pathPart.contains(u':') || pathPart.contains(u'?'))
        return {};
    const qsizetype slash = from.lastIndexOf(u'/');
    QStringList parts = slash < 0 ? QStringList() : from.left(slash).split(u'/');
    for (const QString &part : QUrl::fromPercentEncoding(pathPart.toUtf8()).split(u'/')) {
        if (part.isEmpty() || part == u".")
            continue;
        // A ".." that would climb above the archive root leads nowhere: from "a.xhtml", the href
        // "../x" gives an empty target.
        if (part == u"..") {
            if (parts.isEmpty())
                return {};
            parts.removeLast();
        } else {
            parts.append(part);
        }
    }
    target.path = parts.join(u'/');
    return target;
}

bool readEpub(ZipArchive &archive, ImportJob &job, Book &book)
{
    job.setStage(0, 0.05);
    const QString packageFile = packagePath(archive, job);
    if (packageFile.isEmpty())
        return false;
    // packagePath may return a fallback path that has no entry in the archive.
    if (!archive.contains(packageFile))
        return job.damaged(QStringLiteral("找不到书的目录文件（%1）").arg(packageFile));
    const std::optional<QByteArray> packageBytes = archive.read(packageFile, job);
    Package package;
    if (!packageBytes || !readPackage(*packageBytes, packageFile, job, package))
        return false;
    book.title = package.title;

    // The spine's documents, each weighed by its size for the progress.
    std::vector<const ManifestItem *> documents;
    qint64 total = 0;
    // A spine id missing from the manifest, or naming an absent entry, fails the whole import; a
    // non-text item is only skipped.
    for (const QString &id : package.spine) {
        const auto found = package.manifest.constFind(id);
        if (found == package.manifest.constEnd())
            return job.damaged(QStringLiteral("阅读顺序里的“%1”不在书的清单里").arg(id));
        if (found->path.isEmpty() || !archive.contains(found->path))
            return job.damaged(QStringLiteral("书里缺少“%1”").arg(found->path.isEmpty() ? id : found->path));
        if (!isText(*found))
            continue;
        documents.push_back(&*found);
        // Only text documents are summed, so the progress weights match what is read below.
        total += archive.size(found->path);
    }
    if (documents.empty())
        return job.damaged(QStringLiteral("书里没有正文"));

    TextWriter writer;
    QHash<QString, qsizetype> starts;  // each document's start in the text
    QHash<QString, qsizetype> anchors; // "path#id"
    qint64 done = 0;
    for (const ManifestItem *document : documents) {
        const qint64 size = archive.size(document->path);
        // Each document gets a slice of 5% to 95% in proportion to its size. With a total of 1000,
        // a first document of 250 gets 0.05 to 0.275. max(total, 1) avoids dividing by zero when
        // every document is empty.
        job.setStage(0.05 + 0.9 * double(done) / double(std::max<qint64>(total, 1)),
                     0.05 + 0.9 * double(done + size) / double(std::max<qint64>(total, 1)));
        // done advances for a repeated document too, so the stages still reach 95%.
        done += size;
        if (starts.contains(document->path))
            continue; // a document the spine names twice is read once
        const std::optional<QByteArray> bytes = archive.read(document->path, job);
        if (!bytes)
            return false;
        // Each document starts on a new line, and its start is taken after that break so contents
        // links land on its first line.
        writer.endLine();
        starts.insert(document->path, writer.lineStart());
        XmlInput input(*bytes, document->path, job);
        XhtmlPlaces places;
        if (!appendXhtml(input, writer, places, job))
            return false;
        // The key joins the document's path and the id with "#", the same form the contents lookup
        // builds from a resolved link.
        for (auto id = places.ids.cbegin(); id != places.ids.cend(); ++id)
            anchors.insert(document->path + u'#' + id.key(), id.value());
    }
    book.text = writer.take();

    // The contents: the EPUB 3 navigation document, else the NCX.
    job.setStage(0.95, 1);
    // If several existing items carry nav, whichever one QHash iteration visits last is used.
    const ManifestItem *nav = nullptr;
    for (const ManifestItem &item : std::as_const(package.manifest))
        if (item.properties.split(u' ').contains(QStringLiteral("nav")) && archive.contains(item.path))
            nav = &item;
    const ManifestItem *ncx = nullptr;
    // The spine's toc attribute names the NCX; without a match, any item of the NCX media type is
    // used.
    if (package.manifest.contains(package.ncxId))
        ncx = &package.manifest[package.ncxId];
    else
        for (const ManifestItem &item : std::as_const(package.manifest))
            if (item.mediaType == u"application/x-dtbncx+xml")
                ncx = &item;
    const ManifestItem *source = nav ? nav : ncx;
    // A book without usable contents still imports; only its contents list stays empty.
    if (!source || !archive.contains(source->path))
        return true;
    const std::optional<QByteArray> bytes = archive.read(source->path, job);
    if (!bytes)
        return false;
    XmlInput input(*bytes, source->path, job);
    const std::vector<ContentsEntry> entries = nav ? navigationContents(input) : ncxContents(input);
    if (!job.going())
        return false;
    for (const ContentsEntry &entry : entries) {
        const LinkTarget target = resolveLink(source->path, entry.href);
        const auto anchor = anchors.constFind(target.path + u'#' + target.fragment);
        const auto start = starts.constFind(target.path);
        qsizetype position = -1;
        // A known fragment gives its exact place. An unknown fragment, or none, falls back to the
        // document's start, and a link to a document that was not read is dropped.
        if (!target.fragment.isEmpty() && anchor != anchors.constEnd())
            position = *anchor;
        else if (start != starts.constEnd())
            position = *start;
        if (position < 0 || entry.label.isEmpty())
            continue;
        // The position is clamped to the text's length so that no entry points past its end.
        book.contents.push_back({std::min(position, book.text.size()), entry.label});
    }
    // A contents listed out of reading order still shows in it.
    std::stable_sort(book.contents.begin(), book.contents.end(),
                     [](const text::Chapter &a, const text::Chapter &b) { return a.position < b.position; });
    return true;
}

} // namespace books
