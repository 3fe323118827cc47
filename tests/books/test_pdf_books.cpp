// PDF books. The line joining and the running headers and page numbers left
// out, on pages laid out by hand; then PDFs made here with Qt's PDF writer,
// read through Poppler: a two-chapter Chinese book, a scan, locked and
// damaged files, the limits, progress and cancel; and one written by hand
// for its outline.
#include "books/pdf/pdf_book.h"
#include "books/pdf_layout.h"
#include "pdf_fixtures.h"
#include "support/file_bytes.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>

namespace {

using Pages = std::vector<books::PdfPage>;

constexpr double kLeft = 72;
constexpr double kRight = 432;

// A body line in row `row` of the page, from `left` to `right`.
books::PdfLine body(const char *text, int row, double left = kLeft, double right = kRight, double height = 12)
{
    return {QString::fromUtf8(text), QRectF(left, 100 + 18 * row, right - left, height)};
}

books::PdfLine header(const char *text) { return {QString::fromUtf8(text), QRectF(250, 30, 90, 12)}; }
books::PdfLine footer(const char *text) { return {QString::fromUtf8(text), QRectF(280, 800, 30, 12)}; }

books::PdfPage page(std::vector<books::PdfLine> lines) { return {QSizeF(595, 842), std::move(lines)}; }

const QString chapter1 = QStringLiteral("春江潮水连海平，海上明月共潮生。滟滟随波千万里，何处春江无月明！"
                                        "江流宛转绕芳甸，月照花林皆似霰；空里流霜不觉飞，汀上白沙看不见。");
const QString chapter1b = QStringLiteral("江天一色无纤尘，皎皎空中孤月轮。江畔何人初见月？江月何年初照人？"
                                         "人生代代无穷已，江月年年望相似。不知江月待何人，但见长江送流水。");
const QString chapter2 = QStringLiteral("白云一片去悠悠，青枫浦上不胜愁。谁家今夜扁舟子？何处相思明月楼？"
                                        "可怜楼上月徘徊，应照离人妆镜台。昨夜闲潭梦落花，可怜春半不还家。"
                                        "此时相望不相闻，愿逐月华流照君。鸿雁长飞光不度，鱼龙潜跃水成文。");

std::vector<fixtures::PdfBlock> twoChapters()
{
    return {{QStringLiteral("第一章 江畔"), true},
            {chapter1},
            {chapter1b},
            {QStringLiteral("第二章 月下"), true},
            {chapter2}};
}

QString twoChaptersText()
{
    return QStringLiteral("第一章 江畔\n") + chapter1 + u'\n' + chapter1b + QStringLiteral("\n第二章 月下\n")
        + chapter2;
}

// Five lines a page on three pages: paragraphs run over page breaks.
QByteArray twoChapterPdf()
{
    return fixtures::pdfBook(twoChapters(), {QStringLiteral("春江花月夜"), QStringLiteral("春江花月夜"), 5});
}

// A PDF written out by hand, as Qt's writer makes no outline: two pages of
// Helvetica lines, an outline of two chapters (by their tops) and a section
// under the first (a whole page), a title in the document's info.
QByteArray outlinedPdf()
{
    const auto content = [](std::vector<std::pair<int, QByteArray>> lines) {
        QByteArray stream;
        for (const auto &[y, text] : lines)
            stream += "BT /F1 12 Tf 72 " + QByteArray::number(y) + " Td (" + text + ") Tj ET\n";
        return "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "endstream";
    };
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
                            "/Resources << /Font << /F1 3 0 R >> >> /Contents %1 0 R >>";
    const std::vector<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
        "<< /Type /Pages /Kids [5 0 R 7 0 R] /Count 2 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Type /Outlines /First 9 0 R /Last 11 0 R /Count 3 >>",
        QByteArray(page).replace("%1", "6"),
        content({{760, "Chapter One"}, {740, "It was the best of times."}}),
        QByteArray(page).replace("%1", "8"),
        content({{760, "It was the worst of times."}, {500, "Chapter Two"}, {480, "The second chapter."}}),
        "<< /Title (Chapter One) /Parent 4 0 R /Next 11 0 R /First 10 0 R /Last 10 0 R /Count 1 "
        "/Dest [5 0 R /XYZ 0 780 0] >>",
        "<< /Title (Section) /Parent 9 0 R /Dest [7 0 R /Fit] >>",
        "<< /Title (Chapter Two) /Parent 4 0 R /Prev 9 0 R /Dest [7 0 R /XYZ 0 515 0] >>",
        "<< /Title (Outlined) >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray xref = "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t i = 0; i < objects.size(); ++i) {
        xref += QByteArray::number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype start = pdf.size();
    return pdf + xref + "trailer\n<< /Size " + QByteArray::number(objects.size() + 1)
        + " /Root 1 0 R /Info 12 0 R >>\nstartxref\n" + QByteArray::number(start) + "\n%%EOF\n";
}

} // namespace

