// Writes the built-in skins at build time: every row of the skin table
// becomes one style sheet from the template below, wrapped in a skin block
// and saved as NN.she, and a resource list names them all.
//
//   make_skins <output folder>
//
// It fails, and with it the build, when a row would give text that is hard
// to read, or when two blocks could not be told apart by their length.

#include "skin_engine/skin_block.h"
#include "skin_set/skin_table.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using skins::Fill;
using skins::Rgb;
using skins::SkinRow;

// WCAG 2 asks this much of body text against its background.
constexpr double kMinimumContrast = 4.5;

// The one style sheet every skin is made from. @name@ stands for a value of
// the row; fills become a colour or a gradient.
//
// ".QWidget" is a widget of no class of its own: the program's windows, which
// declare none, but also the viewports and holders inside other controls.
// Only the outermost one gets the window's fill; inside another widget it
// stays see-through, or a gradient would start over in every viewport.
//
// The arrows are borders of an empty box: a broad coloured edge between two
// see-through ones makes a triangle. Qt draws an edge next to a fully
// transparent one as a plain bar, so the sides are @clear@, all but
// transparent.
const QString kTemplate = uR"(/* 糯鸥语音朗读助手 · @name@ */
.QWidget, QDialog {
    background: @window@;
    color: @text@;
    border: @windowFrameWidth@px @windowFrameLine@ @windowFrame@;
}
QWidget .QWidget {
    background: transparent;
}
QLabel, QCheckBox, QRadioButton {
    color: @text@;
    background: transparent;
}
QLabel#标签1 {
    color: @accent@;
}
QGroupBox {
    color: @title@;
    background: transparent;
    border: @groupWidth@px @groupLine@ @frame@;
    border-radius: @groupRadius@px;
    margin-top: 7px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 8px;
    padding: 0 3px;
    color: @title@;
}
QPushButton {
    color: @buttonText@;
    background: @button@;
    border: @buttonWidth@px solid;
    border-color: @buttonEdges@;
    border-radius: @buttonRadius@px;
    padding: 1px 6px;
    font-weight: @buttonWeight@;
}
QPushButton:hover {
    background: @buttonHover@;
}
QPushButton:focus, QPushButton:default {
    border-color: @focus@;
}
QPushButton:pressed, QPushButton:checked {
    background: @buttonPressed@;
    border-color: @buttonPressedEdges@;
    padding-top: 2px;
    padding-bottom: 0;
}
QPushButton:disabled {
    color: @disabledText@;
    background: @disabled@;
    border-color: @disabledEdge@;
}
QDialog QPushButton {
    min-width: 64px;
    padding: 4px 10px;
}
QPlainTextEdit, QTextEdit, QLineEdit {
    color: @fieldText@;
    background: @field@;
    border: 1px solid @fieldEdge@;
    border-radius: @fieldRadius@px;
    selection-color: @selectionText@;
    selection-background-color: @selection@;
}
QPlainTextEdit:focus, QTextEdit:focus, QLineEdit:focus {
    border-color: @focus@;
}
QComboBox {
    color: @fieldText@;
    background: @field@;
    border: 1px solid @fieldEdge@;
    border-radius: @fieldRadius@px;
    padding: 0 4px;
    selection-color: @selectionText@;
    selection-background-color: @selection@;
}
QComboBox:hover, QComboBox:focus {
    border-color: @focus@;
}
QComboBox:disabled {
    color: @disabledText@;
    background: @disabled@;
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 16px;
    border-left: 1px solid @fieldEdge@;
    background: @button@;
}
QComboBox::drop-down:hover {
    background: @buttonHover@;
}
QComboBox::down-arrow {
    width: 0;
    height: 0;
    border-left: 4px solid @clear@;
    border-right: 4px solid @clear@;
    border-top: 5px solid @buttonText@;
}
QComboBox QAbstractItemView, QAbstractItemView {
    color: @listText@;
    background: @list@;
    border: 1px solid @fieldEdge@;
    selection-color: @selectionText@;
    selection-background-color: @selection@;
    outline: 0;
}
QMenu {
    color: @listText@;
    background: @list@;
    border: 1px solid @fieldEdge@;
    padding: 2px;
}
QMenu::item {
    padding: 3px 20px;
    background: transparent;
}
QMenu::item:selected {
    color: @selectionText@;
    background: @selection@;
}
QMenu::item:disabled {
    color: @disabledText@;
}
QMenu::separator {
    height: 1px;
    margin: 3px 6px;
    background: @fieldEdge@;
}
QCheckBox {
    spacing: 5px;
}
QCheckBox::indicator {
    width: 11px;
    height: 11px;
    border: 1px solid @fieldEdge@;
    border-radius: @checkRadius@px;
    background: @field@;
}
QCheckBox::indicator:hover {
    border-color: @focus@;
}
QCheckBox::indicator:checked {
    padding: 2px;
    width: 7px;
    height: 7px;
    background: @filled@;
    background-clip: content;
}
QCheckBox::indicator:disabled {
    border-color: @disabledFieldEdge@;
    background: @disabled@;
}
QCheckBox:disabled {
    color: @disabledText@;
}
QSlider::groove:horizontal {
    height: 4px;
    background: @groove@;
    border-radius: 2px;
}
QSlider::sub-page:horizontal {
    background: @filled@;
    border-radius: 2px;
}
QSlider::add-page:horizontal {
    background: @groove@;
    border-radius: 2px;
}
QSlider::handle:horizontal {
    width: 12px;
    margin: -5px 0;
    background: @knob@;
    border: 1px solid @knobEdge@;
    border-radius: @knobRadius@px;
}
QSlider::groove:vertical {
    width: 4px;
    background: @groove@;
    border-radius: 2px;
}
QSlider::add-page:vertical {
    background: @filledAcross@;
    border-radius: 2px;
}
QSlider::sub-page:vertical {
    background: @groove@;
    border-radius: 2px;
}
QSlider::handle:vertical {
    height: 12px;
    margin: 0 -5px;
    background: @knobAcross@;
    border: 1px solid @knobEdge@;
    border-radius: @knobRadius@px;
}
QSlider::handle:hover {
    border-color: @focus@;
}
QSlider::handle:disabled, QSlider::sub-page:horizontal:disabled, QSlider::add-page:vertical:disabled {
    background: @disabled@;
    border-color: @disabledEdge@;
}
QScrollBar:vertical {
    width: 16px;
    margin: 16px 0;
    background: @track@;
    border: none;
}
QScrollBar:horizontal {
    height: 16px;
    margin: 0 16px;
    background: @track@;
    border: none;
}
QScrollBar::handle:vertical {
    min-height: 24px;
    margin: 0 1px;
    background: @handleAcross@;
    border: 1px solid @handleEdge@;
    border-radius: @handleRadius@px;
}
QScrollBar::handle:horizontal {
    min-width: 24px;
    margin: 1px 0;
    background: @handle@;
    border: 1px solid @handleEdge@;
    border-radius: @handleRadius@px;
}
QScrollBar::handle:vertical:hover {
    background: @buttonHoverAcross@;
}
QScrollBar::handle:horizontal:hover {
    background: @buttonHover@;
}
QScrollBar::handle:vertical:pressed {
    background: @buttonPressedAcross@;
}
QScrollBar::handle:horizontal:pressed {
    background: @buttonPressed@;
}
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {
    height: 16px;
    subcontrol-origin: margin;
    background: @buttonAcross@;
    border: 1px solid @handleEdge@;
}
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal {
    width: 16px;
    subcontrol-origin: margin;
    background: @button@;
    border: 1px solid @handleEdge@;
}
QScrollBar::add-line:vertical {
    subcontrol-position: bottom;
}
QScrollBar::sub-line:vertical {
    subcontrol-position: top;
}
QScrollBar::add-line:horizontal {
    subcontrol-position: right;
}
QScrollBar::sub-line:horizontal {
    subcontrol-position: left;
}
QScrollBar::add-line:hover, QScrollBar::sub-line:hover {
    background: @buttonHover@;
}
QScrollBar::up-arrow, QScrollBar::down-arrow, QScrollBar::left-arrow, QScrollBar::right-arrow {
    width: 0;
    height: 0;
}
QScrollBar::up-arrow {
    border-left: 4px solid @clear@;
    border-right: 4px solid @clear@;
    border-bottom: 5px solid @buttonText@;
}
QScrollBar::down-arrow {
    border-left: 4px solid @clear@;
    border-right: 4px solid @clear@;
    border-top: 5px solid @buttonText@;
}
QScrollBar::left-arrow {
    border-top: 4px solid @clear@;
    border-bottom: 4px solid @clear@;
    border-right: 5px solid @buttonText@;
}
QScrollBar::right-arrow {
    border-top: 4px solid @clear@;
    border-bottom: 4px solid @clear@;
    border-left: 5px solid @buttonText@;
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: none;
}
QAbstractScrollArea::corner {
    background: @track@;
    border: none;
}
QToolTip {
    color: @tipText@;
    background-color: @tip@;
    border: 1px solid @tipEdge@;
    padding: 3px;
}
)"_s;

