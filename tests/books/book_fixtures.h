/*
 * Builds in-memory books for import tests: lists of ZipEntry values for EPUB 3, EPUB 2, DOCX and
 * ODT, plus raw bytes for FB2, GBK-encoded HTML and a Mobipocket file, each paired with the exact
 * text the import should produce. withEntry and withoutEntry return changed copies of a list, so a
 * test can break one part of an otherwise good book. epubOf and epubOfText take the same chapter
 * list, so a generated book and its expected text always agree. Each expected text has one line
 * per heading, paragraph or forced break, joined by newlines, with no trailing newline.
 */
#pragma once

#include "base/ansi_codec.h"
#include "support/zip_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Small books of every format the import reads, each with Chinese text and
// a few chapters, made here and nowhere else.
namespace fixtures {

using Entries = std::vector<ZipEntry>;

// The list is taken by value and returned: the first entry with that name gets the new bytes and
// keeps its other fields, and when no name matches, a new entry is appended at the end with
// ZipEntry's defaults for any remaining fields.
inline Entries withEntry(Entries entries, const QString &name, const QByteArray &bytes)
{
    for (ZipEntry &entry : entries)
        if (entry.name == name) {
            entry.bytes = bytes;
            return entries;
        }
    entries.push_back({name, bytes});
    return entries;
}

inline Entries withoutEntry(Entries entries, const QString &name)
{
    // Removes every entry with that name; when none matches, the copy comes back unchanged.
    std::erase_if(entries, [&](const ZipEntry &entry) { return entry.name == name; });
    return entries;
}

inline QByteArray container(const QByteArray &packagePath)
{
    // packagePath is spliced into the attribute as raw bytes, with no escaping.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles><rootfile full-path=")"
        + packagePath + R"(" media-type="application/oebps-package+xml"/></rootfiles>
</container>)";
}

// EPUB 3 with a navigation document; the text it reads as, and its contents
// below. Ruby, footnote markers, a script, a style and an image are left out.
inline Entries epub3Entries()
{
    // The second chapter's href is percent-encoded ("ch%202") while its entry name at the end
    // holds a real space, so the import must decode hrefs to find the file.
    const QByteArray package = R"(<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:identifier id="id">urn:uuid:1</dc:identifier>
    <dc:title>  春江花月夜  </dc:title>
    <dc:language>zh</dc:language>
  </metadata>
  <manifest>
    <item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
    <item id="ch1" href="text/ch1.xhtml" media-type="application/xhtml+xml"/>
    <item id="ch2" href="text/ch%202.xhtml" media-type="application/xhtml+xml"/>
    <item id="css" href="style.css" media-type="text/css"/>
    <item id="moon" href="images/moon.png" media-type="image/png"/>
  </manifest>
  <spine><itemref idref="ch1"/><itemref idref="ch2"/></spine>
</package>)";
    // A landmarks nav comes before the toc nav and links to "text/ch2.xhtml", a name that matches
    // no entry; the toc nests a fragment link into chapter 1 and splits one label with a span.
    const QByteArray nav = R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
<head><title>目录</title></head>
<body>
  <nav epub:type="landmarks"><ol><li><a href="text/ch2.xhtml">封底</a></li></ol></nav>
  <nav epub:type="toc"><h1>目录</h1>
    <ol>
      <li><a href="text/ch1.xhtml">第一章 <span>江畔</span></a>
        <ol><li><a href="text/ch1.xhtml#part2">江流</a></li></ol></li>
      <li><a href="text/ch%202.xhtml">第二章 月下</a></li>
    </ol>
  </nav>
</body></html>)";
    // By epub3Text, the ruby reading, the [1] footnote marker, the noteref link, the image and the
    // nbsp-only paragraph all add nothing; the source line break and indent inside the second
    // paragraph vanish with no space; the br splits the last paragraph into two lines.
    const QByteArray chapter1 = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
<head><title>第一章</title><style>p { text-indent: 2em; }</style>
<script>var late = 1 &lt; 2;</script></head>
<body>
<h1>第一章 江畔</h1>
<p>春江潮水连海平，<ruby>海<rp>(</rp><rt>hǎi</rt><rp>)</rp></ruby>上明月共潮生。<sup><a href="#n1" id="r1">[1]</a></sup></p>
<p>滟滟随波千万里，
   何处春江无月明。<a epub:type="noteref" href="notes.xhtml#n2">注2</a></p>
