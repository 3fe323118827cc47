#pragma once

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <vector>

// PDFs made here with Qt's PDF writer, laid out as a printed book is: A4,
// a running header and a page number on every page, paragraphs wrapped at
// the right margin with their first line indented, headings in a larger
// size. In points: the writer's resolution is 72 dots per inch.
namespace fixtures {

struct PdfBlock {
    QString text;
    bool heading = false;
};

inline constexpr int kPdfCharactersPerLine = 30; // 12-point CJK characters between the margins

struct PdfLayout {
    QString title;
    QString header;
    int linesPerPage = 30;
};

// The lines a paragraph is drawn in: two characters' indent, then full lines.
inline std::vector<QString> wrapped(const QString &paragraph)
{
    std::vector<QString> lines;
    qsizetype at = 0;
    qsizetype width = kPdfCharactersPerLine - 2;
    while (at < paragraph.size()) {
        lines.push_back(paragraph.mid(at, width));
        at += width;
        width = kPdfCharactersPerLine;
    }
    return lines;
}

inline QByteArray pdfBook(const std::vector<PdfBlock> &blocks, const PdfLayout &layout)
{
    struct Drawn {
        QString text;
        bool heading;
        bool first;
    };
    std::vector<Drawn> lines;
    for (const PdfBlock &block : blocks) {
        if (block.heading) {
            lines.push_back({block.text, true, true});
            continue;
        }
        const std::vector<QString> parts = wrapped(block.text);
        for (size_t i = 0; i < parts.size(); ++i)
            lines.push_back({parts[i], false, i == 0});
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(layout.title);
    QPainter painter(&writer);
    QFont body(QStringLiteral("Noto Sans CJK SC"));
    body.setPixelSize(12);
    QFont heading = body;
    heading.setPixelSize(18);
    constexpr double kLeft = 72;
    constexpr double kPageWidth = 595;
    const int pages = std::max<int>(1, int((lines.size() + layout.linesPerPage - 1) / layout.linesPerPage));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.setFont(body);
        const QRectF headerBox(0, 28, kPageWidth, 16);
        painter.drawText(headerBox, Qt::AlignCenter, layout.header);
        const QRectF footerBox(0, 800, kPageWidth, 16);
        painter.drawText(footerBox, Qt::AlignCenter, QStringLiteral("- %1 -").arg(page + 1));
        for (int i = 0; i < layout.linesPerPage; ++i) {
            const size_t index = size_t(page * layout.linesPerPage + i);
            if (index >= lines.size())
                break;
            const Drawn &line = lines[index];
            painter.setFont(line.heading ? heading : body);
            const double x = kLeft + (line.first && !line.heading ? 24 : 0);
            painter.drawText(QPointF(x, 110 + 22 * i), line.text);
        }
    }
    painter.end();
    return buffer.data();
}

// Pages of nothing but a picture, as a scanner makes them.
inline QByteArray scannedPdf(int pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QImage scan(200, 280, QImage::Format_Grayscale8);
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x)
            scan.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, 0, 0));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawImage(QRectF(40, 40, 500, 700), scan);
    }
    painter.end();
    return buffer.data();
}

} // namespace fixtures
