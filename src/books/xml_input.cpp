/*
 * Wraps Qt's QXmlStreamReader for one document of a book, so that reading stops at the job's
 * limits and errors are recorded in the job under the document's name. The byte constructor first
 * runs decodeDeclared: a declared encoding the reader would not handle is decoded here and taken
 * out of the declaration, and other bytes go to the reader as they are. setUp, called by both
 * constructors, installs a resolver for HTML's named characters and the entity expansion limit.
 * Callers then loop on next(), which keeps its own depth count, reports progress, honours cancel
 * and turns reader errors into job messages.
 */
#include "books/xml_input.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace books {

namespace {

// Books written as XHTML use HTML's named characters without declaring them
// (their DTD is never read); these are the ones books use.
class HtmlEntities final : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString &name) override
    {
        // Each name maps to a single UTF-16 code unit, since every listed character fits in one
        // QChar.
        static const QHash<QString, char16_t> table = {
            {QStringLiteral("nbsp"), 0x00A0},   {QStringLiteral("ensp"), 0x2002},   {QStringLiteral("emsp"), 0x2003},
            {QStringLiteral("thinsp"), 0x2009}, {QStringLiteral("zwnj"), 0x200C},   {QStringLiteral("zwj"), 0x200D},
            {QStringLiteral("shy"), 0x00AD},    {QStringLiteral("ndash"), 0x2013},  {QStringLiteral("mdash"), 0x2014},
            {QStringLiteral("lsquo"), 0x2018},  {QStringLiteral("rsquo"), 0x2019},  {QStringLiteral("sbquo"), 0x201A},
            {QStringLiteral("ldquo"), 0x201C},  {QStringLiteral("rdquo"), 0x201D},  {QStringLiteral("bdquo"), 0x201E},
            {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("middot"), 0x00B7}, {QStringLiteral("bull"), 0x2022},
            {QStringLiteral("laquo"), 0x00AB},  {QStringLiteral("raquo"), 0x00BB},  {QStringLiteral("lsaquo"), 0x2039},
            {QStringLiteral("rsaquo"), 0x203A}, {QStringLiteral("copy"), 0x00A9},   {QStringLiteral("reg"), 0x00AE},
            {QStringLiteral("trade"), 0x2122},  {QStringLiteral("deg"), 0x00B0},    {QStringLiteral("plusmn"), 0x00B1},
            {QStringLiteral("times"), 0x00D7},  {QStringLiteral("divide"), 0x00F7}, {QStringLiteral("sect"), 0x00A7},
            {QStringLiteral("para"), 0x00B6},   {QStringLiteral("yen"), 0x00A5},    {QStringLiteral("euro"), 0x20AC},
            {QStringLiteral("pound"), 0x00A3},  {QStringLiteral("cent"), 0x00A2},   {QStringLiteral("iexcl"), 0x00A1},
            {QStringLiteral("iquest"), 0x00BF}, {QStringLiteral("prime"), 0x2032},  {QStringLiteral("larr"), 0x2190},
            {QStringLiteral("rarr"), 0x2192},   {QStringLiteral("uarr"), 0x2191},   {QStringLiteral("darr"), 0x2193},
        };
        const auto found = table.constFind(name);
        // An unknown name reads as nothing rather than ending the book.
        return found == table.constEnd() ? QStringLiteral("") : QString(QChar(*found));
    }
};

// What a document declares about its encoding, looked for in its first bytes
// (the declaration is ASCII in every ASCII-compatible encoding).
QByteArray declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([A-Za-z0-9._:-]+)[\"']"));
    const QString head = QString::fromLatin1(bytes.left(256));
    const QRegularExpressionMatch match = declaration.match(head);
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

} // namespace

std::optional<QString> decodeDeclared(const QByteArray &bytes, const QString &name, ImportJob &job, bool *unknown)
{
    *unknown = false;
    // A byte order mark lets the reader settle the encoding itself, whatever the declaration says.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return std::nullopt;
    QByteArray encoding = declaredEncoding(bytes);
    // Encodings that the reader decodes from bytes by itself are left to it.
    if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8" || encoding.startsWith("utf-16")
        || encoding == "us-ascii" || encoding == "ascii")
        return std::nullopt;
    // GB2312 and GBK books often hold characters only GB18030 has.
    if (encoding == "gb2312" || encoding == "gbk" || encoding == "cp936" || encoding == "x-gbk")
        encoding = "GB18030";
    QStringDecoder decoder(encoding.constData());
    // An unknown name is recorded as damage and flagged through unknown, so the constructor gives
    // the reader nothing instead of misread bytes.
    if (!decoder.isValid()) {
        *unknown = true;
        job.damaged(QStringLiteral("“%1”的编码“%2”无法识别").arg(name, QString::fromLatin1(encoding)));
        return std::nullopt;
    }
    QString text = decoder(bytes);
    // The text is decoded now: the reader must not decode it again.
    static const QRegularExpression encodingAttribute(
        QStringLiteral("(^\\s*<\\?xml[^>]*?)encoding\\s*=\\s*[\"'][^\"']*[\"']"));
    // For example, <?xml version="1.0" encoding="GBK"?> becomes <?xml version="1.0" ?>. Group 1
    // keeps everything before the encoding attribute, and everything after it stays too.
    text.replace(encodingAttribute, QStringLiteral("\\1"));
    return text;
}

