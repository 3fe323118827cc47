/*
 * Tests a skin block format and the AttachSkin function of a shared library. readsBlock feeds
 * skin::readSkinBlock blocks made by skin::makeSkinBlock or by hand (a 4-byte magic, a
 * little-endian 16-bit version and 32-bit length, then a UTF-8 style sheet), and expects every
 * valid block to round-trip to the same bytes. The attach tests load the real library through
 * QLibrary and call AttachSkin directly, checking its answer codes, the application style sheet
 * afterwards, and the pixels of shown buttons. main calls AttachSkin once before any QApplication
 * exists and passes that answer into the test object, and init resolves the function and clears
 * the style sheet before each test.
 */
#include "skin_engine/skin_block.h"

#include <QApplication>
#include <QLibrary>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

#include <limits>
#include <memory>
#include <optional>
#include <thread>

using AttachSkinFunction = int (*)(const void *, int, const char *, int, int, int);

namespace {

// The answers AttachSkin documents.
constexpr int kAttached = 0;
// The error answers the tests expect: without an application, called from another thread, bad
// arguments, and a block that does not read.
constexpr int kNoApplication = 1;
constexpr int kWrongThread = 2;
constexpr int kBadArguments = 3;
constexpr int kInvalidBlock = 4;

// The same colour as in redButtons(), so a grabbed pixel can be compared exactly.
const QColor kRed(200, 0, 0);
QString redButtons() { return QStringLiteral("QPushButton { background: rgb(200,0,0); border: none; }"); }
QString blueLabels() { return QStringLiteral("QLabel { color: blue; }"); }

// A block written field by field, so that each field can be wrong on its own.
QByteArray handMadeBlock(QByteArray magic, quint16 version, quint32 declaredLength, const QByteArray &sheet)
{
    // Six bytes: the 16-bit version, then the 32-bit length, each little-endian.
    char numbers[6];
    qToLittleEndian<quint16>(version, numbers);
    qToLittleEndian<quint32>(declaredLength, numbers + 2);
    // The magic is taken as it is, so the rows can give it wrong case or order; the rows here all
    // pass four bytes.
    return magic + QByteArray(numbers, sizeof numbers) + sheet;
}

// A well-formed header for the sheet: the right magic, version 1, and the sheet's exact length.
QByteArray handMadeBlock(const QByteArray &sheet) { return handMadeBlock(".SHE", 1, quint32(sheet.size()), sheet); }

AttachSkinFunction loadEngine()
{
    // The real library as the program finds it: by its full name in the
    // program directory.
    static QLibrary library(QString::fromUtf8(SKIN_ENGINE_LIBRARY));
    // Null when the library fails to load or lacks the symbol; init then fails with the library's
    // path.
    return reinterpret_cast<AttachSkinFunction>(library.resolve("AttachSkin"));
}

// Samples the centre pixel of a grab, which lies inside the button's background fill.
QColor middleOf(QWidget &widget) { return widget.grab().toImage().pixelColor(widget.width() / 2, widget.height() / 2); }

std::unique_ptr<QPushButton> shownButton()
{
    auto button = std::make_unique<QPushButton>(QStringLiteral("朗读"));
    // A fixed size, so the centre sample falls on the background.
    button->resize(120, 40);
    button->show();
    return button;
}

} // namespace

class TestSkinEngine final : public QObject {
    Q_OBJECT
public:
    explicit TestSkinEngine(int answerWithoutApplication)
        : m_answerWithoutApplication(answerWithoutApplication)
    {}

private slots:
    void init();

    void readsBlock_data();
    void readsBlock();

    void exportsAttachSkinOnly();
    void attach_data();
    void attach();
    void skinReachesOpenAndLaterWindows();
    void doesNothingWithoutApplication();
    void doesNothingOutsideApplicationThread();

private:
    // Filled by main before the QApplication exists, since the test object itself is only made
    // afterwards.
    int m_answerWithoutApplication;
    AttachSkinFunction m_attach = nullptr;
};

void TestSkinEngine::init()
{
    m_attach = loadEngine();
    QVERIFY2(m_attach, SKIN_ENGINE_LIBRARY);
    // Each test starts with no sheet, so nothing one attach leaves behind carries into the next
    // test.
    qApp->setStyleSheet(QString());
}