QColor colourOf(Rgb rgb) { return QColor::fromRgb(QRgb(rgb)); }

QString css(Rgb rgb) { return colourOf(rgb).name(); }

// The same colours laid across instead of down, for the parts of vertical
// scroll bars and sliders.
enum class Direction { Down, Across };

QString css(const Fill &fill, Direction direction = Direction::Down)
{
    if (fill.count == 1)
        return css(fill.colours[0]);
    const QString length = QString::number(fill.period / 1000.0);
    QString text = u"qlineargradient("_s;
    if (fill.period < 1000)
        text += u"spread:repeat, "_s;
    text += direction == Direction::Down ? u"x1:0, y1:0, x2:0, y2:%1"_s.arg(length)
                                         : u"x1:0, y1:0, x2:%1, y2:0"_s.arg(length);
    for (int i = 0; i < fill.count; ++i)
        text += u", stop:%1 %2"_s.arg(fill.at[i] / 1000.0).arg(css(fill.colours[i]));
    return text + u')';
}

QString css(skins::Line line)
{
    switch (line) {
    case skins::Line::Solid: return u"solid"_s;
    case skins::Line::Groove: return u"groove"_s;
    case skins::Line::Ridge: return u"ridge"_s;
    case skins::Line::Double: return u"double"_s;
    }
    return u"solid"_s;
}

