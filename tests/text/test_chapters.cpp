// Chapter headings of Chinese novels: which lines are headings and which are
// prose that starts with a heading's words, and the chapters of whole texts
// with their positions, whatever their line ends.
#include "text/chapters.h"

#include <QtTest>

namespace {

using Chapters = std::vector<text::Chapter>;

QString shown(const Chapters &chapters)
{
    QStringList parts;
    for (const text::Chapter &chapter : chapters)
        parts << QStringLiteral("%1 \"%2\"").arg(chapter.position).arg(chapter.title);
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// Where each title's line starts in `text`: the chapters findChapters should
// give, found by a plain search so the test does not share its line reading.
Chapters expectedIn(const QString &text, const QList<std::pair<QString, QString>> &lineAndTitle)
{
    Chapters chapters;
    qsizetype from = 0;
    for (const auto &[line, title] : lineAndTitle) {
        const qsizetype at = text.indexOf(line, from);
        if (at < 0)
            qFatal("no %s in the fixture", qPrintable(line));
        chapters.push_back({at, title});
        from = at + line.size();
    }
    return chapters;
}

} // namespace

Q_DECLARE_METATYPE(Chapters)

class ChaptersTest : public QObject {
    Q_OBJECT

private slots:
    void heading_or_prose_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("heading");

        // Headings with Chinese numerals and the titles after them.
        QTest::newRow("回 with full-width spaces")
            << QStringLiteral("第一回　甄士隐梦幻识通灵　贾雨村风尘怀闺秀") << true;
        QTest::newRow("章 alone") << QStringLiteral("第一百二十章") << true;
        QTest::newRow("章 and a title") << QStringLiteral("第三章 初入江湖") << true;
        QTest::newRow("节 with ：") << QStringLiteral("第二节：夜雨") << true;
        QTest::newRow("卷 with 、") << QStringLiteral("第一卷、风起") << true;
        QTest::newRow("集 with ·") << QStringLiteral("第五集·重逢") << true;
        QTest::newRow("部 with :") << QStringLiteral("第二部: 归来") << true;
        QTest::newRow("两 and 零") << QStringLiteral("第两百零三章") << true;
        QTest::newRow("〇") << QStringLiteral("第一〇八回") << true;
        QTest::newRow("capital numerals") << QStringLiteral("第壹佰贰拾叁章 大写") << true;
        QTest::newRow("bracket after the marker") << QStringLiteral("第十章（上）") << true;
        QTest::newRow("comma inside the title") << QStringLiteral("第1章 重生，回到十年前") << true;
        QTest::newRow("question mark at the end") << QStringLiteral("第5章 你是谁？") << true;
        QTest::newRow("ellipsis at the end") << QStringLiteral("第九章 等待……") << true;

        // Arabic numerals, ASCII and full-width.
        QTest::newRow("Arabic") << QStringLiteral("第12章 风云再起") << true;
        QTest::newRow("Arabic with blanks around") << QStringLiteral("第 12 章") << true;
        QTest::newRow("full-width digits") << QStringLiteral("第１２章　风云再起") << true;
        QTest::newRow("full-width digits alone") << QStringLiteral("第１０８回") << true;

        // Blanks before and after.
        QTest::newRow("indented with U+3000") << QStringLiteral("\u3000\u3000第三章 落日") << true;
        QTest::newRow("indented with a tab") << QStringLiteral("\t第三章") << true;
        QTest::newRow("trailing blanks") << QStringLiteral("第三章 落日 \u3000 ") << true;
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFF第一章 开端") << true;

        // The words of prefaces, epilogues and extras.
        QTest::newRow("楔子") << QStringLiteral("楔子") << true;
        QTest::newRow("楔子 and a title") << QStringLiteral("楔子　一场大雪") << true;
        QTest::newRow("序章") << QStringLiteral("序章：开端") << true;
        QTest::newRow("序言") << QStringLiteral("序言") << true;
        QTest::newRow("引子") << QStringLiteral("  引子") << true;
        QTest::newRow("尾声") << QStringLiteral("尾声") << true;
        QTest::newRow("尾声 and a title") << QStringLiteral("尾声 春暖花开") << true;
        QTest::newRow("后记") << QStringLiteral("后记") << true;
        QTest::newRow("番外") << QStringLiteral("番外 小师妹") << true;
        QTest::newRow("番外 numbered") << QStringLiteral("番外一：往事") << true;
        QTest::newRow("番外篇") << QStringLiteral("番外篇") << true;

