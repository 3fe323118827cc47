// Books imported from every format the import reads, as a reader sees them
// with their contents at their places; damaged and hostile files refused
// with their reasons; files told apart by their bytes, not their names; a
// cancel and the progress a worker thread reports.
#include "book_fixtures.h"
#include "books/book.h"
#include "support/file_bytes.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace fixtures;

using Contents = QList<std::pair<QString, QString>>; // title, and the line it stands at

QString shown(const std::vector<text::Chapter> &contents)
{
    QStringList parts;
    for (const text::Chapter &chapter : contents)
        parts << QStringLiteral("%1 \"%2\"").arg(chapter.position).arg(chapter.title);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// The contents a text should have: each title at the start of the first
// whole line, after the one before, that reads as given.
std::vector<text::Chapter> expectedContents(const QString &text, const Contents &entries)
{
    std::vector<text::Chapter> contents;
    const QStringList lines = text.split(u'\n');
    qsizetype line = 0;
    qsizetype position = 0;
    for (const auto &[title, at] : entries) {
        while (line < lines.size() && lines[line] != at)
            position += lines[line++].size() + 1;
        if (line == lines.size())
            qFatal("no line %s in the expected text", qPrintable(at));
        contents.push_back({position, title});
    }
    return contents;
}

QByteArray utf16(QByteArray document)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder(QString::fromUtf8(document.replace("encoding=\"utf-8\"", "encoding=\"UTF-16\"")));
}

QByteArray mobiHeader()
{
    QByteArray bytes(78, '\0');
    bytes.replace(0, 6, "西游");
    bytes.replace(60, 8, "BOOKMOBI");
    return bytes;
}

QByteArray deepFb2(int depth)
{
    return "<?xml version=\"1.0\"?><FictionBook><body>" + QByteArray("<section>").repeated(depth)
        + QByteArray("</section>").repeated(depth) + "</body></FictionBook>";
}

// Each "&lN;" stands for ten of the entity before it: nine levels make 10^9 characters.
QByteArray entityBomb()
{
    QByteArray dtd = "<!ENTITY l0 \"哈哈哈哈哈哈哈哈哈哈\">";
    for (int level = 1; level <= 9; ++level)
        dtd += QByteArray("<!ENTITY l%1 \"").replace("%1", QByteArray::number(level))
            + QByteArray("&l%1;").replace("%1", QByteArray::number(level - 1)).repeated(10) + "\">";
    return "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [" + dtd
        + "]><FictionBook><body><section><p>&l9;</p></section></body></FictionBook>";
}

} // namespace

Q_DECLARE_METATYPE(books::Outcome)
Q_DECLARE_METATYPE(books::Limits)
Q_DECLARE_METATYPE(Contents)

class BooksTest : public QObject {
    Q_OBJECT

private slots:
    void imports_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Contents>("contents");