// Halfway between two colours, for edges of disabled parts.
Rgb mix(Rgb a, Rgb b)
{
    const QColor x = colourOf(a), y = colourOf(b);
    return QColor((x.red() + y.red()) / 2, (x.green() + y.green()) / 2, (x.blue() + y.blue()) / 2).rgb() & 0xFFFFFF;
}

// A button's edge colours, top, right, bottom and left: one colour all
// round, or light above and left while raised and below and right pressed.
QString edgesOf(const skins::ButtonLook &button, bool pressed)
{
    if (!button.raised)
        return css(button.edge);
    const QString light = css(button.light), dark = css(button.edge);
    return pressed ? u"%1 %2 %2 %1"_s.arg(dark, light) : u"%1 %2 %2 %1"_s.arg(light, dark);
}

QHash<QString, QString> valuesOf(const SkinRow &row)
{
    const auto &w = row.window;
    const auto &g = row.group;
    const auto &b = row.button;
    const auto &f = row.field;
    const auto &s = row.bar;
    return {
        {u"name"_s, QString::fromUtf16(row.name)},
        {u"clear"_s, u"rgba(0, 0, 0, 0.004)"_s},
        {u"window"_s, css(w.fill)},
        {u"text"_s, css(w.text)},
        {u"accent"_s, css(w.accent)},
        {u"windowFrame"_s, css(w.frame)},
        {u"windowFrameWidth"_s, QString::number(w.frameWidth)},
        {u"windowFrameLine"_s, css(w.frameLine)},
        {u"frame"_s, css(g.frame)},
        {u"title"_s, css(g.title)},
        {u"groupRadius"_s, QString::number(g.radius)},
        {u"groupWidth"_s, QString::number(g.width)},
        {u"groupLine"_s, css(g.line)},
        {u"button"_s, css(b.normal)},
        {u"buttonAcross"_s, css(b.normal, Direction::Across)},
        {u"buttonHover"_s, css(b.hover)},
        {u"buttonHoverAcross"_s, css(b.hover, Direction::Across)},
        {u"buttonPressed"_s, css(b.pressed)},
        {u"buttonPressedAcross"_s, css(b.pressed, Direction::Across)},
        {u"buttonText"_s, css(b.text)},
        {u"buttonRadius"_s, QString::number(b.radius)},
        {u"buttonWidth"_s, QString::number(b.width)},
        {u"buttonEdges"_s, edgesOf(b, false)},
        {u"buttonPressedEdges"_s, edgesOf(b, true)},
        {u"buttonWeight"_s, b.bold ? u"bold"_s : u"normal"_s},
        {u"focus"_s, css(b.focus)},
        {u"disabled"_s, css(b.disabled)},
        {u"disabledText"_s, css(b.disabledText)},
        {u"disabledEdge"_s, css(mix(b.edge, b.disabled))},
        {u"field"_s, css(f.back)},
        {u"fieldText"_s, css(f.text)},
        {u"fieldEdge"_s, css(f.edge)},
        {u"fieldRadius"_s, QString::number(f.radius)},
        {u"disabledFieldEdge"_s, css(mix(f.edge, b.disabled))},
        {u"checkRadius"_s, QString::number(std::min(f.radius, 3))},
        {u"list"_s, css(f.back)},
        {u"listText"_s, css(f.text)},
        {u"selection"_s, css(f.selection)},
        {u"selectionText"_s, css(f.selectionText)},
        {u"track"_s, css(s.track)},
        {u"handle"_s, css(s.handle)},
        {u"handleAcross"_s, css(s.handle, Direction::Across)},
        {u"handleEdge"_s, css(s.handleEdge)},
        {u"handleRadius"_s, QString::number(std::min(s.knobRadius, 6))},
        {u"groove"_s, css(s.groove)},
        {u"filled"_s, css(s.filled)},
        {u"filledAcross"_s, css(s.filled, Direction::Across)},
        {u"knob"_s, css(s.knob)},
        {u"knobAcross"_s, css(s.knob, Direction::Across)},
        {u"knobEdge"_s, css(s.knobEdge)},
        {u"knobRadius"_s, QString::number(s.knobRadius)},
        {u"tip"_s, css(row.tip.back)},
        {u"tipText"_s, css(row.tip.text)},
        {u"tipEdge"_s, css(row.tip.edge)},
    };
}