Q_DECLARE_METATYPE(Pages)
Q_DECLARE_METATYPE(books::Limits)
Q_DECLARE_METATYPE(books::Outcome)

class PdfBooksTest : public QObject {
    Q_OBJECT

private slots:
    void joined_data()
    {
        QTest::addColumn<Pages>("pages");
        QTest::addColumn<QString>("text");

        QTest::newRow("a Chinese paragraph wrapped over lines")
            << Pages{page({body("春江潮水连海平，海上明月", 0, 96), body("共潮生。滟滟随波千万里", 1),
                           body("何处春江无月明。", 2, kLeft, 200)})}
            << QStringLiteral("春江潮水连海平，海上明月共潮生。滟滟随波千万里何处春江无月明。");
        QTest::newRow("Kangxi radicals read as the characters they look like")
            << Pages{page({body("\u2F00\u2F54\u2F49，\u2E9F\u2EDC\u2EE5。", 0)})} << QStringLiteral("一水月，母飞鱼。");
        QTest::newRow("a sentence's end ends the paragraph")
            << Pages{page({body("第一段到这里结束了。", 0), body("第二段", 1, kLeft, 200)})}
            << QStringLiteral("第一段到这里结束了。\n第二段");
        QTest::newRow("an indented line starts a paragraph")
            << Pages{page({body("没有句号的一行", 0), body("新的一段", 1, 96, 200)})}
            << QStringLiteral("没有句号的一行\n新的一段");
        QTest::newRow("a short line stands alone")
            << Pages{page({body("第一章 江畔", 0, kLeft, 150), body("正文从这里开始", 1, kLeft, 200)})}
            << QStringLiteral("第一章 江畔\n正文从这里开始");
        QTest::newRow("a line in another size stands alone")
            << Pages{page({body("大字标题", 0, kLeft, kRight, 20), body("正文", 1, kLeft, 200)})}
            << QStringLiteral("大字标题\n正文");
        QTest::newRow("a gap ends the paragraph")
            << Pages{page({body("一行到了右边", 0), body("空了两行之后", 3, kLeft, 200)})}
            << QStringLiteral("一行到了右边\n空了两行之后");
        QTest::newRow("Latin words join with a blank, a hyphenated word is made whole")
            << Pages{page({body("The river runs to the", 0, 96), body("sea, and the moon is shin-", 1),
                           body("ing on the water.", 2, kLeft, 200)})}
            << QStringLiteral("The river runs to the sea, and the moon is shining on the water.");
        QTest::newRow("a paragraph goes on over the page")
            << Pages{page({body("跨页的段落在这一页", 0, 96)}), page({body("的下一页结束。", 0, kLeft, 200)})}
            << QStringLiteral("跨页的段落在这一页的下一页结束。");
        QTest::newRow("running header and page numbers left out")
            << Pages{page({header("春江花月夜"), body("第一页。", 0), footer("- 1 -")}),
                     page({header("春江花月夜"), body("第二页。", 0), footer("第 2 页")}),
                     page({header("春江花月夜"), body("第三页。", 0), footer("3")})}
            << QStringLiteral("第一页。\n第二页。\n第三页。");
        QTest::newRow("a header with its page's number left out")
            << Pages{page({header("春江花月夜 1"), body("甲。", 0)}), page({header("春江花月夜 2"), body("乙。", 0)})}
            << QStringLiteral("甲。\n乙。");
        QTest::newRow("a line at the top of too few pages is kept")
            << Pages{page({header("序言"), body("甲。", 0)}), page({body("乙。", 0)}), page({body("丙。", 0)})}
            << QStringLiteral("序言\n甲。\n乙。\n丙。");
        QTest::newRow("numbers in the body are kept") << Pages{page({body("2024", 0, kLeft, 100), body("甲。", 1)}),
                                                               page({body("2024", 0, kLeft, 100), body("乙。", 1)})}
                                                      << QStringLiteral("2024\n甲。\n2024\n乙。");
        QTest::newRow("a page of one line is not its own header")
            << Pages{page({header("标题")})} << QStringLiteral("标题");
        QTest::newRow("blank lines and pages are left out")
            << Pages{page({body("  ", 0), body("甲。", 1)}), page({}), page({body("乙。", 0)})}
            << QStringLiteral("甲。\n乙。");
    }