<div><img src="../images/moon.png" alt="月亮"/></div>
<p>&nbsp;</p>
<p id="part2">江流宛转绕芳甸，<br/>月照花林皆似霰。</p>
</body></html>)";
    // The heading sits inside a section and the paragraph inside a div, and both still become
    // their own lines.
    const QByteArray chapter2 = R"(<?xml version="1.0" encoding="utf-8"?>
<html xmlns="http://www.w3.org/1999/xhtml">
<head><title>第二章</title></head>
<body><section><h2>第二章 月下</h2>
<div><p>空里流霜不觉飞，汀上白沙看不见。</p></div></section></body></html>)";
    // mimetype is the first entry, as an EPUB container needs; the image entry holds only the
    // eight-byte PNG signature, not a whole picture.
    return {
        {QStringLiteral("mimetype"), "application/epub+zip", false},
        {QStringLiteral("META-INF/container.xml"), container("OEBPS/content.opf")},
        {QStringLiteral("OEBPS/content.opf"), package},
        {QStringLiteral("OEBPS/nav.xhtml"), nav},
        {QStringLiteral("OEBPS/text/ch1.xhtml"), chapter1},
        {QStringLiteral("OEBPS/text/ch 2.xhtml"), chapter2},
        {QStringLiteral("OEBPS/style.css"), "p { margin: 0; }"},
        {QStringLiteral("OEBPS/images/moon.png"), QByteArray("\x89PNG\r\n\x1a\n", 8)},
    };
}

inline const char *epub3Text()
{
    // The package title is not part of the text: lines come from the spine's documents in order.
    return "第一章 江畔\n"
           "春江潮水连海平，海上明月共潮生。\n"
           "滟滟随波千万里，何处春江无月明。\n"
           "江流宛转绕芳甸，\n"
           "月照花林皆似霰。\n"
           "第二章 月下\n"
           "空里流霜不觉飞，汀上白沙看不见。";
}

// A plain EPUB 3 as a person's shelf has it: a file per chapter, each a
// heading and its paragraphs, listed in its navigation document in order.
struct BookChapter {
    // Used both as the chapter file's h1 and title and as its nav label.
    QString title;
    // Each string becomes one p element and one line of text.
    QStringList paragraphs;
};

inline Entries epubOf(const QString &title, const std::vector<BookChapter> &chapters)
{
    // manifest, spine and contents gather fragments of the package and nav in the same loop, so
    // all three list the chapters in the same order.
    QByteArray manifest, spine, contents;
    Entries files;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        // Ids count from 1: with two chapters, files OEBPS/c1.xhtml and OEBPS/c2.xhtml, spine c1
        // then c2; the qulonglong cast picks one QByteArray::number overload for a size_t.
        const QByteArray id = "c" + QByteArray::number(qulonglong(i + 1));
        // Escaped before encoding, so a title holding "<" or "&" stays well-formed XML.
        const QByteArray heading = chapters[i].title.toHtmlEscaped().toUtf8();
        manifest += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
        contents += "<li><a href=\"" + id + ".xhtml\">" + heading + "</a></li>";
        QByteArray body = "<h1>" + heading + "</h1>";
        for (const QString &paragraph : chapters[i].paragraphs)
            body += "<p>" + paragraph.toHtmlEscaped().toUtf8() + "</p>";
        // Chapter files are held back here and appended after the fixed entries, so mimetype stays
        // first.
        files.push_back({QStringLiteral("OEBPS/%1.xhtml").arg(QString::fromLatin1(id)),
                         R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>)"
                             + heading + "</title></head><body>" + body + "</body></html>"});
    }
    const QByteArray package = R"(<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:identifier id="id">urn:uuid:2</dc:identifier><dc:title>)"
        + title.toHtmlEscaped().toUtf8() + R"(</dc:title><dc:language>zh</dc:language>
  </metadata>
  <manifest><item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>)"
        + manifest + "</manifest><spine>" + spine + "</spine></package>";
    const QByteArray nav = R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><head><title>目录</title></head>