        // Latin.
        QTest::newRow("Chapter 12") << QStringLiteral("Chapter 12") << true;
        QTest::newRow("CHAPTER XII") << QStringLiteral("CHAPTER XII") << true;
        QTest::newRow("chapter with a title") << QStringLiteral("chapter 3: The Storm") << true;
        QTest::newRow("Chapter 1.") << QStringLiteral("Chapter 1.") << true;

        // Prose that starts with a heading's words.
        QTest::newRow("第四回中") << QStringLiteral("第四回中，宝玉初见黛玉。") << false;
        QTest::newRow("第四回中 without marks") << QStringLiteral("第四回中宝玉初见黛玉") << false;
        QTest::newRow("第三章说到") << QStringLiteral("第三章说到的那个人，后来怎样了？") << false;
        QTest::newRow("indented prose") << QStringLiteral("\u3000\u3000第三章说到这里") << false;
        QTest::newRow("第一部分") << QStringLiteral("第一部分") << false;
        QTest::newRow("第一回合") << QStringLiteral("第一回合 他输了") << false;
        QTest::newRow("第二天") << QStringLiteral("第二天，雨停了。") << false;
        QTest::newRow("尾声中") << QStringLiteral("尾声中，众人散去") << false;
        QTest::newRow("后来") << QStringLiteral("后来他走了") << false;
        QTest::newRow("前言不搭后语") << QStringLiteral("前言不搭后语") << false;
        QTest::newRow("comma right after the marker") << QStringLiteral("第三章，他读完了") << false;
        QTest::newRow("。 at the end") << QStringLiteral("第三章 他合上了书。") << false;
        QTest::newRow("。 in the middle") << QStringLiteral("第三章 完。下一章见") << false;
        QTest::newRow("；") << QStringLiteral("第三章 他来了；她走了") << false;
        QTest::newRow("ends with ，") << QStringLiteral("第三章 他说，") << false;
        QTest::newRow("ends with ：") << QStringLiteral("第三章 他说：") << false;
        QTest::newRow("English sentence") << QStringLiteral("Chapter 3 was the best.") << false;
        QTest::newRow("Chapters") << QStringLiteral("Chapters 1 to 3") << false;
        QTest::newRow("Chapter without a number") << QStringLiteral("Chapter one") << false;
        QTest::newRow("lower-case Roman is a word") << QStringLiteral("Chapter mix") << false;
        QTest::newRow("Chapter glued to its number") << QStringLiteral("Chapter12") << false;
        QTest::newRow("quoted") << QStringLiteral("“第三章 落日”") << false;

        // Lines that are not headings by their shape.
        QTest::newRow("just 第") << QStringLiteral("第") << false;
        QTest::newRow("第 and a marker without a number") << QStringLiteral("第章") << false;
        QTest::newRow("第 and a number without a marker") << QStringLiteral("第十二") << false;
        QTest::newRow("mixed numerals") << QStringLiteral("第1百章") << false;
        QTest::newRow("number too long") << QStringLiteral("第1234567890123章") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank") << QStringLiteral("\u3000 \t") << false;
        QTest::newRow("longest heading") << QStringLiteral("第一章 ") + QString(text::kMaxHeadingLength - 4, u'长')
                + QStringLiteral("\u3000\u3000")
                                         << true;
        QTest::newRow("one character too long")
            << QStringLiteral("第一章 ") + QString(text::kMaxHeadingLength - 3, u'长') << false;
        QTest::newRow("very long line") << QStringLiteral("第一章 ")
                + QStringLiteral("长长的一段话没有句号").repeated(10'000)
                                        << false;
    }
    void heading_or_prose()
    {
        QFETCH(QString, line);
        QFETCH(bool, heading);
        QCOMPARE(text::isChapterHeading(line), heading);
    }

