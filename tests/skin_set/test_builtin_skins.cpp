// The built-in skins as the program gets them: 33 valid blocks, each with a
// length and a look of its own, style sheets Qt takes without complaint,
// and text that stays readable on every skin once the sheet is on the
// widgets.
#include "skin_engine/skin_block.h"
#include "skin_set/builtin_skins.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The expected names in index order. Its size must equal skins::kSkinCount, and each entry also
// names its skin's data row and its failure messages.
const QStringList kNames = {
    u"默认皮肤"_s,   u"QQ2008"_s,   u"QQ2009宽边"_s, u"QQ2009无底"_s, u"非主流"_s,   u"木头框"_s,   u"酷派炫绿"_s,
    u"QQ影音"_s,     u"黑色风格"_s, u"MSN"_s,        u"Aero"_s,       u"华硕风格"_s, u"中国风"_s,   u"Vista草绿"_s,
    u"office2007"_s, u"小型轿车"_s, u"小城墨黑"_s,   u"经典回味"_s,   u"优雅风格"_s, u"灰蓝享受"_s, u"宝石酷蓝"_s,
    u"机械灰白"_s,   u"家园回味"_s, u"四方典蓝"_s,   u"Vista酷黑"_s,  u"另类经典"_s, u"可爱粉白"_s, u"QQ游戏"_s,
    u"皇家晶蓝"_s,   u"简洁褐绿"_s, u"古典希望"_s,   u"可爱经典蓝"_s, u"清爽白蓝"_s,
};

// If skin::readSkinBlock rejects the block, this gives an empty string, and setting an empty
// string clears the application sheet.
QString sheetOf(int index) { return skin::readSkinBlock(skins::内置皮肤(index)).value_or(QString()); }

// What Qt says about style sheets while a test looks.
class SheetComplaints {
public:
    SheetComplaints()
    {
        // s_heard is static and shared, so messages from earlier instances are dropped first. The
        // handler being replaced is kept so the destructor can put it back.
        s_heard.clear();
        m_previous = qInstallMessageHandler(&SheetComplaints::hear);
    }
    ~SheetComplaints() { qInstallMessageHandler(m_previous); }
    QStringList heard() const { return s_heard; }

private:
    // Keeps only messages that mention "style" or "parse", in any case and of any type. No message
    // is passed on to the previous handler, so nothing is printed while an instance lives.
    static void hear(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (message.contains(u"style"_s, Qt::CaseInsensitive) || message.contains(u"parse"_s, Qt::CaseInsensitive))
            s_heard << message;
    }
    // Static because a Qt message handler is a plain function pointer with no object to reach.
    static inline QStringList s_heard;
    QtMessageHandler m_previous = nullptr;
};

// A small window with every kind of control the program's windows show,
// the labels coloured through their palettes as the main window's design
// colours them.
struct Form {
    // Declared first, so it exists before the widgets below. They are made without a parent and
    // become the window's children when the constructor's layouts take them, so deleting the
    // window deletes them all.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel *status = new QLabel(u"请输入需要阅读的文字"_s);
    QLabel *label = new QLabel(u"朗读速度："_s);
    QPushButton *button = new QPushButton(u"开 始 阅 读"_s);
    QPushButton *disabledButton = new QPushButton(u"停 止 阅 读"_s);
    QPlainTextEdit *edit = new QPlainTextEdit(u"糯鸥语音朗读助手\n"_s.repeated(20));
    QComboBox *combo = new QComboBox;
    QSlider *slider = new QSlider(Qt::Horizontal);
    QGroupBox *group = new QGroupBox(u"附加功能"_s);
    QCheckBox *check = new QCheckBox(u"静音"_s);
    QCheckBox *disabledCheck = new QCheckBox(u"淡入"_s);

    Form()
    {
        // The object name lets a sheet's ID selector reach this label apart from the plain label.
        status->setObjectName(u"标签1"_s);
        setTextColour(status, QColor(0, 0, 255));
        setTextColour(label, QColor(90, 90, 90));
        setTextColour(group, QColor(0, 136, 255));
        disabledButton->setEnabled(false);
        combo->addItems({u"Chinese (Mandarin)"_s, u"English"_s});
        slider->setRange(-10, 10);
        slider->setValue(3);
        check->setChecked(true);
        disabledCheck->setEnabled(false);

        auto *layout = new QVBoxLayout(window.get());
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(button);
        buttons->addWidget(disabledButton);
        auto *inGroup = new QVBoxLayout(group);
        inGroup->addWidget(check);
        inGroup->addWidget(disabledCheck);
        for (QWidget *widget : std::initializer_list<QWidget *>{status, label, edit, combo, slider})
            layout->addWidget(widget);
        layout->addLayout(buttons);
        layout->addWidget(group);
        // Every picture then has the same size, so everySkinLooksItsOwn compares images pixel for
        // pixel.
        window->setFixedSize(320, 380);
        window->show();
    }