<body><nav epub:type="toc"><ol>)"
        + contents + "</ol></nav></body></html>";
    Entries entries{
        {QStringLiteral("mimetype"), "application/epub+zip", false},
        {QStringLiteral("META-INF/container.xml"), container("OEBPS/content.opf")},
        {QStringLiteral("OEBPS/content.opf"), package},
        {QStringLiteral("OEBPS/nav.xhtml"), nav},
    };
    entries.insert(entries.end(), files.begin(), files.end());
    return entries;
}

// The text such a book reads as.
inline QString epubOfText(const std::vector<BookChapter> &chapters)
{
    // Per chapter, its title and then its paragraphs: one chapter "甲" with paragraphs "乙" and "丙"
    // gives "甲\n乙\n丙"; no chapters give an empty string.
    QStringList lines;
    for (const BookChapter &chapter : chapters)
        lines << chapter.title << chapter.paragraphs;
    return lines.join(u'\n');
}

// EPUB 2 with an NCX, its package at the root, one chapter in GBK.
inline Entries epub2Entries()
{
    // The package sits at the archive root, so every href resolves from the root; the spine starts
    // with a cover page that the NCX never lists.
    const QByteArray package = R"(<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="2.0" unique-identifier="id">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:opf="http://www.idpf.org/2007/opf">
    <dc:title>山海经</dc:title><dc:identifier id="id">1</dc:identifier>
  </metadata>
  <manifest>
    <item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
    <item id="cover" href="Text/cover.html" media-type="application/xhtml+xml"/>
    <item id="c1" href="Text/c1.html" media-type="application/xhtml+xml"/>
    <item id="c2" href="Text/c2.html" media-type="application/xhtml+xml"/>
  </manifest>
  <spine toc="ncx"><itemref idref="cover"/><itemref idref="c1"/><itemref idref="c2"/></spine>
</package>)";
    // The NCX nests a fragment link into the first chapter, pads one label with spaces, and points
    // p4 at "Text/gone.html", which matches no entry; epub2Text has no line for any label.
    const QByteArray ncx = R"(<?xml version="1.0" encoding="UTF-8"?>
<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">
  <head/><docTitle><text>山海经</text></docTitle>
  <navMap>
    <navPoint id="p1" playOrder="1"><navLabel><text>南山经</text></navLabel><content src="Text/c1.html"/>
      <navPoint id="p2" playOrder="2"><navLabel><text>  招摇之山 </text></navLabel><content src="Text/c1.html#zhaoyao"/></navPoint>
    </navPoint>
    <navPoint id="p3" playOrder="3"><navLabel><text>西山经</text></navLabel><content src="Text/c2.html"/></navPoint>
    <navPoint id="p4" playOrder="4"><navLabel><text>不存在</text></navLabel><content src="Text/gone.html"/></navPoint>
  </navMap>
</ncx>)";
    // The cover's image gives nothing, but its paragraph is the first line of the text.
    const QByteArray cover = R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>封面</title></head>
<body><div class="cover"><img src="../Images/cover.jpg"/></div><p>山海经</p></body></html>)";
    const QByteArray chapter1 = R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>南山经</title></head>
<body><h2>南山经</h2>
<p>南山经之首曰䧿山。</p>
<h3 id="zhaoyao">招摇之山</h3>
<p>其首曰招摇之山，临于西海之上。</p></body></html>)";
    // The declaration names GBK, and the entry stores ansi::encode's output for this source rather
    // than its UTF-8, so the import must honour the declared encoding.
    const QByteArray chapter2 = R"(<?xml version="1.0" encoding="GBK"?>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>西山经</title></head>
<body><h2>西山经</h2><p>西山华山之首，曰钱来之山。</p></body></html>)";
    return {
        {QStringLiteral("mimetype"), "application/epub+zip", false},
        {QStringLiteral("META-INF/container.xml"), container("content.opf")},
        {QStringLiteral("content.opf"), package},
        {QStringLiteral("toc.ncx"), ncx},
        {QStringLiteral("Text/cover.html"), cover},
        {QStringLiteral("Text/c1.html"), chapter1},
        {QStringLiteral("Text/c2.html"), ansi::encode(QString::fromUtf8(chapter2))},
    };
}