        QTest::newRow("EPUB 3 with a navigation document")
            << zipBytes(epub3Entries()) << QStringLiteral("EPUB") << QStringLiteral("春江花月夜")
            << QString::fromUtf8(epub3Text())
            << Contents{{QStringLiteral("第一章 江畔"), QStringLiteral("第一章 江畔")},
                        {QStringLiteral("江流"), QStringLiteral("江流宛转绕芳甸，")},
                        {QStringLiteral("第二章 月下"), QStringLiteral("第二章 月下")}};
        QTest::newRow("EPUB 2 with an NCX and a GBK chapter")
            << zipBytes(epub2Entries()) << QStringLiteral("EPUB") << QStringLiteral("山海经")
            << QString::fromUtf8(epub2Text())
            << Contents{{QStringLiteral("南山经"), QStringLiteral("南山经")},
                        {QStringLiteral("招摇之山"), QStringLiteral("招摇之山")},
                        {QStringLiteral("西山经"), QStringLiteral("西山经")}};
        // Without a navigation document the NCX is the contents; without
        // either, there are none.
        Entries ncxOnly = epub3Entries();
        ncxOnly = withEntry(ncxOnly, QStringLiteral("OEBPS/content.opf"),
                            epub3Entries()[2].bytes.replace("properties=\"nav\"", ""));
        QTest::newRow("EPUB without contents")
            << zipBytes(ncxOnly) << QStringLiteral("EPUB") << QStringLiteral("春江花月夜")
            << QString::fromUtf8(epub3Text()) << Contents{};
        const Contents fb2Contents{{QStringLiteral("第一章 山中"), QStringLiteral("第一章")},
                                   {QStringLiteral("一、晨"), QStringLiteral("一、晨")},
                                   {QStringLiteral("第二章 归去"), QStringLiteral("第二章 归去")}};
        QTest::newRow("FB2") << fb2Document() << QStringLiteral("FB2") << QStringLiteral("山居笔记")
                             << QString::fromUtf8(fb2Text()) << fb2Contents;
        QTest::newRow("FB2 in UTF-16") << utf16(fb2Document()) << QStringLiteral("FB2") << QStringLiteral("山居笔记")
                                       << QString::fromUtf8(fb2Text()) << fb2Contents;
        QTest::newRow("FB2 zipped") << zipBytes({{QStringLiteral("山居笔记.fb2"), fb2Document()}})
                                    << QStringLiteral("FB2") << QStringLiteral("山居笔记")
                                    << QString::fromUtf8(fb2Text()) << fb2Contents;
        QTest::newRow("HTML in GBK") << htmlDocument() << QStringLiteral("HTML") << QStringLiteral("静夜思")
                                     << QString::fromUtf8(htmlText())
                                     << Contents{{QStringLiteral("卷一"), QStringLiteral("卷一")},
                                                 {QStringLiteral("卷二"), QStringLiteral("卷二")}};
        QTest::newRow("DOCX") << zipBytes(docxEntries()) << QStringLiteral("DOCX") << QStringLiteral("三月会议纪要")
                              << QString::fromUtf8(docxText())
                              << Contents{{QStringLiteral("一、议程"), QStringLiteral("一、议程")},
                                          {QStringLiteral("二、决定"), QStringLiteral("二、决定")},
                                          {QStringLiteral("（一）预算"), QStringLiteral("（一）预算")}};
        QTest::newRow("ODT") << zipBytes(odtEntries()) << QStringLiteral("ODT") << QStringLiteral("金陵酒肆留别")
                             << QString::fromUtf8(odtText())
                             << Contents{{QStringLiteral("第一幕"), QStringLiteral("第一幕")},
                                         {QStringLiteral("第二幕"), QStringLiteral("第二幕")}};
        QTest::newRow("MOBI") << mobiBook(mobiHtml(), "西游记") << QStringLiteral("MOBI") << QStringLiteral("西游记")
                              << QString::fromUtf8(mobiText())
                              << Contents{{QStringLiteral("第一回"), QStringLiteral("第一回")},
                                          {QStringLiteral("第二回"), QStringLiteral("第二回")}};
        // Old books' HTML is often not XML even when brought to it: read by
        // its tags, without contents.
        QTest::newRow("MOBI whose HTML is not XML")
            << mobiBook("<html><body><p>甲<font size=4>乙</font><p>丙&amp;丁<br>戊</body></html>", "西游记")
            << QStringLiteral("MOBI") << QStringLiteral("西游记") << QStringLiteral("甲乙\n丙&丁\n戊") << Contents{};
    }

    void imports()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(Contents, contents);

        const books::ImportResult result = books::importBook(bytes);
        QCOMPARE(result.error, QString());
        QCOMPARE(result.outcome, books::Outcome::Imported);
        QCOMPARE(result.format, format);
        QCOMPARE(result.book.format, format);
        QCOMPARE(result.book.title, title);
        QCOMPARE(result.book.text, text);
        QCOMPARE(shown(result.book.contents), shown(expectedContents(text, contents)));
    }

    // Running text as a browser shows it, in a page of its own.
    void html_as_read_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");

        QTest::newRow("blanks collapse, none at line ends")
            << QByteArray("<p>  one \t two\n three  </p>") << QStringLiteral("one two three");
        QTest::newRow("a source line break between Chinese is no space")
            << QByteArray("<p>春眠\n   不觉晓，\nspring</p>") << QStringLiteral("春眠不觉晓， spring");
        QTest::newRow("inline elements run on")
            << QByteArray("<p>处处<b>闻</b><i>啼</i>鸟。</p>") << QStringLiteral("处处闻啼鸟。");
        QTest::newRow("nested blocks make no blank lines")
            << QByteArray("<div><div><p>夜来</p></div><br/><br/><div></div><p>风雨声</p></div>")
            << QStringLiteral("夜来\n风雨声");
        QTest::newRow("an indent is kept, a line of only blanks is not")
            << QByteArray("<p>\u3000\u3000花落</p><p>&nbsp;\u3000</p><p>知多少</p>")
            << QStringLiteral("\u3000\u3000花落\n知多少");
        QTest::newRow("preformatted keeps its lines")
            << QByteArray("<pre>a  b\nc</pre><p>d</p>") << QStringLiteral("a  b\nc\nd");
        QTest::newRow("a superscript without a link is text")
            << QByteArray("<p>x<sup>2</sup></p>") << QStringLiteral("x2");
        QTest::newRow("a noteref by its role")
            << QByteArray("<p>甲<a role=\"doc-noteref\" href=\"#n\">1</a>乙</p>") << QStringLiteral("甲乙");
        QTest::newRow("table cells") << QByteArray("<table><tr><td>甲</td><td>乙</td></tr><tr><td>丙</td></tr></table>")
                                     << QStringLiteral("甲 乙\n丙");
        QTest::newRow("an unknown entity reads as nothing")
            << QByteArray("<p>甲&foo;乙&#x4E19;</p>") << QStringLiteral("甲乙丙");
    }

    void html_as_read()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        const QByteArray page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html "
                                "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>"
            + body + "</body></html>";
        const books::ImportResult result = books::importBook(page);
        QCOMPARE(result.error, QString());
        QCOMPARE(result.book.text, text);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<books::Limits>("limits");
        QTest::addColumn<QString>("error");

        const books::Limits usual;
        const QByteArray epub = zipBytes(epub3Entries());
        QTest::newRow("cut short") << epub.left(epub.size() / 2) << usual
                                   << QStringLiteral("文件不完整或已损坏，无法打开其中的内容");
        QTest::newRow("another kind of archive")
            << zipBytes(withEntry(epub3Entries(), QStringLiteral("mimetype"), "application/vnd.ms-excel")) << usual
            << QStringLiteral("这个文件的类型是“application/vnd.ms-excel”，不是能导入的书");
        QTest::newRow("an archive of something else")
            << zipBytes({{QStringLiteral("说明.txt"), "你好"}}) << usual
            << QStringLiteral("这个压缩包里没有能导入的书（EPUB、FB2、DOCX 或 ODT）");
        QTest::newRow("no container")
            << zipBytes(withoutEntry(epub3Entries(), QStringLiteral("META-INF/container.xml"))) << usual
            << QStringLiteral("这本 EPUB 已损坏：找不到书的目录文件（META-INF/container.xml）");
        QTest::newRow("no package") << zipBytes(withoutEntry(epub3Entries(), QStringLiteral("OEBPS/content.opf")))
                                    << usual
                                    << QStringLiteral("这本 EPUB 已损坏：找不到书的目录文件（OEBPS/content.opf）");
        QTest::newRow("a spine item missing")
            << zipBytes(withoutEntry(epub3Entries(), QStringLiteral("OEBPS/text/ch 2.xhtml"))) << usual
            << QStringLiteral("这本 EPUB 已损坏：书里缺少“OEBPS/text/ch 2.xhtml”");
        QTest::newRow("a spine item not in the manifest")
            << zipBytes(withEntry(epub3Entries(), QStringLiteral("OEBPS/content.opf"),
                                  epub3Entries()[2].bytes.replace("idref=\"ch2\"", "idref=\"ch9\"")))
            << usual << QStringLiteral("这本 EPUB 已损坏：阅读顺序里的“ch9”不在书的清单里");
        // A link out of the archive leads nowhere, even to an entry of that name.
        Entries outside = withEntry(epub3Entries(), QStringLiteral("OEBPS/content.opf"),
                                    epub3Entries()[2].bytes.replace("text/ch1.xhtml", "../../ch1.xhtml"));
        outside.push_back({QStringLiteral("../ch1.xhtml"), epub3Entries()[4].bytes});
        QTest::newRow("a spine item outside the archive")
            << zipBytes(outside) << usual << QStringLiteral("这本 EPUB 已损坏：书里缺少“ch1”");
        QTest::newRow("broken XML") << zipBytes(
            withEntry(epub3Entries(), QStringLiteral("OEBPS/text/ch 2.xhtml"),
                      "<?xml version=\"1.0\"?>\n<html>\n<body><p>未闭合</body></html>"))
                                    << usual
                                    << QStringLiteral("这本 EPUB 已损坏：“OEBPS/text/ch 2.xhtml”第 3 行的 XML 有错误");
        QTest::newRow("an unknown encoding")
            << zipBytes(withEntry(epub3Entries(), QStringLiteral("OEBPS/text/ch 2.xhtml"),
                                  "<?xml version=\"1.0\" encoding=\"no-such-code\"?><html/>"))
            << usual << QStringLiteral("这本 EPUB 已损坏：“OEBPS/text/ch 2.xhtml”的编码“no-such-code”无法识别");
        QTest::newRow("a zip bomb") << zipBytes(
            withEntry(epub3Entries(), QStringLiteral("OEBPS/images/zero.png"), QByteArray(8 << 20, '\0')))
                                    << usual << QStringLiteral("文件解压后太大（可能是恶意的压缩包），无法导入");
        QTest::newRow("more unpacked than allowed") << epub << books::Limits{.totalBytes = 1000}
                                                    << QStringLiteral("文件解压后太大（可能是恶意的压缩包），无法导入");
        Entries many = epub3Entries();
        for (int i = 0; i <= 10'000; ++i)
            many.push_back({QStringLiteral("OEBPS/x/%1").arg(i), {}, false});
        QTest::newRow("too many entries")
            << zipBytes(many) << usual << QStringLiteral("压缩包里的文件太多（超过 10000 个），无法导入");
        QTest::newRow("deep XML") << deepFb2(300) << usual
                                  << QStringLiteral("“FB2”的层次太深（超过 256 层），无法导入");
        QTest::newRow("an entity bomb") << entityBomb() << usual
                                        << QStringLiteral("这本 FB2 已损坏：“FB2”第 1 行的实体展开得太长");
        QTest::newRow("too much text") << zipBytes(odtEntries()) << books::Limits{.textCharacters = 20}
                                       << QStringLiteral("书的文字太多，无法导入");
        QTest::newRow("too large") << fb2Document() << books::Limits{.fileBytes = 100}
                                   << QStringLiteral("文件太大，无法导入");
        QTest::newRow("MOBI with DRM") << mobiBook(mobiHtml(), "西游记", 2) << usual
                                       << QStringLiteral("这本书有数字版权保护（DRM），无法导入");
        QTest::newRow("MOBI of a header alone")
            << mobiHeader() << usual << QStringLiteral("这本 MOBI 已损坏：无法读取书的结构");
        QTest::newRow("MOBI too large") << mobiBook(mobiHtml(), "西游记") << books::Limits{.fileBytes = 100}
                                        << QStringLiteral("文件太大，无法导入");
        QTest::newRow("HTML that is not well-formed")
            << QByteArray("<html><body><p>甲<b>乙</p>\n</body></html>") << usual
            << QStringLiteral("这个 HTML 文件已损坏：“正文”第 1 行的 XML 有错误");
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(books::Limits, limits);
        QFETCH(QString, error);

        const books::ImportResult result = books::importBook(bytes, {}, limits);
        QCOMPARE(result.error, error);
        QCOMPARE(result.outcome, books::Outcome::Failed);
    }

    void recognised_by_content_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<books::Outcome>("outcome");
        QTest::addColumn<QString>("format");

        QTest::newRow("a novel in GBK") << ansi::encode(QStringLiteral("第一章 开端\n很久以前……"))
                                        << books::Outcome::NotABook << QString();
        QTest::newRow("empty") << QByteArray() << books::Outcome::NotABook << QString();
        QTest::newRow("text that starts like an archive")
            << QByteArray("PK 大赛的结果") << books::Outcome::NotABook << QString();
        QTest::newRow("XML of another kind")
            << QByteArray("<?xml version=\"1.0\"?><note>你好</note>") << books::Outcome::NotABook << QString();
        QTest::newRow("PDF") << QByteArray("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n") << books::Outcome::NotYetReadable
                             << QStringLiteral("PDF");
        QTest::newRow("HTML after a comment") << QByteArray("\xEF\xBB\xBF  <!-- saved -->\n<HTML><p>甲</p></HTML>")
                                              << books::Outcome::Imported << QStringLiteral("HTML");
        QTest::newRow("EPUB without a mimetype") << zipBytes(withoutEntry(epub3Entries(), QStringLiteral("mimetype")))
                                                 << books::Outcome::Imported << QStringLiteral("EPUB");
    }

    void recognised_by_content()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(books::Outcome, outcome);
        QFETCH(QString, format);

        const books::ImportResult result = books::importBook(bytes);
        QCOMPARE(result.error, QString());
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.format, format);
    }

    // The name says nothing: an EPUB named .txt is an EPUB, a TXT named
    // .epub goes to the TXT import, and a long TXT beyond the size limit too.
    void files_by_content_not_name()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        writeFile(dir.filePath(QStringLiteral("春江.txt")), zipBytes(epub3Entries()));
        writeFile(dir.filePath(QStringLiteral("小说.epub")), ansi::encode(QStringLiteral("第一章\n正文")));
        writeFile(dir.filePath(QStringLiteral("长篇.txt")), QByteArray(4096, 'a'));

        const books::ImportResult epub = books::importBookFile(dir.filePath(QStringLiteral("春江.txt")));
        QCOMPARE(epub.outcome, books::Outcome::Imported);
        QCOMPARE(epub.book.text, QString::fromUtf8(epub3Text()));
        QCOMPARE(books::importBookFile(dir.filePath(QStringLiteral("小说.epub"))).outcome, books::Outcome::NotABook);
        QCOMPARE(books::importBookFile(dir.filePath(QStringLiteral("长篇.txt")), {}, {.fileBytes = 1000}).outcome,
                 books::Outcome::NotABook);
        const books::ImportResult large = books::importBookFile(dir.filePath(QStringLiteral("春江.txt")), {},
                                                                {.fileBytes = 1000});
        QCOMPARE(large.outcome, books::Outcome::Failed);
        QCOMPARE(large.error, QStringLiteral("文件太大，无法导入"));
        const books::ImportResult missing = books::importBookFile(dir.filePath(QStringLiteral("无.epub")));
        QCOMPARE(missing.outcome, books::Outcome::Failed);
        QCOMPARE(missing.error, QStringLiteral("无法导入：文件不存在"));
    }

    // Progress grows to 1; a cancel, set before or during the import, ends it.
    void progress_and_cancel()
    {
        Entries entries = epub3Entries();
        // Numbered lines: a repeated one would pack like a zip bomb.
        QByteArray longChapter = "<?xml version=\"1.0\"?><html><body>";
        for (int i = 0; i < 20'000; ++i)
            longChapter += "<p>春江潮水连海平，海上明月共潮生。" + QByteArray::number(i * 7919 % 100'003) + "</p>";
        longChapter += "</body></html>";
        entries = withEntry(entries, QStringLiteral("OEBPS/text/ch1.xhtml"), longChapter);
        const QByteArray bytes = zipBytes(entries);

        std::vector<double> reported;
        books::ImportControl control;
        control.progress = [&](double done) { reported.push_back(done); };
        QCOMPARE(books::importBook(bytes, control).outcome, books::Outcome::Imported);
        QVERIFY(reported.size() > 5);
        QVERIFY(std::is_sorted(reported.begin(), reported.end()));
        QCOMPARE(reported.back(), 1.0);

        std::atomic<bool> cancel = true;
        control = {&cancel, {}};
        QCOMPARE(books::importBook(bytes, control).outcome, books::Outcome::Cancelled);

        cancel = false;
        reported.clear();
        control.progress = [&](double done) {
            reported.push_back(done);
            if (done > 0.3)
                cancel = true;
        };
        const books::ImportResult halfway = books::importBook(bytes, control);
        QCOMPARE(halfway.outcome, books::Outcome::Cancelled);
        QCOMPARE(halfway.book.text, QString());
        QVERIFY(reported.back() < 0.9);
    }
};

QTEST_GUILESS_MAIN(BooksTest)
#include "test_books.moc"