    // Changes only WindowText in a copy of the widget's palette, so every other role keeps what
    // the style gives it.
    static void setTextColour(QWidget *widget, const QColor &colour)
    {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, colour);
        widget->setPalette(palette);
    }

    // Tests that only need the form painted under the current sheet call this and drop the image.
    QImage picture() const { return window->grab().toImage(); }
};

double luminance(const QColor &c)
{
    // Linearises each sRGB channel from 0..1 and weights the three, so white gives 1 and black
    // gives 0.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a), y = luminance(b);
    // The lighter luminance over the darker, each plus 0.05. Argument order does not matter, and
    // the result runs from 1 (the same colour) to 21 (black on white: 1.05 / 0.05).
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The colours a brush paints: its one colour, or every stop of its gradient.
QList<QColor> coloursOf(const QBrush &brush)
{
    // Text must contrast with every stop of a gradient, so each stop's colour is listed. A
    // gradient with no stops gives an empty list, and nothing is then checked against it.
    if (!brush.gradient())
        return {brush.color()};
    QList<QColor> colours;
    for (const auto &stop : brush.gradient()->stops())
        colours << stop.second;
    return colours;
}

} // namespace

class TestBuiltinSkins : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row, so each starts with no application sheet.
    // The first picture in everySkinLooksItsOwn relies on this to show the plain look.
    void cleanup() { qApp->setStyleSheet(QString()); }

    void namesInOrder();
    void outsideTheRangeIsEmpty_data();
    void outsideTheRangeIsEmpty();
    void everyBlockIsValidAndItsOwn();
    void theSameBytesOnEveryCall();

    void complaintsAreHeard();
    void qtTakesEverySheet_data();
    void qtTakesEverySheet();
    void textIsReadable_data();
    void textIsReadable();
    void everySkinLooksItsOwn();
};

void TestBuiltinSkins::namesInOrder()
{
    QCOMPARE(skins::kSkinCount, kNames.size());
    QStringList names;
    for (int index = 0; index < skins::kSkinCount; ++index)
        names << skins::皮肤名称(index);
    QCOMPARE(names, kNames);
}

void TestBuiltinSkins::outsideTheRangeIsEmpty_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    QTest::newRow("count") << skins::kSkinCount;
    // The extremes of int, as well as the two indices just outside the range, must give empty
    // results.
    QTest::newRow("lowest") << std::numeric_limits<int>::min();
    QTest::newRow("highest") << std::numeric_limits<int>::max();
}

void TestBuiltinSkins::outsideTheRangeIsEmpty()
{
    QFETCH(int, index);
    QVERIFY(skins::内置皮肤(index).isEmpty());
    QVERIFY(skins::皮肤名称(index).isEmpty());
}

void TestBuiltinSkins::everyBlockIsValidAndItsOwn()
{
    // Each map holds the first skin index seen for a block length or a decoded sheet. Finding a
    // second skin with either one fails the test.
    QHash<qsizetype, int> byLength;
    QHash<QString, int> bySheet;
    for (int index = 0; index < skins::kSkinCount; ++index) {
        const QByteArray block = skins::内置皮肤(index);
        const std::optional<QString> sheet = skin::readSkinBlock(block);
        QVERIFY2(sheet && !sheet->trimmed().isEmpty(), qPrintable(kNames[index]));
        // The message is built on every pass. When there is no clash, value() gives 0 and the
        // unused text names the first skin.
        QVERIFY2(
            !byLength.contains(block.size()),
            qPrintable(u"%1 and %2 are both %3 bytes long"_s.arg(kNames[byLength.value(block.size())], kNames[index])
                           .arg(block.size())));
        QVERIFY2(!bySheet.contains(*sheet), qPrintable(kNames[index]));
        byLength.insert(block.size(), index);
        bySheet.insert(*sheet, index);
    }
}

// The program finds the skin in use by comparing its bytes with each block.
void TestBuiltinSkins::theSameBytesOnEveryCall()
{
    // The first, a middle and the last index: two calls must give equal bytes, not merely equal
    // sheets.
    for (int index : {0, 16, 32})
        QCOMPARE(skins::内置皮肤(index), skins::内置皮肤(index));
}