inline const char *epub2Text()
{
    // Starts with the cover's paragraph, then the chapters in spine order; the h3 in the first
    // chapter is a line of its own.
    return "山海经\n"
           "南山经\n"
           "南山经之首曰䧿山。\n"
           "招摇之山\n"
           "其首曰招摇之山，临于西海之上。\n"
           "西山经\n"
           "西山华山之首，曰钱来之山。";
}

inline QByteArray fb2Document()
{
    // Per fb2Text: each p in a title is its own line, emphasis stays inline, the note link and
    // image vanish, each verse is a line, empty-line adds none, and the notes body, binary and
    // description add nothing.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
<description><title-info><genre>prose</genre><author><first-name>佚名</first-name></author>
<book-title>山居笔记</book-title><lang>zh</lang></title-info></description>
<body><title><p>山居笔记</p></title>
<section><title><p>第一章</p><p>山中</p></title>
<p>山中无甲子，<emphasis>寒尽</emphasis>不知年。<a l:href="#n1" type="note">[1]</a></p>
<section><title><p>一、晨</p></title><p>晨起听鸟鸣。</p><image l:href="#pic"/></section>
</section>
<section><title><p>第二章 归去</p></title>
<poem><stanza><v>归去来兮，</v><v>田园将芜胡不归？</v></stanza></poem><empty-line/><p>全书完。</p></section>
</body>
<body name="notes"><section id="n1"><title><p>1</p></title><p>甲子：纪年。</p></section></body>
<binary id="pic" content-type="image/png">iVBORw0KGgo=</binary>
</FictionBook>)";
}

inline const char *fb2Text()
{
    return "山居笔记\n"
           "第一章\n"
           "山中\n"
           "山中无甲子，寒尽不知年。\n"
           "一、晨\n"
           "晨起听鸟鸣。\n"
           "第二章 归去\n"
           "归去来兮，\n"
           "田园将芜胡不归？\n"
           "全书完。";
}

// HTML that is not XML, in GBK as its meta tag says.
inline QByteArray htmlDocument()
{
    // The script holds "<", "&&" and a quoted "<p>", so this only parses as HTML; the br is
    // unclosed; the meta tag names the encoding that ansi::encode's bytes must be read in.
    return ansi::encode(QString::fromUtf8(R"(<!DOCTYPE html>
<html><head><meta charset="gbk"><title>静夜思</title>
<script>if (a < b && c) { document.write("<p>"); }</script></head>
<body><h1>卷一</h1><p>床前明月光，<br>疑是地上霜。</p>
<h2>卷二</h2><p>举头望明月&nbsp;低头思故乡。</p><h4>小节</h4><p>完 &amp; 毕</p></body></html>)"));
}

inline const char *htmlText()
{
    // The title is not part of the text; nbsp stays as U+00A0 and &amp; becomes a plain ampersand.
    return "卷一\n"
           "床前明月光，\n"
           "疑是地上霜。\n"
           "卷二\n"
           "举头望明月\u00A0低头思故乡。\n"
           "小节\n"
           "完 & 毕";
}

inline Entries docxEntries()
{
    // MyHeading is a heading only through its basedOn chain, through style "1" to "heading 1";
    // Title is its own style.
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
  <w:style w:type="paragraph" w:default="1" w:styleId="a"><w:name w:val="Normal"/></w:style>
  <w:style w:type="paragraph" w:styleId="1"><w:name w:val="heading 1"/><w:basedOn w:val="a"/></w:style>
  <w:style w:type="paragraph" w:styleId="MyHeading"><w:name w:val="我的标题"/><w:basedOn w:val="1"/></w:style>
  <w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/></w:style>
</w:styles>)";
    // Per docxText: runs join with no space, a tab becomes one space, a br starts a new line, and
    // the footnote reference, deleted text and field instruction add nothing; an outline level
    // makes a paragraph a line, an empty paragraph adds none, and table cells are read.
    const QByteArray document = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:body>
  <w:p><w:pPr><w:pStyle w:val="Title"/></w:pPr><w:r><w:t>会议纪要</w:t></w:r></w:p>
  <w:p><w:pPr><w:pStyle w:val="1"/></w:pPr><w:r><w:t>一、</w:t></w:r><w:r><w:t>议程</w:t></w:r></w:p>
  <w:p><w:r><w:t xml:space="preserve">上午九点</w:t></w:r><w:r><w:tab/><w:t>开会。</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r>
    <w:del w:id="2"><w:r><w:delText>删掉的字</w:delText></w:r></w:del>
    <w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>
    <w:r><w:br/><w:t>十点散会。</w:t></w:r></w:p>
  <w:p><w:pPr><w:pStyle w:val="MyHeading"/></w:pPr><w:r><w:t>二、决定</w:t></w:r></w:p>
  <w:p><w:pPr><w:outlineLvl w:val="1"/></w:pPr><w:r><w:t>（一）预算</w:t></w:r></w:p>
  <w:p/>
  <w:tbl><w:tr><w:tc><w:p><w:r><w:t>通过</w:t></w:r></w:p></w:tc></w:tr></w:tbl>
</w:body></w:document>)";
    const QByteArray core = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties"
  xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>三月会议纪要</dc:title></cp:coreProperties>)";
    // Only a stub content-types part and no relationship parts; the core title is not part of
    // docxText.
    return {
        {QStringLiteral("[Content_Types].xml"), R"(<?xml version="1.0"?><Types/>)"},
        {QStringLiteral("docProps/core.xml"), core},
        {QStringLiteral("word/styles.xml"), styles},
        {QStringLiteral("word/document.xml"), document},
    };
}