void TestSkinEngine::readsBlock_data()
{
    QTest::addColumn<QByteArray>("block");
    // An empty optional means the block must be rejected.
    QTest::addColumn<std::optional<QString>>("sheet");

    const QString chinese = QStringLiteral("QLabel { font-family: \"文泉驿\"; } /* 晴空皮肤 */");
    QTest::newRow("round trip, Chinese") << skin::makeSkinBlock(chinese) << std::optional(chinese);
    QTest::newRow("made by hand") << handMadeBlock("a{}") << std::optional(QStringLiteral("a{}"));
    QTest::newRow("empty sheet") << handMadeBlock(QByteArray()) << std::optional(QString());
    // Byte order marks are kept as U+FEFF characters, not stripped.
    QTest::newRow("byte order mark is text") << handMadeBlock("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                              "a{}")
                                             << std::optional(QStringLiteral("\uFEFF\uFEFFa{}"));
    QTest::newRow("last character above the BMP")
        << handMadeBlock("\xF0\x9F\x90\xA6") << std::optional(QStringLiteral("\U0001F426"));

    const std::optional<QString> none;
    QTest::newRow("nothing") << QByteArray() << none;
    // The empty-sheet block is exactly its 10-byte header, so one byte off leaves the header
    // incomplete.
    QTest::newRow("header cut short") << handMadeBlock(QByteArray()).chopped(1) << none;
    QTest::newRow("wrong magic") << handMadeBlock(".SHF", 1, 3, "a{}") << none;
    QTest::newRow("magic in lower case") << handMadeBlock(".she", 1, 3, "a{}") << none;
    QTest::newRow("version 0") << handMadeBlock(".SHE", 0, 3, "a{}") << none;
    QTest::newRow("version 2") << handMadeBlock(".SHE", 2, 3, "a{}") << none;
    // 0x100 is written as bytes 00 01; a reader that used big-endian order would see 1, so this
    // row must be rejected.
    QTest::newRow("version in the wrong byte order") << handMadeBlock(".SHE", 0x100, 3, "a{}") << none;
    QTest::newRow("declared length shorter") << handMadeBlock(".SHE", 1, 2, "a{}") << none;
    QTest::newRow("declared length longer") << handMadeBlock(".SHE", 1, 4, "a{}") << none;
    QTest::newRow("declared length largest") << handMadeBlock(".SHE", 1, 0xFFFFFFFF, "a{}") << none;
    // Even well-formed UTF-8 is rejected when it holds a zero byte; the rows below cover malformed
    // UTF-8.
    QTest::newRow("zero byte") << handMadeBlock(QByteArray("a{\0}", 4)) << none;
    QTest::newRow("stray continuation byte") << handMadeBlock("a\x80{}") << none;
    QTest::newRow("sequence cut at the end") << handMadeBlock("a{}\xE6\x99") << none;
    QTest::newRow("overlong slash") << handMadeBlock("\xC0\xAF") << none;
    QTest::newRow("surrogate") << handMadeBlock("\xED\xA0\x80") << none;
    QTest::newRow("beyond U+10FFFF") << handMadeBlock("\xF4\x90\x80\x80") << none;
}

void TestSkinEngine::readsBlock()
{
    QFETCH(QByteArray, block);
    QFETCH(std::optional<QString>, sheet);

    const std::optional<QString> read = skin::readSkinBlock(block);
    QCOMPARE(read.has_value(), sheet.has_value());
    if (read)
        QCOMPARE(*read, *sheet);
    // A valid block has exactly one spelling: writing what was read gives
    // the same bytes back.
    if (read)
        QCOMPARE(skin::makeSkinBlock(*read), block);
}

void TestSkinEngine::exportsAttachSkinOnly()
{
    QLibrary library(QString::fromUtf8(SKIN_ENGINE_LIBRARY));
    QVERIFY(library.resolve("AttachSkin"));
    // The block reader is linked in, but stays inside the library.
    QVERIFY(!library.resolve("_ZN4skin13readSkinBlockE14QByteArrayView"));
    QVERIFY(!library.resolve("_ZN4skin13makeSkinBlockE11QStringView"));
}

void TestSkinEngine::attach_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // When true, a null pointer is passed instead of the bytes.
    QTest::addColumn<bool>("null");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("sheetAfter");

    const QByteArray valid = skin::makeSkinBlock(redButtons());
    const QByteArray noText;
    QTest::newRow("valid block") << valid << false << int(valid.size()) << noText << kAttached << redButtons();
    QTest::newRow("valid block with a text")
        << valid << false << int(valid.size()) << QByteArray("晴空") << kAttached << redButtons();
    QTest::newRow("valid block with an empty text")
        << valid << false << int(valid.size()) << QByteArray("") << kAttached << redButtons();
    const QByteArray empty = skin::makeSkinBlock(u"");
    QTest::newRow("empty sheet") << empty << false << int(empty.size()) << noText << kAttached << QString();
    // A null block of length 0 is a valid call that removes the skin, leaving an empty sheet.
    QTest::newRow("no block") << QByteArray() << true << 0 << noText << kAttached << QString();

    // The failing rows expect blueLabels afterwards, the sheet attach() sets before the call, so a
    // failure leaves the sheet as it was.
    QTest::newRow("null with a length") << QByteArray() << true << 10 << noText << kBadArguments << blueLabels();
    QTest::newRow("negative length") << valid << false << -1 << noText << kBadArguments << blueLabels();
    QTest::newRow("most negative length")
        << valid << false << std::numeric_limits<int>::min() << noText << kBadArguments << blueLabels();
    // A non-null pointer with length 0 counts as an invalid block, not as removing the skin; only
    // null does that.
    QTest::newRow("no bytes") << valid << false << 0 << noText << kInvalidBlock << blueLabels();
    QTest::newRow("length cuts the block")
        << valid << false << int(valid.size() - 1) << noText << kInvalidBlock << blueLabels();
    const QByteArray wrongMagic = handMadeBlock("SHE.", 1, 3, "a{}");
    QTest::newRow("wrong magic") << wrongMagic << false << int(wrongMagic.size()) << noText << kInvalidBlock
                                 << blueLabels();
    const QByteArray zeroByte = handMadeBlock(QByteArray("a{\0}", 4));
    QTest::newRow("zero byte") << zeroByte << false << int(zeroByte.size()) << noText << kInvalidBlock << blueLabels();
    const QByteArray badUtf8 = handMadeBlock("QLabel { color: \xFF; }");
    QTest::newRow("invalid UTF-8") << badUtf8 << false << int(badUtf8.size()) << noText << kInvalidBlock
                                   << blueLabels();
}