    // Blanks before a heading are what QChar::isSpace() counts, and the
    // byte-order mark; any other character before it makes the line prose.
    void blanks_before_a_heading()
    {
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const QChar blank{char16_t(c)};
            const bool isBlank = blank.isSpace() || c == 0xFEFF;
            if (text::isChapterHeading(blank + QStringLiteral("第一章")) != isBlank)
                QFAIL(qPrintable(QStringLiteral("U+%1 before a heading").arg(uint(c), 4, 16, QChar(u'0'))));
        }
    }

    void chapters_of_a_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Chapters>("expected");

        const QString novel = QStringLiteral("\n\u3000\u3000红楼梦  作者：曹雪芹\n"
                                             "\u3000\u3000此开卷第一回也。\n"
                                             "\n"
                                             "第一回　甄士隐梦幻识通灵　贾雨村风尘怀闺秀\n"
                                             "\u3000\u3000第四回中所说的事，此处不提。\n"
                                             "\u3000\u3000第一章 正文\n"
                                             "正文。\n"
                                             "尾声\n"
                                             "完。\n");
        QTest::newRow("preface before the first heading")
            << novel
            << expectedIn(
                   novel,
                   {{QStringLiteral("\u3000\u3000红楼梦"), QStringLiteral("红楼梦 作者：曹雪芹")},
                    {QStringLiteral("第一回\u3000甄"), QStringLiteral("第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀")},
                    {QStringLiteral("\u3000\u3000第一章"), QStringLiteral("第一章 正文")},
                    {QStringLiteral("尾声"), QStringLiteral("尾声")}});

        const QString headed = QStringLiteral("第一章 开端\n正文。\n");
        QTest::newRow("heading on the first line")
            << headed << expectedIn(headed, {{QStringLiteral("第一章"), QStringLiteral("第一章 开端")}});

        const QString opening = QStringLiteral("这是一段没有章节的文字，"); // 12 characters
        const QString plain = QStringLiteral("  \n\t\n\u3000\u3000") + opening + QStringLiteral("很长").repeated(30)
            + QStringLiteral("。\n第二段。");
        QTest::newRow("no headings: one chapter, title cut")
            << plain
            << expectedIn(plain, {{QStringLiteral("\u3000\u3000这是"), opening + QStringLiteral("很长").repeated(14)}});

        // A character outside the BMP takes two code units; the 40th unit is
        // the first half of the 20th.
        const QString wide = QString::fromUcs4(U"𠀀", 1);
        QTest::newRow("title never cut in half a character")
            << (u'a' + wide.repeated(30)) << Chapters{{0, u'a' + wide.repeated(19)}};

        const QString lastLine = QStringLiteral("第一章 开端\n正文。\n第二章 结局");
        QTest::newRow("heading on the last line without a line break")
            << lastLine
            << expectedIn(lastLine,
                          {{QStringLiteral("第一章"), QStringLiteral("第一章 开端")},
                           {QStringLiteral("第二章"), QStringLiteral("第二章 结局")}});

        const QString crlf = QStringLiteral("序言\r\n正文。\r\n\r\n第１章\u3000\u3000开端\r\n正文。\r\n第2章 结局\r\n");
        QTest::newRow("CRLF") << crlf
                              << expectedIn(crlf,
                                            {{QStringLiteral("序言"), QStringLiteral("序言")},
                                             {QStringLiteral("第１章"), QStringLiteral("第１章 开端")},
                                             {QStringLiteral("第2章"), QStringLiteral("第2章 结局")}});

        const QString cr = QStringLiteral("前面的话\r第一章 开端\r正文。\r\r第二章 结局\r");
        QTest::newRow("CR") << cr
                            << expectedIn(cr,
                                          {{QStringLiteral("前面的话"), QStringLiteral("前面的话")},
                                           {QStringLiteral("第一章"), QStringLiteral("第一章 开端")},
                                           {QStringLiteral("第二章"), QStringLiteral("第二章 结局")}});