inline const char *docxText()
{
    return "会议纪要\n"
           "一、议程\n"
           "上午九点 开会。\n"
           "十点散会。\n"
           "二、决定\n"
           "（一）预算\n"
           "通过";
}

inline Entries odtEntries()
{
    // Per odtText: the table of contents, the note citation and body, and the ruby text add
    // nothing; spans stay inline, a line-break splits the paragraph, and a list item's paragraph
    // is read.
    const QByteArray content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">
<office:body><office:text>
  <text:table-of-content><text:index-body><text:p>目录 第一幕 1</text:p></text:index-body></text:table-of-content>
  <text:h text:outline-level="1">第一幕</text:h>
  <text:p>风吹<text:span>柳絮</text:span>满店香，<text:note text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>李白诗。</text:p></text:note-body></text:note>吴姬压酒劝客尝。</text:p>
  <text:p>金陵子弟<text:ruby><text:ruby-base>来</text:ruby-base><text:ruby-text>lái</text:ruby-text></text:ruby>相送，<text:line-break/>欲行不行各尽觞。</text:p>
  <text:h text:outline-level="2">第二幕</text:h>
  <text:list><text:list-item><text:p>请君试问东流水，</text:p></text:list-item></text:list>
</office:text></office:body></office:document-content>)";
    const QByteArray meta = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-meta xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:dc="http://purl.org/dc/elements/1.1/"><office:meta><dc:title>金陵酒肆留别</dc:title></office:meta>
</office:document-meta>)";
    return {
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", false},
        {QStringLiteral("content.xml"), content},
        {QStringLiteral("meta.xml"), meta},
    };
}

inline const char *odtText()
{
    return "第一幕\n"
           "风吹柳絮满店香，吴姬压酒劝客尝。\n"
           "金陵子弟来相送，\n"
           "欲行不行各尽觞。\n"
           "第二幕\n"
           "请君试问东流水，";
}

