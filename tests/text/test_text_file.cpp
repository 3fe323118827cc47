// Importing a text file: which files are opened at all, where the text ends,
// and which encoding its bytes are read in; and what an export writes.
#include "base/ansi_codec.h"
#include "text/text_file.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace {

// A Big5 detector needs more than a line to be sure; this is about three
// hundred bytes.
const QString kTraditional = QStringLiteral(
    "第一回　宴桃園豪傑三結義　斬黃巾英雄首立功\n"
    "話說天下大勢，分久必合，合久必分。周末七國分爭，并入於秦。及秦滅之後，楚、漢分爭，又并入於漢。"
    "漢朝自高祖斬白蛇而起義，一統天下，後來光武中興，傳至獻帝，遂分為三國。\n"
    "推其致亂之由，殆始於桓、靈二帝。桓帝禁錮善類，崇信宦官。及桓帝崩，靈帝即位，大將軍竇武、太傅陳蕃共相輔佐。\n");

// Long enough for the GBK and UTF-8 "long" rows: three short paragraphs repeated three times,
// against the few characters of the short rows.
const QString kSimplified = QStringLiteral("第一章 夜色渐深，他翻开那本旧书，轻声读了起来。\n"
                                           "春眠不觉晓，处处闻啼鸟。夜来风雨声，花落知多少。\n"
                                           "床前明月光，疑是地上霜。举头望明月，低头思故乡。\n")
                                .repeated(3);

// Encodes with a codec found by name, which Big5 needs because QStringConverter::Encoding has no
// value for it. An unknown name leaves the encoder invalid and an unencodable character sets its
// error; either one ends the whole run, so no row compares against partly written bytes.
QByteArray encoded(const char *encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        qFatal("cannot write the fixture in %s", encoding);
    return bytes;
}

// For Qt's own Unicode encodings, written with a byte order mark first, so every UTF-16 and UTF-32
// row built with it begins with one.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

class TextFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes the bytes under name in the temporary directory and returns the full path. WriteOnly
    // truncates, so writing a name again replaces the earlier bytes, as each imported_text row
    // does with the same name.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Whether the import opens the path. An open that waits for a writer is
    // released after a few seconds, so a fault fails the test instead of
    // hanging it.
    bool opens(const QString &path)
    {
        // The open runs on its own thread so that a call that blocks can be timed out, such as
        // opening a named pipe for reading while nothing writes to it. The lambda takes path by
        // reference, and path stays alive for it because every way out of this function waits for
        // the future first.
        auto open = std::async(std::launch::async, [&] { return text::打开导入文件(path) != nullptr; });
        if (open.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // A reader blocked on a named pipe is released once a writer opens it. O_NONBLOCK
            // keeps this open from waiting, and the call returns -1 when nothing reads the pipe or
            // the path cannot be written.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            open.wait();
            if (writer >= 0)
                ::close(writer);
            qWarning("the open of %s waited for a writer", qPrintable(path));
            // An open that had to be released counts as opened, so a row expecting false fails.
            return true;
        }
        return open.get();
    }

