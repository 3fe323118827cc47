/*
 * Reads a MOBI book through libmobi. The bytes are loaded from a memory stream, the raw markup is
 * rebuilt, and each HTML part is appended to one TextWriter. Each part is first tried as XHTML
 * through htmlAsXml and appendXhtml, whose headings become contents entries. A part that is not
 * well-formed is rolled back and read again by its tags alone. Progress runs from 0 to 20% for
 * loading and splits the rest evenly over the parts.
 */
#include "books/mobi_book.h"

#include "books/text_writer.h"
#include "books/xhtml_text.h"
#include "books/xml_input.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <mobi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace books {

namespace {

// Deleters that let unique_ptr release libmobi's structures on every return path.
struct MobiFree {
    void operator()(MOBIData *mobi) const { mobi_free(mobi); }
};
struct RawmlFree {
    void operator()(MOBIRawml *rawml) const { mobi_free_rawml(rawml); }
};

QString decodedMarkup(const MOBIPart &part)
{
    const QByteArray bytes(reinterpret_cast<const char *>(part.data), qsizetype(part.size));
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    // libmobi hands over UTF-8; a part it left alone is in the old books' code page.
    return utf8.hasError() ? QStringDecoder("windows-1252")(bytes) : text;
}

// Decodes numeric references and a few named entities in one regular-expression scan. Unknown
// names, zero, surrogates and code points above 0x10FFFF are removed, not kept.
QString withEntities(const QString &text)
{
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]{2,8});"));
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},    {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},     {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},   {QStringLiteral("nbsp"), QStringLiteral("\u00A0")},
        {QStringLiteral("hellip"), QStringLiteral("…")}, {QStringLiteral("mdash"), QStringLiteral("—")},
    };
    QString result;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Text between matches is copied unchanged, so an "&" that does not form a reference stays
        // as it is.
        result += QStringView(text).mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const QString name = match.captured(1);
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                         : name.mid(1).toUInt(&ok);
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                result += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else {
            result += named.value(name.toLower());
        }
    }
    result += QStringView(text).mid(from);
    return result;
}

// HTML read by its tags alone: what lies between them is text, a block's
// tag ends a line.
void appendTagged(const QString &html, TextWriter &writer)
{
    // Script, style and head elements and comments are removed with their content before tags are
    // scanned, so their text never shows.
    static const QRegularExpression hidden(QStringLiteral("<(script|style|head)\\b[^>]*>.*?</\\1\\s*>|<!--.*?-->"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    // Declarations and processing instructions match the second branch, which captures no name, so
    // they never break a line.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9:]*)[^>]*>|<[!?][^>]*>"));
    static const QRegularExpression block(
        QStringLiteral("^(p|div|br|hr|h[1-6]|li|tr|blockquote|table|section|mbp:pagebreak|pre|dt|dd)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString(html).remove(hidden);
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        writer.addText(withEntities(text.mid(from, match.capturedStart() - from)));
        from = match.capturedEnd();
        if (block.match(match.captured(2)).hasMatch())
            writer.endLine();
    }
    writer.addText(withEntities(text.mid(from)));
    writer.endLine();
}

// One HTML part of the book into the writer: as XML where it can be made
// so, else by its tags.
bool appendPart(const QString &html, const QString &name, TextWriter &writer, ImportJob &job, Book &book)
{
    writer.endLine();
    // The state is taken after the line break, so a failed XML attempt can be undone exactly and
    // the tag-based read starts from the same place.
    const TextWriter::State before = writer.state();
    // A part that is not XML is no failure of the book: its own job keeps
    // the reason, and reports no progress of its own.
    const ImportControl quiet{job.control().cancel, {}};
    ImportJob attempt(job.limits(), quiet);
    attempt.format = job.format;
    XmlInput input(htmlAsXml(html), name, attempt);
    // Namespace processing is off, so prefixed names such as mbp:pagebreak raise no error for an
    // undeclared prefix.
    input.reader().setNamespaceProcessing(false);
    XhtmlPlaces places;
    if (appendXhtml(input, writer, places, attempt)) {
        for (const text::Chapter &heading : places.headings)
            book.contents.push_back(heading);
        return true;
    }
    if (attempt.cancelled())
        return false;
    // Only a parse error in the markup leads to the fallback; a custom error, or a failure not
    // from parsing, fails the book with the attempt's reason.
    if (!input.malformed() || input.reader().error() == QXmlStreamReader::CustomError)
        return job.fail(attempt.error());
    writer.restore(before);
    appendTagged(html, writer);
    // The fallback's text counts against the same limit as the rest of the book.
    return job.textFits(writer.size());
}

} // namespace

bool readMobi(const QByteArray &bytes, ImportJob &job, Book &book)
{
    job.setStage(0, 0.2);
    const std::unique_ptr<MOBIData, MobiFree> mobi(mobi_init());
    if (!mobi)
        return job.fail(QStringLiteral("内存不足，无法导入"));
    // libmobi reads a stream: the bytes in memory stand in for the file.
    FILE *stream = fmemopen(const_cast<char *>(bytes.constData()), size_t(bytes.size()), "rb");
    if (!stream)
        return job.fail(QStringLiteral("内存不足，无法导入"));
    // The memory stream was opened read-only, so the const_cast above leaves the bytes untouched.
    const MOBI_RET loaded = mobi_load_file(mobi.get(), stream);
    std::fclose(stream);
    if (loaded != MOBI_SUCCESS)
        return job.damaged(QStringLiteral("无法读取书的结构"));
    // Encrypted books are refused before their markup is parsed.
    if (mobi_is_encrypted(mobi.get()))
        return job.fail(QStringLiteral("这本书有数字版权保护（DRM），无法导入"));
    const std::unique_ptr<MOBIRawml, RawmlFree> rawml(mobi_init_rawml(mobi.get()));
    if (!rawml || mobi_parse_rawml(rawml.get(), mobi.get()) != MOBI_SUCCESS)
        return job.damaged(QStringLiteral("无法读取书的正文"));
    // The title string is freed once it has been copied into a QString.
    if (char *title = mobi_meta_get_title(mobi.get())) {
        book.title = simplifiedTitle(QString::fromUtf8(title));
        std::free(title);
    }

    std::vector<const MOBIPart *> parts;
    // Only HTML parts of the markup list are read; other part types are ignored.
    for (const MOBIPart *part = rawml->markup; part; part = part->next)
        if (part->type == T_HTML)
            parts.push_back(part);
    if (parts.empty())
        return job.damaged(QStringLiteral("书里没有正文"));
    TextWriter writer;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Parts share 20% to 100% evenly, whatever their size; with 4 parts, the third runs from
        // 0.6 to 0.8.
        job.setStage(0.2 + 0.8 * double(i) / double(parts.size()), 0.2 + 0.8 * double(i + 1) / double(parts.size()));
        if (!job.going())
            return false;
        // The part's uid, zero-padded to five digits, names it in messages: uid 7 gives
        // part00007.html.
        const QString name = QStringLiteral("part%1.html").arg(parts[i]->uid, 5, 10, QLatin1Char('0'));
        if (!appendPart(decodedMarkup(*parts[i]), name, writer, job, book))
            return false;
    }
    writer.finish(book);
    return true;
}

} // namespace books