// A Mobipocket book as the old (KF7) format lays it out: the Palm database
// header and its record list, record 0 with the PalmDOC and MOBI headers
// and the full name, one uncompressed text record, the end-of-file record.
// `encryption` is the PalmDOC header's: 2 is Mobipocket's DRM.
inline QByteArray mobiBook(const QByteArray &html, const QByteArray &title, quint16 encryption = 0)
{
    // Writes big-endian: put16 at 0 with 0x1234 stores 0x12 then 0x34; put32 writes the high half
    // first.
    const auto put16 = [](QByteArray &bytes, qsizetype at, quint16 value) {
        bytes[at] = char(value >> 8);
        bytes[at + 1] = char(value);
    };
    const auto put32 = [&](QByteArray &bytes, qsizetype at, quint32 value) {
        put16(bytes, at, quint16(value >> 16));
        put16(bytes, at + 2, quint16(value));
    };
    constexpr quint32 kNone = 0xFFFFFFFF;
    // record0 is the 16-byte PalmDOC header plus this MOBI header, 248 bytes before the full name.
    constexpr qsizetype kMobiHeader = 232;
    QByteArray record0(16 + kMobiHeader, '\0');
    put16(record0, 0, 1); // no compression
    // The text length in bytes, which is the size of the single uncompressed text record.
    put32(record0, 4, quint32(html.size()));
    put16(record0, 8, 1); // one text record
    put16(record0, 10, 4096);
    put16(record0, 12, encryption);
    // The MOBI header starts at byte 16, and its length field follows the magic at 0x14.
    record0.replace(16, 4, "MOBI");
    put32(record0, 0x14, kMobiHeader);
    put32(record0, 0x18, 2);     // a book
    put32(record0, 0x1C, 65001); // UTF-8
    put32(record0, 0x20, 1234);
    put32(record0, 0x24, 6);
    // Ten fields, 0x28 through 0x4C inclusive.
    for (qsizetype at = 0x28; at <= 0x4C; at += 4)
        put32(record0, at, kNone); // no dictionary indexes
    put32(record0, 0x50, 2);       // the first record after the text
    // The full name's offset is record0's size at this point, 248, which is where the name is
    // appended below.
    put32(record0, 0x54, quint32(record0.size()));
    put32(record0, 0x58, quint32(title.size()));
    put32(record0, 0x68, 6);
    put32(record0, 0x6C, kNone); // no images
    put32(record0, 0xA4, kNone);
    put32(record0, 0xA8, kNone); // no DRM records
    put16(record0, 0xC0, 1);
    put16(record0, 0xC2, 1);
    put32(record0, 0xC4, 1);
    for (qsizetype at : {0xC8, 0xD0, 0xE0, 0xE8, 0xEC, 0xF4})
        put32(record0, at, kNone);
    // The name, two zero bytes, then zero padding to a multiple of 4: a 5-byte name gives 248 + 5
    // + 2 = 255, padded to 256.
    record0 += title + QByteArray(2, '\0');
    while (record0.size() % 4)
        record0 += '\0';

    // The record list: record 0, the HTML as the one text record, and the end-of-file record's
    // four fixed bytes.
    const std::vector<QByteArray> records{record0, html, QByteArray("\xE9\x8E\x0D\x0A", 4)};
    // A 78-byte database header: the name at 0, "BOOKMOBI" at 60, and the record count at 76.
    QByteArray bytes(78, '\0');
    bytes.replace(0, 5, "xiyou");
    bytes.replace(60, 8, "BOOKMOBI");
    put16(bytes, 76, quint16(records.size()));
    // The first record starts past the header, 8 bytes per list entry and 2 gap bytes: 78 + 24 + 2
    // = 104 for three records; each later offset adds the previous record's size.
    qsizetype offset = 78 + 8 * qsizetype(records.size()) + 2;
    for (size_t i = 0; i < records.size(); ++i) {
        QByteArray entry(8, '\0');
        put32(entry, 0, quint32(offset));
        // The high byte is zero and the rest is the record's id: 0, 2, 4.
        put32(entry, 4, quint32(2 * i));
        bytes += entry;
        offset += records[i].size();
    }
    // The two gap bytes counted in the first offset above.
    bytes += QByteArray(2, '\0');
    for (const QByteArray &record : records)
        bytes += record;
    return bytes;
}

inline QByteArray mobiHtml()
{
    // The b element stays inline, mbp:pagebreak adds no line, and the title is not part of
    // mobiText.
    return R"(<html><head><title>西游</title></head><body>
<h1>第一回</h1><p>诗曰：混沌未分天地乱，<b>茫茫</b>渺渺无人见。</p><mbp:pagebreak/>
<h2>第二回</h2><p>悟彻菩提真妙理。</p></body></html>)";
}

inline const char *mobiText()
{
    return "第一回\n"
           "诗曰：混沌未分天地乱，茫茫渺渺无人见。\n"
           "第二回\n"
           "悟彻菩提真妙理。";
}

} // namespace fixtures