private slots:
    // Builds the fixtures once for every test that follows: a named pipe that only the owner can
    // read and write, symbolic links to it and to a four-byte file, and an empty folder.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(QFile::link(pipe, dir.filePath(QStringLiteral("link-to-pipe"))));
        QVERIFY(QFile::link(write(QStringLiteral("file.txt"), "text"), dir.filePath(QStringLiteral("link-to-file"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    }

    // Every row goes through the window's path (open, read, decode) and
    // through the decoding alone, which must end the text at the same place.
    void imported_text_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");

        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ASCII keeps its CR LF") << QByteArray("Chapter one.\r\nEnd") << "Chapter one.\r\nEnd";

        QTest::newRow("GBK, long") << ansi::encode(kSimplified) << kSimplified;
        QTest::newRow("GBK, traditional characters") << ansi::encode(kTraditional) << kTraditional;
        QTest::newRow("GBK, short") << ansi::encode(u"第一章") << "第一章";
        // The row names say how the bytes look to a detector; the expected text is still the GBK
        // reading each time.
        QTest::newRow("GBK the detector calls UTF-8") << ansi::encode(u"要紧的文本") << "要紧的文本";
        QTest::newRow("GBK that is also valid UTF-8") << ansi::encode(u"为什么") << "为什么";
        QTest::newRow("GBK line that is also valid UTF-8") << ansi::encode(u"夜色\n") << "夜色\n";
        QTest::newRow("GB18030 beyond GBK") << ansi::encode(u"表情😀与㐀字") << "表情😀与㐀字";
        // Bytes with no valid reading are expected as ansi::decode gives them. The row fixes the
        // fallback to the code page without spelling out the characters it yields.
        QTest::newRow("bytes of no encoding read as the code page")
            << QByteArray::fromHex("80ffa1") << ansi::decode(QByteArray::fromHex("80ffa1"));

        QTest::newRow("UTF-8, short") << QByteArray("春眠") << "春眠";
        QTest::newRow("UTF-8, long") << kSimplified.toUtf8() << kSimplified;
        QTest::newRow("UTF-8 the detector calls Greek") << QByteArray("不支持的") << "不支持的";
        QTest::newRow("UTF-8 with its mark") << QByteArray::fromHex("efbbbf") + "春眠"
                                             << "春眠";
        QTest::newRow("UTF-8 mark on nothing") << QByteArray::fromHex("efbbbf") << QString();

        QTest::newRow("Big5") << encoded("Big5", kTraditional) << kTraditional;

        // One string with a line break, CJK characters and ASCII serves all four Unicode rows,
        // each written by the overload that adds a byte order mark.
        const QString lines = QStringLiteral("春眠不觉晓\n处处闻啼鸟 abc");
        QTest::newRow("UTF-16 LE") << encoded(QStringConverter::Utf16LE, lines) << lines;
        QTest::newRow("UTF-16 BE") << encoded(QStringConverter::Utf16BE, lines) << lines;
        QTest::newRow("UTF-32 LE") << encoded(QStringConverter::Utf32LE, lines) << lines;
        QTest::newRow("UTF-32 BE") << encoded(QStringConverter::Utf32BE, lines) << lines;

        // Where the text ends.
        QTest::newRow("a zero byte ends GBK") << QByteArray::fromHex("6162 00 b5da") << "ab";
        QTest::newRow("a zero byte ends UTF-8 with its mark") << QByteArray::fromHex("efbbbf 61 00 62") << "a";
        // In UTF-16 a zero byte inside a unit is part of the character. Only a whole zero unit
        // ends the text, as the next rows show for both byte orders.
        QTest::newRow("zero bytes do not end UTF-16") << QByteArray::fromHex("fffe 6100 6200") << "ab";
        QTest::newRow("a zero unit ends UTF-16 LE") << QByteArray::fromHex("fffe 6100 0000 6200") << "a";
        QTest::newRow("a zero unit ends UTF-16 BE") << QByteArray::fromHex("feff 0061 0000 0062") << "a";
        QTest::newRow("zero bytes of two units do not end UTF-16")
            << QByteArray::fromHex("fffe 4100 0042") << QStringLiteral("A\u4200");
        QTest::newRow("a zero unit ends UTF-32") << QByteArray::fromHex("fffe0000 61000000 00000000 62000000") << "a";
        QTest::newRow("zero bytes do not end UTF-32") << QByteArray::fromHex("0000feff 00000061 00000062") << "ab";
        // A partial unit at the end is dropped, not shown as U+FFFD; the UTF-32 row after this one
        // does the same.
        QTest::newRow("UTF-16 drops an odd last byte") << QByteArray::fromHex("fffe 6100 62") << "a";
        QTest::newRow("UTF-32 drops a unit cut short") << QByteArray::fromHex("fffe0000 61000000 6200") << "a";

        // UTF-32 units that are no character read as U+FFFD. Qt's decoder
        // made 0x04A10000 a zero and a low surrogate, and kept surrogates.
        QTest::newRow("a UTF-32 unit beyond U+10FFFF")
            << QByteArray::fromHex("fffe0000 61000000 0000a104 62000000") << QStringLiteral("a\uFFFDb");
        QTest::newRow("UTF-32 surrogates")
            << QByteArray::fromHex("0000feff 0000d800 0000dc00") << QStringLiteral("\uFFFD\uFFFD");
    }
    // The direct decode comes first, so a decoding fault is reported apart from a fault in opening
    // or reading. The file name is not ASCII, so the open also has to take a Chinese path.
    void imported_text()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);

        QCOMPARE(text::导入文件文本(bytes), shown);

        const auto file = text::打开导入文件(write(QStringLiteral("书.txt"), bytes));
        QVERIFY(file);
        const auto read = text::读到零字节为止(*file);
        QVERIFY(read);
        QCOMPARE(text::导入文件文本(*read), shown);
    }

    // The handle stays open until the next import and may be read again.
    void reading_again_starts_from_the_top()
    {
        // Opened through the symbolic link, yet the handle must be seekable rather than
        // sequential, so that it can be rewound.
        const auto file = text::打开导入文件(dir.filePath(QStringLiteral("link-to-file")));
        QVERIFY(file && file->isReadable() && !file->isSequential());
        QCOMPARE(text::读到零字节为止(*file), QByteArray("text"));
        // The same four bytes twice: the second read starts from the beginning, not at the end
        // where the first read stopped.
        QCOMPARE(text::读到零字节为止(*file), QByteArray("text"));
    }

    void only_regular_files_are_opened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opened");
        QTest::newRow("a file") << "file.txt" << true;
        QTest::newRow("a link to a file") << "link-to-file" << true;
        QTest::newRow("a named pipe") << "pipe" << false;
        QTest::newRow("a link to a named pipe") << "link-to-pipe" << false;
        QTest::newRow("a folder") << "folder" << false;
        // Already absolute, so absoluteFilePath leaves it as it is; every other name is joined to
        // the temporary directory.
        QTest::newRow("a device") << "/dev/null" << false;
        QTest::newRow("missing") << "missing.txt" << false;
    }
    void only_regular_files_are_opened()
    {
        QFETCH(QString, name);
        QFETCH(bool, opened);
        QCOMPARE(opens(QDir(dir.path()).absoluteFilePath(name)), opened);
    }

    // The fixed header and footer end their lines in CR LF, so the content
    // between them does as well, whatever line breaks it came with.
    void an_export_ends_every_line_in_cr_lf_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("written"); // between the header and the footer
        QTest::newRow("nothing") << QString() << QString();
        QTest::newRow("one line") << "第一行 abc"
                                  << "第一行 abc";
        QTest::newRow("LF") << "第一行\n第二行"
                            << "第一行\r\n第二行";
        QTest::newRow("CR LF stays") << "第一行\r\n第二行"
                                     << "第一行\r\n第二行";
        QTest::newRow("lone CR") << "第一行\r第二行"
                                 << "第一行\r\n第二行";
        QTest::newRow("mixed") << "a\r\nb\nc\rd"
                               << "a\r\nb\r\nc\r\nd";
        QTest::newRow("empty lines") << "\n\n甲\n\n"
                                     << "\r\n\r\n甲\r\n\r\n";
        // An LF followed by a CR is two breaks, not one reversed pair, while a CR followed by an
        // LF stays one break.
        QTest::newRow("LF CR is two breaks") << "甲\n\r乙"
                                             << "甲\r\n\r\n乙";
        // The first CR stands alone and becomes a break of its own; the CR LF after it is the
        // second break.
        QTest::newRow("CR CR LF") << "甲\r\r\n乙"
                                  << "甲\r\n\r\n乙";
        QTest::newRow("breaks at both ends") << "\r\n甲\n"
                                             << "\r\n甲\r\n";
        QTest::newRow("blanks and tabs kept") << " \t甲 \n\t乙 "
                                              << " \t甲 \r\n\t乙 ";
    }
    void an_export_ends_every_line_in_cr_lf()
    {
        QFETCH(QString, content);
        QFETCH(QString, written);
        const QByteArray header = ansi::encode(u"谢谢您使用 Ar-vex朗读助手 V1.2！\r\n\r\n");
        // Exporting nothing gives the header followed by the footer alone, so everything after the
        // header is the footer. The expected bytes below are built from it without spelling the
        // footer out.
        const QByteArray frame = text::导出文本字节(QString());
        QVERIFY(frame.startsWith(header));
        const QByteArray bytes = text::导出文本字节(content);
        QCOMPARE(bytes, header + ansi::encode(written) + frame.mid(header.size()));
        // One line ending throughout: no LF without its CR, no CR without its LF.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            // Scans every byte of the output, header and footer included, so a bare LF or CR
            // anywhere is reported with its position.
            if (bytes[i] == '\n')
                QVERIFY2(i > 0 && bytes[i - 1] == '\r', qPrintable(QStringLiteral("LF at %1").arg(i)));
            if (bytes[i] == '\r')
                QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n', qPrintable(QStringLiteral("CR at %1").arg(i)));
        }
    }
};

QTEST_GUILESS_MAIN(TextFileTest)
#include "test_text_file.moc"