// The check below is worth something only if a broken sheet is heard.
void TestBuiltinSkins::complaintsAreHeard()
{
    const SheetComplaints complaints;
    // The rule lacks its closing brace, so Qt has something to complain about once the form is
    // built and painted under it.
    qApp->setStyleSheet(u"QPushButton { color: #102030; "_s);
    const Form form;
    form.picture();
    QVERIFY(!complaints.heard().isEmpty());
}

void TestBuiltinSkins::qtTakesEverySheet_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < skins::kSkinCount; ++index)
        QTest::newRow(qPrintable(kNames[index])) << index;
}

void TestBuiltinSkins::qtTakesEverySheet()
{
    QFETCH(int, index);
    const SheetComplaints complaints;
    // Any style or parse message heard while this sheet styles and paints the form fails the row,
    // and the messages heard are shown.
    qApp->setStyleSheet(sheetOf(index));
    const Form form;
    form.picture();
    QVERIFY2(complaints.heard().isEmpty(), qPrintable(complaints.heard().join(u'\n')));
}

// The same rows as qtTakesEverySheet, one per skin, named after it.
void TestBuiltinSkins::textIsReadable_data() { qtTakesEverySheet_data(); }

// The sheet, not the designed palettes, decides the colours: on a dark skin
// the designed black and grey would vanish.
void TestBuiltinSkins::textIsReadable()
{
    QFETCH(int, index);
    qApp->setStyleSheet(sheetOf(index));
    const Form form;
    form.picture();

    // The status line, the label, the group title and the check box are drawn on the window, so
    // their text is tested against every colour of its Window brush.
    const QList<QColor> window = coloursOf(form.window->palette().brush(QPalette::Window));
    struct Pair {
        const char *what;
        QColor text;
        QList<QColor> backgrounds;
    };
    const QList<Pair> pairs = {
        {"status line", form.status->palette().color(QPalette::WindowText), window},
        {"label", form.label->palette().color(QPalette::WindowText), window},
        {"group box title", form.group->palette().color(QPalette::WindowText), window},
        {"check box", form.check->palette().color(QPalette::WindowText), window},
        {"button", form.button->palette().color(QPalette::ButtonText),
         coloursOf(form.button->palette().brush(QPalette::Button))},
        {"edit box", form.edit->palette().color(QPalette::Text), coloursOf(form.edit->palette().brush(QPalette::Base))},
        {"selection", form.edit->palette().color(QPalette::HighlightedText),
         coloursOf(form.edit->palette().brush(QPalette::Highlight))},
        {"combo box", form.combo->palette().color(QPalette::Text),
         coloursOf(form.combo->palette().brush(QPalette::Base))},
    };
    for (const Pair &pair : pairs) {
        for (const QColor &background : pair.backgrounds) {
            const double ratio = contrast(pair.text, background);
            // For example, the label's designed #5a5a5a on white is 1.05 / 0.152 ≈ 6.9:1 and
            // passes. On #323232 it is 0.152 / 0.082 ≈ 1.9:1 and fails.
            QVERIFY2(
                ratio >= 4.5,
                qPrintable(u"%1: %2 on %3 is %4:1"_s.arg(QLatin1String(pair.what), pair.text.name(), background.name())
                               .arg(ratio, 0, 'f', 2)));
        }
    }
    // The status line has the skin's accent, not the label's colour.
    QVERIFY(form.status->palette().color(QPalette::WindowText) != form.label->palette().color(QPalette::WindowText));
}

void TestBuiltinSkins::everySkinLooksItsOwn()
{
    QList<QImage> pictures;
    // Picture 0 is the form under the empty sheet that cleanup leaves.
    pictures << Form().picture();
    for (int index = 0; index < skins::kSkinCount; ++index) {
        qApp->setStyleSheet(sheetOf(index));
        pictures << Form().picture();
    }
    // Picture n shows skin n - 1, because the plain look comes first.
    const auto nameOf = [](int picture) { return picture == 0 ? u"the plain look"_s : kNames[picture - 1]; };
    // Every pair of the 34 pictures is compared, which is 561 comparisons.
    for (int a = 0; a < pictures.size(); ++a)
        for (int b = a + 1; b < pictures.size(); ++b)
            QVERIFY2(pictures[a] != pictures[b], qPrintable(nameOf(a) + u" looks like "_s + nameOf(b)));
}

QTEST_MAIN(TestBuiltinSkins)
#include "test_builtin_skins.moc"
