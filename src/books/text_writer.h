#pragma once

#include "books/book.h"
#include "text/chapters.h"

#include <QString>
#include <QStringView>

#include <vector>

// The text of a book as a reader sees it, written a piece at a time: blanks
// in running text collapse as a browser collapses them, each block (heading,
// paragraph, list item) and each line break ends a line, and a line with
// nothing to read in it is left out. Lines end in "\n"; there are no blank
// lines.
namespace books {

class TextWriter {
public:
    // Running text: ASCII blanks (line breaks too) count as one space, none
    // at a line's start or end. A line break of the source between two
    // Chinese characters is no space at all, as it is in a browser.
    void addText(QStringView text);
    // Text that keeps its blanks (<pre>): its line breaks end lines.
    void addPreformatted(QStringView text);
    // A block's start or end: the line so far, if any, ends.
    void endLine();

    // Where the next line starts, or the start of the line being written.
    qsizetype lineStart() const { return m_lineOpen ? m_lineStart : m_text.size(); }
    qsizetype size() const { return m_text.size(); }
    const QString &text() const { return m_text; }

    // The writer as it is now, to return to (a footnote marker read and then
    // known to be one).
    struct State {
        qsizetype size = 0;
        qsizetype lineStart = 0;
        bool lineOpen = false;
        bool lineHasText = false;
        bool space = false;
        bool spaceHadBreak = false;
        char16_t last = 0;
    };
    State state() const;
    void restore(const State &state);

    // The lines written since `start`, made one line, as a heading of
    // `contents` at `start`; none when they hold nothing to read.
    void addHeadingSince(qsizetype start, std::vector<text::Chapter> &contents) const;

    // The whole text, its last line ended.
    QString take();
    // The whole text as the book's, its contents kept inside it.
    void finish(Book &book);

private:
    void put(QChar c);

    QString m_text;
    qsizetype m_lineStart = 0;
    bool m_lineOpen = false;
    bool m_lineHasText = false; // anything but blanks on the line
    bool m_space = false;       // blanks wait to be written as one space
    bool m_spaceHadBreak = false;
    char16_t m_last = 0;
};

} // namespace books