    void joined()
    {
        QFETCH(Pages, pages);
        QFETCH(QString, text);
        QCOMPARE(books::joinPdfPages(pages).text, text);
    }

    // The outline's places: a page's start, a heading by its top, a page
    // with no text of its own.
    void positions()
    {
        const Pages pages{page({body("第一页。", 0)}), page({body("第二页。", 0), body("第二章", 10, kLeft, 150)}),
                          page({}), page({body("末页。", 0)})};
        const books::PdfText joined = books::joinPdfPages(pages);
        QCOMPARE(joined.text, QStringLiteral("第一页。\n第二页。\n第二章\n末页。"));
        QCOMPARE(books::pdfPosition(joined, 1, -1), joined.text.indexOf(QStringLiteral("第二页")));
        QCOMPARE(books::pdfPosition(joined, 1, 280.0 / 842), joined.text.indexOf(QStringLiteral("第二章")));
        QCOMPARE(books::pdfPosition(joined, 2, -1), joined.text.indexOf(QStringLiteral("末页")));
        QCOMPARE(books::pdfPosition(joined, 9, -1), joined.text.size());
    }

    // A printed book: the header and the page numbers gone, paragraphs whole
    // over line and page breaks, headings on lines of their own.
    void reads_a_printed_book()
    {
        const books::ImportResult result = books::importAnyBook(twoChapterPdf());
        QCOMPARE(result.error, QString());
        QCOMPARE(result.outcome, books::Outcome::Imported);
        QCOMPARE(result.format, QStringLiteral("PDF"));
        QCOMPARE(result.book.format, QStringLiteral("PDF"));
        QCOMPARE(result.book.title, QStringLiteral("春江花月夜"));
        // Line by line: a difference shows where it is.
        QCOMPARE(result.book.text.split(u'\n'), twoChaptersText().split(u'\n'));
        // Qt's PDF writer makes no outline, so there are no contents: the
        // chapter list finds the headings in the text.
        QCOMPARE(result.book.contents.size(), size_t(0));
    }

    // The outline is the contents, each entry at the line its destination
    // names, or at its page's start.
    void outline_as_contents()
    {
        const books::ImportResult result = books::importAnyBook(outlinedPdf());
        QCOMPARE(result.error, QString());
        QCOMPARE(result.book.title, QStringLiteral("Outlined"));
        const QString text = result.book.text;
        QCOMPARE(text,
                 QStringLiteral("Chapter One\nIt was the best of times.\nIt was the worst of times.\n"
                                "Chapter Two\nThe second chapter."));
        const std::vector<text::Chapter> expected{
            {0, QStringLiteral("Chapter One")},
            {text.indexOf(QStringLiteral("It was the worst")), QStringLiteral("Section")},
            {text.indexOf(QStringLiteral("Chapter Two")), QStringLiteral("Chapter Two")}};
        QCOMPARE(result.book.contents, expected);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<books::Limits>("limits");
        QTest::addColumn<QString>("error");

        const books::Limits usual;
        QTest::newRow("a scan") << fixtures::scannedPdf(3) << usual
                                << QStringLiteral("这个 PDF 没有文字（可能是扫描的图片），无法朗读");
        QTest::newRow("not a PDF past its first line")
            << QByteArray("%PDF-1.7\n\x01\x02 nothing of a PDF here \xFF\xFE") << usual
            << QStringLiteral("这个 PDF 文件已损坏：无法打开");
        QTest::newRow("too long") << twoChapterPdf() << books::Limits{.seconds = 0}
                                  << QStringLiteral("这个 PDF 读取太久（超过 0 秒），无法导入");
        QTest::newRow("too much text") << twoChapterPdf() << books::Limits{.textCharacters = 100}
                                       << QStringLiteral("书的文字太多，无法导入");
        QTest::newRow("too large") << twoChapterPdf() << books::Limits{.fileBytes = 1000}
                                   << QStringLiteral("文件太大，无法导入");
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(books::Limits, limits);
        QFETCH(QString, error);
        const books::ImportResult result = books::importAnyBook(bytes, {}, limits);
        QCOMPARE(result.error, error);
        QCOMPARE(result.outcome, books::Outcome::Failed);
        QCOMPARE(result.format, QStringLiteral("PDF"));
    }