// The template with the row's values in; an unknown or unused name is a
// mistake in this file, and an empty answer.
QString sheetOf(const SkinRow &row, QString *fault)
{
    const QHash<QString, QString> values = valuesOf(row);
    static const QRegularExpression placeholder(u"@([A-Za-z]+)@"_s);
    QString sheet;
    QSet<QString> used;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(kTemplate); it.hasNext();) {
        const auto match = it.next();
        const QString key = match.captured(1);
        if (!values.contains(key)) {
            *fault = u"the template names @%1@, which no row gives"_s.arg(key);
            return {};
        }
        used.insert(key);
        sheet += QStringView(kTemplate).sliced(from, match.capturedStart() - from);
        sheet += values.value(key);
        from = match.capturedEnd();
    }
    sheet += QStringView(kTemplate).sliced(from);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!used.contains(it.key())) {
            *fault = u"the value @%1@ appears nowhere in the template"_s.arg(it.key());
            return {};
        }
    }
    return sheet;
}

// ---- Contrast ----

double luminance(const QColor &c)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Every colour a fill shows: its stops and, between two stops, the blends
// the gradient paints, since a blend can be darker or lighter than both ends.
QList<QColor> shadesOf(const Fill &fill)
{
    QList<QColor> shades;
    for (int i = 0; i < fill.count; ++i) {
        const QColor top = colourOf(fill.colours[i]);
        shades << top;
        if (i + 1 == fill.count)
            break;
        const QColor bottom = colourOf(fill.colours[i + 1]);
        constexpr int kSteps = 8;
        for (int step = 1; step < kSteps; ++step) {
            const auto blend = [&](int a, int b) { return (a * (kSteps - step) + b * step + kSteps / 2) / kSteps; };
            shades << QColor(blend(top.red(), bottom.red()), blend(top.green(), bottom.green()),
                             blend(top.blue(), bottom.blue()));
        }
    }
    return shades;
}

QList<QColor> shadesOf(Rgb rgb) { return {colourOf(rgb)}; }

struct Pair {
    QString what;
    QColor text;
    QList<QColor> backgrounds;
};

