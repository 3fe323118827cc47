/*
 * Builds plain text line by line. addText collapses runs of blanks into one pending space, written
 * only before the next visible character of the same line. A line break between two wide
 * characters writes no space at all. endLine closes a line, drops it when it holds only blanks and
 * trims its trailing blanks, so the text has no empty lines. state and restore roll writing back,
 * and take and finish hand the text over without its last newline.
 */
#include "books/text_writer.h"

#include "books/xml_input.h"

#include <algorithm>

namespace books {

namespace {

bool isCollapsible(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Characters between which a line break of the source is no space: Chinese
// and Japanese script, their punctuation and full-width forms (and the
// surrogates, where the rarer ideographs live).
bool isWide(char16_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0xD800 && c <= 0xDFFF);
}

} // namespace

void TextWriter::put(QChar c)
{
    // The first character of a line records where the line starts, for endLine's truncation and
    // headings.
    if (!m_lineOpen) {
        m_lineOpen = true;
        m_lineStart = m_text.size();
        m_lineHasText = false;
        m_space = false;
    }
    m_text.append(c);
    m_last = c.unicode();
    // A no-break or ideographic space is written but does not count as text.
    if (!m_lineHasText && !c.isSpace())
        m_lineHasText = true;
}

void TextWriter::addText(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isCollapsible(u)) {
            // Blanks before a line opens are dropped, so no line starts with one.
            if (m_lineOpen) {
                m_space = true;
                m_spaceHadBreak = m_spaceHadBreak || u == u'\n' || u == u'\r';
            }
            continue;
        }
        // "中\n文" gives "中文", "a\nb" gives "a b", and "中 文" keeps its space, since only a run
        // holding a break is dropped.
        if (m_space && m_lineOpen && !(m_spaceHadBreak && isWide(m_last) && isWide(u)))
            put(QChar(u' '));
        m_space = false;
        m_spaceHadBreak = false;
        put(c);
    }
}

void TextWriter::addPreformatted(QStringView text)
{
    // A pending space is written before the preformatted text; in it a \r is dropped and each \n
    // ends a line.
    if (m_space && m_lineOpen)
        put(QChar(u' '));
    m_space = false;
    m_spaceHadBreak = false;
    for (const QChar c : text) {
        if (c == u'\n')
            endLine();
        else if (c != u'\r')
            put(c);
    }
}

void TextWriter::endLine()
{
    m_space = false;
    m_spaceHadBreak = false;
    if (!m_lineOpen)
        return;
    m_lineOpen = false;
    if (!m_lineHasText) {
        m_text.truncate(m_lineStart);
        return;
    }
    // Blanks kept at the end (an ideographic space, a no-break space) are
    // nothing to read.
    qsizetype end = m_text.size();
    // Collapsible blanks were never written, so this trims only kept ones.
    while (end > m_lineStart && m_text[end - 1].isSpace())
        --end;
    m_text.truncate(end);
    m_text.append(u'\n');
    m_last = u'\n';
}

TextWriter::State TextWriter::state() const
{
    return {m_text.size(), m_lineStart, m_lineOpen, m_lineHasText, m_space, m_spaceHadBreak, m_last};
}

void TextWriter::restore(const State &state)
{
    m_text.truncate(state.size);
    m_lineStart = state.lineStart;
    m_lineOpen = state.lineOpen;
    m_lineHasText = state.lineHasText;
    m_space = state.space;
    m_spaceHadBreak = state.spaceHadBreak;
    m_last = state.last;
}

QString TextWriter::take()
{
    endLine();
    // The text ends without a newline.
    if (m_text.endsWith(u'\n'))
        m_text.chop(1);
    m_lineStart = 0;
    m_lineOpen = false;
    return std::move(m_text);
}

void TextWriter::addHeadingSince(qsizetype start, std::vector<text::Chapter> &contents) const
{
    const QString title = simplifiedTitle(m_text.mid(start));
    if (!title.isEmpty())
        contents.push_back({start, title});
}

void TextWriter::finish(Book &book)
{
    book.text = take();
    for (text::Chapter &chapter : book.contents)
        chapter.position = std::min(chapter.position, book.text.size());
}

} // namespace books