QString simplifiedTitle(const QString &text) { return text.simplified(); }

XmlInput::XmlInput(const QByteArray &bytes, const QString &name, ImportJob &job)
    : m_job(job)
    , m_name(name)
    , m_size(bytes.size())
{
    bool unknown = false;
    const std::optional<QString> decoded = decodeDeclared(bytes, name, job, &unknown);
    if (decoded) {
        // Decoded text is counted in characters, the same unit as the reader's characterOffset
        // used by done().
        m_size = decoded->size();
        m_reader.addData(*decoded);
    } else if (!unknown) {
        m_reader.addData(bytes);
    }
    setUp();
}

XmlInput::XmlInput(const QString &decoded, const QString &name, ImportJob &job)
    : m_job(job)
    , m_name(name)
    , m_size(decoded.size())
{
    m_reader.addData(decoded);
    setUp();
}

XmlInput::~XmlInput() = default;

void XmlInput::setUp()
{
    // The resolver is owned here and only lent to the reader, so it lives as long as this input.
    // The limit is clamped because the reader's setter takes an int.
    m_resolver = std::make_unique<HtmlEntities>();
    m_reader.setEntityResolver(m_resolver.get());
    m_reader.setEntityExpansionLimit(int(std::min<qint64>(m_job.limits().entityCharacters, INT_MAX)));
    // On for XHTML; readHtml turns it off again after construction for HTML.
    m_reader.setNamespaceProcessing(true);
}

// Notes the depth of the element that has just started, and stops only at an end tag that brings
// the count below it. For example, if the element starts at depth 3, a child's end returns the
// count to 3 and reading goes on; its own end drops it to 2 and reading stops. Text past the job's
// limit ends the read early and returns the text so far.
QString XmlInput::elementText()
{
    QString text;
    const int depth = m_depth;
    while (next()) {
        if (token() == QXmlStreamReader::Characters || token() == QXmlStreamReader::EntityReference) {
            text += m_reader.text();
            if (!m_job.textFits(text.size()))
                break;
        } else if (token() == QXmlStreamReader::EndElement && m_depth < depth) {
            break;
        }
    }
    return text;
}

// An empty document counts as fully read rather than dividing by zero.
double XmlInput::done() const { return m_size > 0 ? double(m_reader.characterOffset()) / double(m_size) : 1.0; }

bool XmlInput::stop()
{
    // A CustomError is the one next() raises for depth after it has already failed the job, so it
    // gets no second message. An error whose text contains "entit" is reported as an overlong
    // entity expansion.
    if (m_reader.hasError() && m_reader.error() != QXmlStreamReader::CustomError) {
        const QString detail = m_reader.errorString().contains(QStringLiteral("entit"), Qt::CaseInsensitive)
            ? QStringLiteral("“%1”第 %2 行的实体展开得太长").arg(m_name).arg(m_reader.lineNumber())
            : QStringLiteral("“%1”第 %2 行的 XML 有错误").arg(m_name).arg(m_reader.lineNumber());
        m_job.damaged(detail);
    }
    // Always false, so next() can return its result directly.
    return false;
}

bool XmlInput::next()
{
    // Once the job has stopped, for any reason, no more tokens are read.
    if (!m_job.going() || m_reader.atEnd())
        return false;
    // Progress is reported and the cancel flag is checked only on every 4096th token.
    if (++m_tokens % 4096 == 0) {
        m_job.stageProgress(done());
        if (m_job.cancelled())
            return false;
    }
    const QXmlStreamReader::TokenType type = m_reader.readNext();
    switch (type) {
    case QXmlStreamReader::StartElement:
        // m_depth counts the open elements before this one, so at the limit this element would
        // pass it. raiseError() with no message makes a CustomError, which stop() leaves
        // unreported, and malformed() then returns true.
        if (m_depth == m_job.limits().depth) {
            // The element past the limit is not entered.
            m_job.fail(QStringLiteral("“%1”的层次太深（超过 %2 层），无法导入").arg(m_name).arg(m_job.limits().depth));
            m_reader.raiseError();
            return false;
        }
        ++m_depth;
        return true;
    // At an end tag, depth() is therefore one less than the depth of the element that ends.
    case QXmlStreamReader::EndElement: --m_depth; return true;
    // Only a real end of the document marks the input whole; errors and cancels leave m_whole
    // false.
    case QXmlStreamReader::EndDocument: m_whole = true; return false;
    case QXmlStreamReader::Invalid: return stop();
    default: return true;
    }
}

} // namespace books