// Each text colour of a row against each background it is drawn on.
QList<Pair> pairsOf(const SkinRow &row)
{
    const auto &w = row.window;
    const auto &b = row.button;
    const auto &f = row.field;
    return {
        {u"window text on the window"_s, colourOf(w.text), shadesOf(w.fill)},
        {u"status line on the window"_s, colourOf(w.accent), shadesOf(w.fill)},
        {u"group box title on the window"_s, colourOf(row.group.title), shadesOf(w.fill)},
        {u"button text on a button"_s, colourOf(b.text), shadesOf(b.normal)},
        {u"button text on a button under the mouse"_s, colourOf(b.text), shadesOf(b.hover)},
        {u"button text on a pressed button"_s, colourOf(b.text), shadesOf(b.pressed)},
        {u"edit text on the edit box"_s, colourOf(f.text), shadesOf(f.back)},
        {u"list text on the list"_s, colourOf(f.text), shadesOf(f.back)},
        {u"selected text on the selection"_s, colourOf(f.selectionText), shadesOf(f.selection)},
        {u"tooltip text on the tooltip"_s, colourOf(row.tip.text), shadesOf(row.tip.back)},
    };
}

// The faults of a row's contrast, one line each.
QStringList contrastFaults(int index, const SkinRow &row)
{
    QStringList faults;
    for (const Pair &pair : pairsOf(row)) {
        double worst = 21.0;
        QColor worstBackground;
        for (const QColor &background : pair.backgrounds) {
            const double ratio = contrast(pair.text, background);
            if (ratio < worst) {
                worst = ratio;
                worstBackground = background;
            }
        }
        if (worst < kMinimumContrast)
            faults << u"skin %1 (%2): %3: %4 on %5 has a contrast of %6:1, below %7:1"_s.arg(index, 2, 10, QChar(u'0'))
                          .arg(QString::fromUtf16(row.name), pair.what, pair.text.name(), worstBackground.name())
                          .arg(worst, 0, 'f', 2)
                          .arg(kMinimumContrast);
    }
    return faults;
}

// ---- Output ----

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "make_skins: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// Every built-in block has a length of its own, so that its length alone
// names the skin. A sheet whose block is as long as an earlier one gets a
// closing comment with its name, widened one space at a time until its
// length is free; the order of the table makes it the same on every build.
QByteArray blockWithOwnLength(const QString &sheet, const QString &name, const QSet<qsizetype> &taken)
{
    QByteArray block = skin::makeSkinBlock(sheet);
    for (int pad = 0; taken.contains(block.size()); ++pad)
        block = skin::makeSkinBlock(sheet + u"/*"_s + QString(pad + 1, u' ') + name + u" */\n"_s);
    return block;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_skins <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "make_skins: cannot create %s\n", argv[1]);
        return 1;
    }

    QStringList faults;
    QSet<QString> names;
    QList<QByteArray> blocks;
    QSet<qsizetype> lengths;
    for (int index = 0; index < int(skins::kSkinTable.size()); ++index) {
        const SkinRow &row = skins::kSkinTable[index];
        const QString name = row.name ? QString::fromUtf16(row.name) : QString();
        if (name.isEmpty() || names.contains(name)) {
            faults << u"skin %1: its name is missing or taken by an earlier skin"_s.arg(index);
            continue;
        }
        names.insert(name);
        faults << contrastFaults(index, row);
        QString fault;
        const QString sheet = sheetOf(row, &fault);
        if (sheet.isEmpty()) {
            faults << fault;
            break;
        }
        const QByteArray block = blockWithOwnLength(sheet, name, lengths);
        lengths.insert(block.size());
        blocks << block;
    }
    if (lengths.size() != blocks.size())
        faults << u"two skin blocks have the same length"_s;
    if (!faults.isEmpty()) {
        for (const QString &fault : std::as_const(faults))
            std::fprintf(stderr, "make_skins: %s\n", qPrintable(fault));
        return 1;
    }

    QByteArray list = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/skins\">\n";
    for (int index = 0; index < blocks.size(); ++index) {
        const QString file = u"%1.she"_s.arg(index, 2, 10, QChar(u'0'));
        if (!writeFile(folder + u'/' + file, blocks[index]))
            return 1;
        list += "  <file>" + file.toUtf8() + "</file>\n";
    }
    list += "</qresource>\n</RCC>\n";
    return writeFile(folder + u"/builtin_skins.qrc"_s, list) ? 0 : 1;
}
