#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// A PDF's pages as lines with their places, made back into the text a
// reader sees: the lines of a paragraph joined, running headers, footers
// and page numbers left out. Knows nothing of the PDF library that found
// the lines, so the rules can be tried on pages made up by hand.
namespace books {

struct PdfLine {
    QString text; // the line's words, in reading order
    QRectF box;   // where it stands on its page, in points from the top left
};

struct PdfPage {
    QSizeF size;                // the page, in points
    std::vector<PdfLine> lines; // in reading order
};

struct PdfText {
    QString text; // one line per paragraph or heading, no blank lines
    // For each page, its kept lines' tops (a fraction of the page's height)
    // and the start of the text line each went into, in order.
    struct Place {
        double top = 0;
        qsizetype position = 0;
    };
    std::vector<std::vector<Place>> places;
};

// Whether each line of each page repeats in the top or bottom band of most
// pages (a running header or footer), or is a page number there.
std::vector<std::vector<bool>> repeatedPdfLines(const std::vector<PdfPage> &pages);

// The pages' text: the repeated lines above left out, and a line joined to
// the one before when that one reaches the right margin without ending a
// sentence and this one starts at the left margin in the same size, not
// far below. Chinese lines join without a blank, Latin words with one, and
// a word hyphenated at a line's end is made whole.
PdfText joinPdfPages(const std::vector<PdfPage> &pages);

// Where in `text` the place on page `page` (from 0) at `top` (a fraction of
// the page's height; negative for the page's start) lies: the start of the
// line holding the first kept line at or below it, or of the next page's
// first line when there is none. Always the start of a line.
qsizetype pdfPosition(const PdfText &text, int page, double top);

} // namespace books