    // A password to open it keeps the PDF out; one that only guards
    // printing and editing does not.
    void passwords_data()
    {
        QTest::addColumn<QString>("userPassword");
        QTest::addColumn<books::Outcome>("outcome");
        QTest::addColumn<QString>("error");
        QTest::newRow("to open") << QStringLiteral("user") << books::Outcome::Failed
                                 << QStringLiteral("这个 PDF 有密码，无法导入");
        QTest::newRow("to edit only") << QString() << books::Outcome::Imported << QString();
    }

    void passwords()
    {
        QFETCH(QString, userPassword);
        QFETCH(books::Outcome, outcome);
        QFETCH(QString, error);
        const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
        if (qpdf.isEmpty())
            QSKIP("qpdf is not installed (scripts/install-deps.sh installs it)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
        writeFile(plain, twoChapterPdf());
        QProcess process;
        process.start(qpdf,
                      {QStringLiteral("--encrypt"), userPassword, QStringLiteral("owner"), QStringLiteral("256"),
                       QStringLiteral("--"), plain, locked});
        QVERIFY(process.waitForFinished(60'000));
        QCOMPARE(process.exitCode(), 0);

        const books::ImportResult result = books::importAnyBookFile(locked);
        QCOMPARE(result.error, error);
        QCOMPARE(result.outcome, outcome);
        if (outcome == books::Outcome::Imported)
            QCOMPARE(result.book.text, twoChaptersText());
    }

    // The name says nothing; the other formats go on as before.
    void any_book()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(QStringLiteral("春江.txt")), twoChapterPdf());
        const books::ImportResult pdf = books::importAnyBookFile(dir.filePath(QStringLiteral("春江.txt")));
        QCOMPARE(pdf.outcome, books::Outcome::Imported);
        QCOMPARE(pdf.book.text, twoChaptersText());

        const books::ImportResult html = books::importAnyBook(QByteArray("<html><body><p>甲</p></body></html>"));
        QCOMPARE(html.outcome, books::Outcome::Imported);
        QCOMPARE(html.format, QStringLiteral("HTML"));
        QCOMPARE(books::importAnyBook(QByteArray("第一章")).outcome, books::Outcome::NotABook);
    }

    // Progress grows page by page to 1; a cancel, before or during, ends it.
    void progress_and_cancel()
    {
        std::vector<fixtures::PdfBlock> blocks;
        for (int i = 0; i < 80; ++i)
            blocks.push_back({chapter2});
        const QByteArray bytes = fixtures::pdfBook(blocks, {QStringLiteral("长"), QStringLiteral("长"), 30});

        std::vector<double> reported;
        books::ImportControl control;
        control.progress = [&](double done) { reported.push_back(done); };
        QCOMPARE(books::importAnyBook(bytes, control).outcome, books::Outcome::Imported);
        QVERIFY(reported.size() > 5);
        QVERIFY(std::is_sorted(reported.begin(), reported.end()));
        QCOMPARE(reported.back(), 1.0);

        std::atomic<bool> cancel = true;
        control = {&cancel, {}};
        QCOMPARE(books::importAnyBook(bytes, control).outcome, books::Outcome::Cancelled);

        cancel = false;
        reported.clear();
        control.progress = [&](double done) {
            reported.push_back(done);
            if (done > 0.3)
                cancel = true;
        };
        const books::ImportResult halfway = books::importAnyBook(bytes, control);
        QCOMPARE(halfway.outcome, books::Outcome::Cancelled);
        QCOMPARE(halfway.book.text, QString());
        QVERIFY(reported.back() < 0.9);
    }
};

QTEST_MAIN(PdfBooksTest)
#include "test_pdf_books.moc"
