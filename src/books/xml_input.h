#pragma once

#include "books/import_job.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <optional>

// One XML document of a book, read token by token under the job's limits:
// its depth, its entities, the cancel flag. The document may be in any
// encoding its declaration names (GBK and GB18030 matter for Chinese books).
namespace books {

class XmlInput {
public:
    // `name` is the document's name in messages ("OEBPS/text/ch1.xhtml").
    XmlInput(const QByteArray &bytes, const QString &name, ImportJob &job);
    // A document already decoded (an HTML file whose meta tag named its encoding).
    XmlInput(const QString &decoded, const QString &name, ImportJob &job);
    ~XmlInput();

    // The next token; false at the document's end, on an error (recorded in
    // the job, naming the document) and once the job is cancelled.
    bool next();
    QXmlStreamReader &reader() { return m_reader; }
    QXmlStreamReader::TokenType token() const { return m_reader.tokenType(); }
    // Local name of the current element, in lower case for HTML's sake.
    QString name() const { return m_reader.name().toString().toLower(); }
    // Elements open around the current token.
    int depth() const { return m_depth; }
    // The text inside the element just started, its children's too, read up
    // to the element's end (which becomes the current token).
    QString elementText();
    // The part of the document read, 0 to 1.
    double done() const;
    // Whether the document ended as a whole one, without error.
    bool whole() const { return m_whole; }
    // The error Qt's reader met, if any; whether it did.
    bool malformed() const { return m_reader.hasError(); }

private:
    void setUp();
    bool stop();

    ImportJob &m_job;
    QString m_name;
    QXmlStreamReader m_reader;
    std::unique_ptr<QXmlStreamEntityResolver> m_resolver;
    qint64 m_size = 0;
    int m_depth = 0;
    int m_tokens = 0;
    bool m_whole = false;
};

// The document's bytes as text when its declaration names an encoding other
// than UTF-8 or UTF-16 (which the reader decodes itself), with the encoding
// taken out of the declaration; nothing when the reader can take the bytes
// as they are. An encoding nobody knows is an error in `job`.
std::optional<QString> decodeDeclared(const QByteArray &bytes, const QString &name, ImportJob &job, bool *unknown);

// Text trimmed, each run of blanks one space: a title as the contents show it.
QString simplifiedTitle(const QString &text);

} // namespace books
