#include "books/pdf_layout.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace books {

namespace {

// The top and bottom tenth of a page hold its running header and footer.
constexpr double kBand = 0.1;
// A line repeated on at least this part of the pages with text is no part
// of the book's text.
constexpr double kRepeatedShare = 0.6;

enum class Band { None, Top, Bottom };

Band bandOf(const PdfLine &line, const QSizeF &page)
{
    if (page.height() <= 0)
        return Band::None;
    if (line.box.bottom() <= page.height() * kBand)
        return Band::Top;
    if (line.box.top() >= page.height() * (1 - kBand))
        return Band::Bottom;
    return Band::None;
}

bool isPageNumber(const QString &line)
{
    // "12", "- 12 -", "— 12 —", "第 12 页", "12 / 300", "Page 12", "第12页 共300页".
    static const QRegularExpression number(
        QStringLiteral(R"(^[-–—·•\s]*(?:page\s*|第\s*)?\d+\s*页?(?:\s*(?:/|of|共)\s*\d+\s*页?)?[-–—·•\s]*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return number.match(line).hasMatch();
}

// What a band's line has in common with its copies on other pages: a page
// number is any page number, and a header's own numbers may change.
QString repeatKey(const QString &line, Band band)
{
    if (isPageNumber(line))
        return QStringLiteral("#page");
    QString key = band == Band::Top ? QStringLiteral("T") : QStringLiteral("B");
    for (const QChar c : line)
        key += c.isDigit() ? u'#' : c;
    return key;
}

// A font that draws a radical and the character it looks like with one
// glyph leaves the PDF to name either: the reader means the character.
// Kangxi radicals say which by their normalisation; these radicals of the
// supplement stand alone as simplified characters.
QChar unifiedCharacter(QChar c)
{
    static const QHash<char16_t, char16_t> supplement = {
        {0x2E9F, u'母'}, {0x2EA0, u'民'}, {0x2EC4, u'西'}, {0x2EC5, u'见'}, {0x2EC6, u'角'}, {0x2EC8, u'讠'},
        {0x2EC9, u'贝'}, {0x2ECB, u'车'}, {0x2ED0, u'钅'}, {0x2ED1, u'長'}, {0x2ED3, u'长'}, {0x2ED4, u'门'},
        {0x2ED8, u'青'}, {0x2ED9, u'韦'}, {0x2EDA, u'页'}, {0x2EDB, u'风'}, {0x2EDC, u'飞'}, {0x2EDD, u'食'},
        {0x2EE0, u'饣'}, {0x2EE2, u'马'}, {0x2EE3, u'骨'}, {0x2EE4, u'鬼'}, {0x2EE5, u'鱼'}, {0x2EE6, u'鸟'},
        {0x2EE7, u'卤'}, {0x2EE8, u'麦'}, {0x2EE9, u'黄'}, {0x2EEA, u'黾'}, {0x2EEB, u'斉'}, {0x2EEC, u'齐'},
        {0x2EED, u'歯'}, {0x2EEE, u'齿'}, {0x2EEF, u'竜'}, {0x2EF0, u'龙'}, {0x2EF2, u'亀'}, {0x2EF3, u'龟'},
    };
    if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF) {
        const QString unified = QString(c).normalized(QString::NormalizationForm_KC);
        return unified.size() == 1 ? unified.front() : c;
    }
    if (c.unicode() >= 0x2E80 && c.unicode() < 0x2F00)
        return QChar(supplement.value(c.unicode(), c.unicode()));
    return c;
}

QString cleanLine(const QString &text)
{
    QString line = text.simplified();
    for (QChar &c : line)
        c = unifiedCharacter(c);
    return line;
}

bool endsSentence(const QString &line)
{
    static const QString ends = QStringLiteral("。！？…”」』.!?");
    return !line.isEmpty() && ends.contains(line.back());
}

bool isWide(QChar c)
{
    // CJK scripts and their punctuation, full-width forms: no blank between lines.
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F)
        || (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate() || u == 0x2026 || u == 0x201C || u == 0x201D;
}

bool isLatinLetter(QChar c) { return c.isLetter() && c.unicode() < 0x0250; }

// The part of the page the kept lines fill.
struct Margins {
    double left = 0;
    double right = 0;
};

Margins marginsOf(const std::vector<const PdfLine *> &lines)
{
    Margins margins{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    for (const PdfLine *line : lines) {
        margins.left = std::min(margins.left, line->box.left());
        margins.right = std::max(margins.right, line->box.right());
    }
    return margins;
}

struct Placed {
    const PdfLine *line;
    QString text;
    Margins margins;
};

bool continues(const Placed &before, const Placed &line, bool samePage)
{
    if (endsSentence(before.text))
        return false;
    const double height = std::max(before.line->box.height(), line.line->box.height());
    if (std::abs(before.line->box.height() - line.line->box.height()) > 0.25 * height)
        return false;
    const double width = before.margins.right - before.margins.left;
    if (before.margins.right - before.line->box.right() > std::max(3 * height, 0.15 * width))
        return false;
    if (line.line->box.left() - line.margins.left > 0.5 * height)
        return false;
    if (samePage) {
        const double gap = line.line->box.top() - before.line->box.bottom();
        // Boxes of a tall font may overlap a little; a line far above is another column.
        if (gap > height || gap < -height)
            return false;
    }
    return true;
}

} // namespace

std::vector<std::vector<bool>> repeatedPdfLines(const std::vector<PdfPage> &pages)
{
    std::vector<std::vector<bool>> repeated(pages.size());
    std::vector<std::vector<QString>> keys(pages.size());
    QHash<QString, int> pagesWithKey;
    int pagesWithText = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const PdfPage &page = pages[p];
        repeated[p].assign(page.lines.size(), false);
        keys[p].resize(page.lines.size());
        QSet<QString> seen;
        bool text = false;
        for (size_t l = 0; l < page.lines.size(); ++l) {
            const QString line = cleanLine(page.lines[l].text);
            if (line.isEmpty())
                continue;
            text = true;
            const Band band = bandOf(page.lines[l], page.size);
            if (band == Band::None)
                continue;
            keys[p][l] = repeatKey(line, band);
            seen.insert(keys[p][l]);
        }
        pagesWithText += text;
        for (const QString &key : std::as_const(seen))
            ++pagesWithKey[key];
    }
    const auto often = [&](int count) { return count >= 2 && count >= std::ceil(kRepeatedShare * pagesWithText); };
    for (size_t p = 0; p < pages.size(); ++p)
        for (size_t l = 0; l < keys[p].size(); ++l)
            repeated[p][l] = !keys[p][l].isEmpty() && often(pagesWithKey.value(keys[p][l]));
    return repeated;
}

PdfText joinPdfPages(const std::vector<PdfPage> &pages)
{
    const std::vector<std::vector<bool>> repeated = repeatedPdfLines(pages);
    PdfText result;
    result.places.resize(pages.size());
    QString &text = result.text;
    qsizetype lineStart = 0;
    std::optional<Placed> before;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<const PdfLine *> kept;
        std::vector<QString> texts;
        for (size_t l = 0; l < pages[p].lines.size(); ++l) {
            QString line = cleanLine(pages[p].lines[l].text);
            if (repeated[p][l] || line.isEmpty())
                continue;
            kept.push_back(&pages[p].lines[l]);
            texts.push_back(std::move(line));
        }
        const Margins margins = marginsOf(kept);
        const double height = pages[p].size.height() > 0 ? pages[p].size.height() : 1;
        for (size_t k = 0; k < kept.size(); ++k) {
            Placed line{kept[k], std::move(texts[k]), margins};
            if (before && continues(*before, line, k > 0)) {
                const QChar last = text.back();
                const QChar first = line.text.front();
                if ((last == u'-' || last == u'\u00AD') && text.size() >= 2 && isLatinLetter(text[text.size() - 2])
                    && first.isLower())
                    text.chop(1);
                else if (!isWide(last) && !isWide(first))
                    text += u' ';
            } else {
                if (!text.isEmpty())
                    text += u'\n';
                lineStart = text.size();
            }
            text += line.text;
            result.places[p].push_back({line.line->box.top() / height, lineStart});
            before = std::move(line);
        }
    }
    return result;
}

qsizetype pdfPosition(const PdfText &text, int page, double top)
{
    // A destination names the top of its heading or a little above it.
    constexpr double kSlack = 0.02;
    for (size_t p = std::max(page, 0); p < text.places.size(); ++p)
        for (const PdfText::Place &place : text.places[p])
            if (int(p) > page || top < 0 || place.top >= top - kSlack)
                return place.position;
    return text.text.size();
}

} // namespace books