void TestSkinEngine::attach()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, null);
    QFETCH(int, length);
    QFETCH(QByteArray, text);
    QFETCH(int, answer);
    QFETCH(QString, sheetAfter);

    qApp->setStyleSheet(blueLabels());
    // A null QByteArray passes no text, while QByteArray("") passes an empty string, so the two
    // rows differ.
    const char *textArgument = text.isNull() ? nullptr : text.constData();
    // The rows vary only the pointer, the length and the text; the last three arguments stay
    // fixed.
    QCOMPARE(m_attach(null ? nullptr : bytes.constData(), length, textArgument, 7, -1, 0), answer);
    QCOMPARE(qApp->styleSheet(), sheetAfter);
}

void TestSkinEngine::skinReachesOpenAndLaterWindows()
{
    const auto open = shownButton();
    QVERIFY(middleOf(*open) != kRed);

    const QByteArray block = skin::makeSkinBlock(redButtons());
    QCOMPARE(m_attach(block.constData(), int(block.size()), nullptr, 0, 0, 0), kAttached);
    // The button already shown repaints with the new sheet without being shown again.
    QCOMPARE(middleOf(*open), kRed);
    const auto later = shownButton();
    QCOMPARE(middleOf(*later), kRed);

    // A null block removes the skin from every widget, including the one shown after it was
    // attached.
    QCOMPARE(m_attach(nullptr, 0, nullptr, 0, 0, 0), kAttached);
    QVERIFY(middleOf(*open) != kRed);
    QVERIFY(middleOf(*later) != kRed);
}

void TestSkinEngine::doesNothingWithoutApplication() { QCOMPARE(m_answerWithoutApplication, kNoApplication); }

void TestSkinEngine::doesNothingOutsideApplicationThread()
{
    qApp->setStyleSheet(blueLabels());
    const QByteArray block = skin::makeSkinBlock(redButtons());
    int answer = -1;
    // Joined before the checks, so the answer is written before it is compared.
    std::thread([&] { answer = m_attach(block.constData(), int(block.size()), nullptr, 0, 0, 0); }).join();
    QCOMPARE(answer, kWrongThread);
    // A call from the wrong thread leaves the sheet as it was.
    QCOMPARE(qApp->styleSheet(), blueLabels());
}

int main(int argc, char *argv[])
{
    // The engine asked before there is an application to give a look to.
    int answerWithoutApplication = -1;
    // If the library cannot be loaded, the answer stays -1, so doesNothingWithoutApplication fails
    // along with init.
    if (const AttachSkinFunction attach = loadEngine()) {
        const QByteArray block = skin::makeSkinBlock(redButtons());
        answerWithoutApplication = attach(block.constData(), int(block.size()), nullptr, 0, 0, 0);
    }

    QApplication application(argc, argv);
    TestSkinEngine test(answerWithoutApplication);
    // Lets QtTest find the source directory for its file paths.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_skin_engine.moc"