        // Lines longer than a few characters, tabs among them, and a line
        // break right after a tab.
        const QString mixed = QStringLiteral(
            "第一章 甲\n\t正文，很长很长很长很长很长很长很长很长很长。\r\n第二章 乙\r正文。\t\r\n\r"
            "第三章 丙\n\t\t正文，很长很长很长很长很长很长很长\t很长很长。\n第四章 丁");
        QTest::newRow("mixed line ends") << mixed
                                         << expectedIn(mixed,
                                                       {{QStringLiteral("第一章"), QStringLiteral("第一章 甲")},
                                                        {QStringLiteral("第二章"), QStringLiteral("第二章 乙")},
                                                        {QStringLiteral("第三章"), QStringLiteral("第三章 丙")},
                                                        {QStringLiteral("第四章"), QStringLiteral("第四章 丁")}});

        QTest::newRow("empty") << QString() << Chapters{};
        QTest::newRow("blank") << QStringLiteral("\n \u3000\r\n\t\r\n") << Chapters{};
    }
    void chapters_of_a_text()
    {
        QFETCH(QString, text);
        QFETCH(Chapters, expected);
        const Chapters found = text::findChapters(text);
        QVERIFY2(found == expected,
                 qPrintable(QStringLiteral("found %1\nexpected %2").arg(shown(found), shown(expected))));
    }

    // The files of an audiobook: a title, an author line or a short blurb
    // before the first heading are heard at the start of the first chapter,
    // a preface as long as kMinLeadChapterLength (blanks not counted) is a
    // file of its own, and a heading keeps its chapter whatever its length.
    void audio_chapters_of_a_text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Chapters>("expected");

        const QString titled = QStringLiteral(
            "《红楼梦》\n第一回　甄士隐梦幻识通灵\n正文。\n第二回 贾夫人仙逝扬州城\n正文。");
        QTest::newRow("title line") << titled
                                    << Chapters{{0, QStringLiteral("第一回 甄士隐梦幻识通灵")},
                                                {titled.indexOf(QStringLiteral("第二回")),
                                                 QStringLiteral("第二回 贾夫人仙逝扬州城")}};

        const QString blankFirst = QStringLiteral("\n\u3000\n\u3000\u3000红楼梦\n\n第一章 开端\n正文。");
        QTest::newRow("blank lines before the title: the chapter starts at the title")
            << blankFirst
            << expectedIn(blankFirst, {{QStringLiteral("\u3000\u3000红楼梦"), QStringLiteral("第一章 开端")}});

        // Blanks and line breaks do not count: an indented blurb one
        // character short of a file of its own, and one just long enough.
        const auto withLead = [](qsizetype length) {
            QString lead = QStringLiteral("红楼梦\n");
            for (qsizetype n = 3; n < length; n += 10)
                lead += QStringLiteral("\u3000\u3000")
                    + QStringLiteral("简").repeated(std::min<qsizetype>(10, length - n)) + QStringLiteral(" \n");
            return lead + QStringLiteral("第一章 开端\n正文。\n第二章 结局\n正文。");
        };
        const QString shortLead = withLead(text::kMinLeadChapterLength - 1);
        QTest::newRow("lead one character short of a file")
            << shortLead
            << expectedIn(shortLead,
                          {{QStringLiteral("红楼梦"), QStringLiteral("第一章 开端")},
                           {QStringLiteral("第二章"), QStringLiteral("第二章 结局")}});
        const QString preface = withLead(text::kMinLeadChapterLength);
        QTest::newRow("preface just long enough for a file")
            << preface
            << expectedIn(preface,
                          {{QStringLiteral("红楼梦"), QStringLiteral("红楼梦")},
                           {QStringLiteral("第一章"), QStringLiteral("第一章 开端")},
                           {QStringLiteral("第二章"), QStringLiteral("第二章 结局")}});

        const QString wedge = QStringLiteral("红楼梦\n楔子\n短。\n第一回 开端\n正文。");
        QTest::newRow("the title goes with a short 楔子, which stays")
            << wedge
            << expectedIn(wedge,
                          {{QStringLiteral("红楼梦"), QStringLiteral("楔子")},
                           {QStringLiteral("第一回"), QStringLiteral("第一回 开端")}});

        const QString one = QStringLiteral("红楼梦\r\n第一章 开端\r\n正文。");
        QTest::newRow("title and a single chapter, CRLF") << one << Chapters{{0, QStringLiteral("第一章 开端")}};

        const QString headed = QStringLiteral("第一章 开端\n正文。\n第二章 结局\n正文。");
        QTest::newRow("heading on the first line")
            << headed
            << expectedIn(headed,
                          {{QStringLiteral("第一章"), QStringLiteral("第一章 开端")},
                           {QStringLiteral("第二章"), QStringLiteral("第二章 结局")}});

        QTest::newRow("no headings: one file")
            << QStringLiteral("短短一句话。") << Chapters{{0, QStringLiteral("短短一句话。")}};
        QTest::newRow("empty") << QString() << Chapters{};
    }
    void audio_chapters_of_a_text()
    {
        QFETCH(QString, text);
        QFETCH(Chapters, expected);
        const Chapters found = text::findAudioChapters(text);
        QVERIFY2(found == expected,
                 qPrintable(QStringLiteral("found %1\nexpected %2").arg(shown(found), shown(expected))));
    }

    void book_title_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("in 《》") << QStringLiteral("《红楼梦》\n第一回 开端") << QStringLiteral("红楼梦");
        QTest::newRow("in 《》 with the author, after blank lines")
            << QStringLiteral("\r\n\u3000\u3000《红楼梦》\u3000曹雪芹\r\n第一回 开端") << QStringLiteral("红楼梦");
        QTest::newRow("plain line, blanks made one space")
            << QStringLiteral("  石头  记 \n正文。") << QStringLiteral("石头 记");
        QTest::newRow("empty 《》: the line as it stands") << QStringLiteral("《》\n正文。") << QStringLiteral("《》");
        QTest::newRow("a heading first") << QStringLiteral("第一回 开端\n正文。") << QString();
        QTest::newRow("a sentence first") << QStringLiteral("话说天下大势。\n第一回 开端") << QString();
        QTest::newRow("a clause first") << QStringLiteral("却说那日，\n第一回 开端") << QString();
        QTest::newRow("longest title") << QString(text::kMaxLeadTitleLength, u'长') + u'\n'
                                       << QString(text::kMaxLeadTitleLength, u'长');
        QTest::newRow("a line too long") << QString(text::kMaxLeadTitleLength + 1, u'长') << QString();
        QTest::newRow("blank") << QStringLiteral("\n\u3000\n") << QString();
    }
    void book_title()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QCOMPARE(text::bookTitle(text), title);
    }

    // Each chapter starts where a line starts, and the line there is the
    // heading the title was made from, in a book long enough to hold many.
    void every_heading_of_a_long_book()
    {
        QString book;
        QStringList titles;
        for (int i = 1; i <= 300; ++i) {
            const QString title = QStringLiteral("第%1章 标题%1").arg(i);
            titles << title;
            book += title + QStringLiteral("\r\n");
            book += QStringLiteral("\u3000\u3000第二天，他又读了第%1章。\r\n").arg(i).repeated(20);
        }
        const Chapters chapters = text::findChapters(book);
        QCOMPARE(qsizetype(chapters.size()), titles.size());
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const text::Chapter &chapter = chapters[i];
            QCOMPARE(chapter.title, titles[i]);
            QVERIFY(chapter.position == 0 || book[chapter.position - 1] == u'\n');
            QVERIFY(QStringView(book).sliced(chapter.position).startsWith(titles[i]));
        }
    }
};

QTEST_GUILESS_MAIN(ChaptersTest)
#include "test_chapters.moc"
