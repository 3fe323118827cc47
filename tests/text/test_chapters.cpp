// Chapter headings of Chinese novels: which lines are headings and which are
// prose that starts with a heading's words, and the chapters of whole texts
// with their positions, whatever their line ends; the other rules a person
// may choose, their own pattern among them, refused when it is wrong or too
// slow; long chapters cut into parts.
#include "text/chapters.h"

#include <QtTest>

namespace {

using Chapters = std::vector<text::Chapter>;

// Formats chapters as [position "title", ...] only for failure messages; {{0, "第一章"}} shows as [0
// "第一章"].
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
    // Each search starts after the previous match, so lineAndTitle must follow the order of the
    // text. A line that also appears earlier, such as 第一回 inside the preface, is then found at its
    // later place.
    for (const auto &[line, title] : lineAndTitle) {
        const qsizetype at = text.indexOf(line, from);
        if (at < 0)
            qFatal("no %s in the fixture", qPrintable(line));
        chapters.push_back({at, title});
        from = at + line.size();
    }
    return chapters;
}

// Every chapter starts at a line that is not blank, and is no longer than
// the limit unless a line in it runs over half of it.
QString partProblem(const QString &text, const Chapters &chapters)
{
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const qsizetype at = chapters[i].position;
        // A chapter runs up to the next chapter's position; the last one runs to the end of the
        // text.
        const qsizetype to = i + 1 < chapters.size() ? chapters[i + 1].position : text.size();
        // A chapter must start at 0 or right after "\n", so this check fits texts broken by LF.
        if (at > 0 && text[at - 1] != u'\n')
            return QStringLiteral("chapter %1 starts inside a line").arg(i);
        // section keeps the chapter's first line only; if trimming leaves it empty, the chapter
        // starts at a blank line.
        if (text.mid(at).section(u'\n', 0, 0).trimmed().isEmpty())
            return QStringLiteral("chapter %1 starts at a blank line").arg(i);
        qsizetype longest = 0;
        for (const QString &line : text.mid(at, to - at).split(u'\n'))
            longest = std::max(longest, line.size());
        // A chapter over the limit passes only when one of its lines is longer than half the
        // limit, since such a line cannot be split at line starts.
        if (to - at > text::kLongChapter && longest <= text::kLongChapter / 2)
            return QStringLiteral("chapter %1 is %2 long").arg(i).arg(to - at);
    }
    return {};
}

using Kind = text::ChapterRule::Kind;

} // namespace

// Both types are used as data columns, and addColumn and QFETCH need them registered with the
// meta-type system.
Q_DECLARE_METATYPE(Chapters)
Q_DECLARE_METATYPE(text::ChapterRule)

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
        // 两 and 零 count as numerals, so 第两百零三章 reads as a number followed by the 章 marker.
        QTest::newRow("两 and 零") << QStringLiteral("第两百零三章") << true;
        QTest::newRow("〇") << QStringLiteral("第一〇八回") << true;
        QTest::newRow("capital numerals") << QStringLiteral("第壹佰贰拾叁章 大写") << true;
        QTest::newRow("bracket after the marker") << QStringLiteral("第十章（上）") << true;
        // A comma inside the title keeps the line a heading; the row with a comma right after the
        // marker shows the opposite.
        QTest::newRow("comma inside the title") << QStringLiteral("第1章 重生，回到十年前") << true;
        QTest::newRow("question mark at the end") << QStringLiteral("第5章 你是谁？") << true;
        QTest::newRow("ellipsis at the end") << QStringLiteral("第九章 等待……") << true;

        // Arabic numerals, ASCII and full-width.
        QTest::newRow("Arabic") << QStringLiteral("第12章 风云再起") << true;
        // Blanks may stand between 第, the number and the marker.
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
        // 部 followed by 分 is the word 部分, not the 部 marker with a title.
        QTest::newRow("第一部分") << QStringLiteral("第一部分") << false;
        QTest::newRow("第一回合") << QStringLiteral("第一回合 他输了") << false;
        QTest::newRow("第二天") << QStringLiteral("第二天，雨停了。") << false;
        QTest::newRow("尾声中") << QStringLiteral("尾声中，众人散去") << false;
        QTest::newRow("后来") << QStringLiteral("后来他走了") << false;
        QTest::newRow("前言不搭后语") << QStringLiteral("前言不搭后语") << false;
        QTest::newRow("comma right after the marker") << QStringLiteral("第三章，他读完了") << false;
        // Ending in 。 makes prose, while ？ and …… may end a heading.
        QTest::newRow("。 at the end") << QStringLiteral("第三章 他合上了书。") << false;
        QTest::newRow("。 in the middle") << QStringLiteral("第三章 完。下一章见") << false;
        QTest::newRow("；") << QStringLiteral("第三章 他来了；她走了") << false;
        QTest::newRow("ends with ，") << QStringLiteral("第三章 他说，") << false;
        QTest::newRow("ends with ：") << QStringLiteral("第三章 他说：") << false;
        QTest::newRow("English sentence") << QStringLiteral("Chapter 3 was the best.") << false;
        QTest::newRow("Chapters") << QStringLiteral("Chapters 1 to 3") << false;
        QTest::newRow("Chapter without a number") << QStringLiteral("Chapter one") << false;
        // Upper-case XII is a Roman number, but m, i and x in lower case read as a word, so the
        // line is prose.
        QTest::newRow("lower-case Roman is a word") << QStringLiteral("Chapter mix") << false;
        QTest::newRow("Chapter glued to its number") << QStringLiteral("Chapter12") << false;
        QTest::newRow("quoted") << QStringLiteral("“第三章 落日”") << false;

        // Lines that are not headings by their shape.
        QTest::newRow("just 第") << QStringLiteral("第") << false;
        QTest::newRow("第 and a marker without a number") << QStringLiteral("第章") << false;
        QTest::newRow("第 and a number without a marker") << QStringLiteral("第十二") << false;
        // Arabic and Chinese numerals mixed in one number are refused.
        QTest::newRow("mixed numerals") << QStringLiteral("第1百章") << false;
        // A 13-digit number is refused as too long.
        QTest::newRow("number too long") << QStringLiteral("第1234567890123章") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blank") << QStringLiteral("\u3000 \t") << false;
        // "第一章 " is 4 units, plus kMaxHeadingLength - 4 characters, which makes exactly
        // kMaxHeadingLength; the trailing full-width blanks do not count.
        QTest::newRow("longest heading") << QStringLiteral("第一章 ") + QString(text::kMaxHeadingLength - 4, u'长')
                + QStringLiteral("\u3000\u3000")
                                         << true;
        // Here 4 + (kMaxHeadingLength - 3) is one unit over the limit.
        QTest::newRow("one character too long")
            << QStringLiteral("第一章 ") + QString(text::kMaxHeadingLength - 3, u'长') << false;
        // 10 characters repeated 10,000 times make a 100,000-unit line, which must be refused
        // without trouble.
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
        // Every BMP code unit, lone surrogates included, is put before "第一章". The result must be a
        // heading exactly when the unit is a blank by isSpace() or U+FEFF.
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

        // A preface before the first heading becomes its own chapter, titled by its line with its
        // blanks made single spaces. The prose lines that mention 第一回 and 第四回中 make no chapters.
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

        // Leading blank lines are skipped: the only chapter starts at the indented line. Its title
        // is cut to 12 + 14 * 2 = 40 units.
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

        // Positions count the "\r" units of the text, but titles hold none. Full-width digits are
        // kept, and two full-width blanks become one space.
        const QString crlf = QStringLiteral("序言\r\n正文。\r\n\r\n第１章\u3000\u3000开端\r\n正文。\r\n第2章 结局\r\n");
        QTest::newRow("CRLF") << crlf
                              << expectedIn(crlf,
                                            {{QStringLiteral("序言"), QStringLiteral("序言")},
                                             {QStringLiteral("第１章"), QStringLiteral("第１章 开端")},
                                             {QStringLiteral("第2章"), QStringLiteral("第2章 结局")}});

        // Text broken only by CR still gives each chapter at the start of its line.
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

        // Empty and blank texts give no chapters at all, while a text without headings gives one.
        QTest::newRow("empty") << QString() << Chapters{};
        QTest::newRow("blank") << QStringLiteral("\n \u3000\r\n\t\r\n") << Chapters{};
    }
    void chapters_of_a_text()
    {
        QFETCH(QString, text);
        QFETCH(Chapters, expected);
        const Chapters found = text::findChapters(text);
        // QVERIFY2 with shown() prints both lists when they differ.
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

        // The 《红楼梦》 line makes no chapter of its own: the first chapter starts at 0 and takes the
        // first heading's title.
        const QString titled = QStringLiteral(
            "《红楼梦》\n第一回　甄士隐梦幻识通灵\n正文。\n第二回 贾夫人仙逝扬州城\n正文。");
        QTest::newRow("title line") << titled
                                    << Chapters{{0, QStringLiteral("第一回 甄士隐梦幻识通灵")},
                                                {titled.indexOf(QStringLiteral("第二回")),
                                                 QStringLiteral("第二回 贾夫人仙逝扬州城")}};

        // Blank lines before the title are dropped, so the first chapter starts at the title line,
        // not at 0.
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

        // A short 楔子 heading keeps its chapter and its title, but that chapter starts at the title
        // line at 0.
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

        // With no heading the whole text is one file, titled by its line.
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
        // CRLF and blank lines before the title are skipped, and the author after 》 is dropped.
        QTest::newRow("in 《》 with the author, after blank lines")
            << QStringLiteral("\r\n\u3000\u3000《红楼梦》\u3000曹雪芹\r\n第一回 开端") << QStringLiteral("红楼梦");
        // The line is trimmed, and the runs of blanks inside it become single spaces.
        QTest::newRow("plain line, blanks made one space")
            << QStringLiteral("  石头  记 \n正文。") << QStringLiteral("石头 记");
        QTest::newRow("empty 《》: the line as it stands") << QStringLiteral("《》\n正文。") << QStringLiteral("《》");
        QTest::newRow("a heading first") << QStringLiteral("第一回 开端\n正文。") << QString();
        // Lines ending in 。 or ， are prose, so they give no title.
        QTest::newRow("a sentence first") << QStringLiteral("话说天下大势。\n第一回 开端") << QString();
        QTest::newRow("a clause first") << QStringLiteral("却说那日，\n第一回 开端") << QString();
        // Exactly kMaxLeadTitleLength characters are a title; the next row, one character longer,
        // gives none.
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

    // One book's lines as each rule sees them: the title line before the
    // first heading is a chapter of its own, unless the rule takes it.
    void chapters_by_rule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<text::ChapterRule>("rule");
        QTest::addColumn<QStringList>("titles");

        const QString book = QStringLiteral("红楼梦\n"
                                            "\n"
                                            "【第一卷】\n"
                                            "\n"
                                            "第一章 开端\n"
                                            "正文。第一回合他输了。\n"
                                            "1. 初见\n"
                                            "十分钟后，他来了。\n"
                                            "第三章说到的人\n"
                                            "\u3000\u3000第1节 夜雨\n"
                                            "一、再见\n"
                                            "\n"
                                            "别离\n"
                                            "\n"
                                            "“走吧！”\n"
                                            "\n"
                                            "砰！\n"
                                            "\n"
                                            "〖尾声〗 春暖\n"
                                            "【叮。】\n"
                                            "完。");
        const QString title = QStringLiteral("红楼梦");
        // The default rule is the built-in one. It takes 第一章 and the indented 第1节, but not
        // 第三章说到的人, and not 第一回合 inside a line.
        QTest::newRow("built-in") << book << text::ChapterRule{} << QStringList{title, "第一章 开端", "第1节 夜雨"};
        // The ChapterOnly rule keeps the 第…章 heading and drops 第1节.
        QTest::newRow("第…章 only") << book << text::ChapterRule{Kind::ChapterOnly, {}}
                                    << QStringList{title, "第一章 开端"};
        // Numbered takes "1. 初见" and "一、再见" but not "十分钟后，他来了。".
        QTest::newRow("numbers") << book << text::ChapterRule{Kind::Numbered, {}}
                                 << QStringList{title, "1. 初见", "一、再见"};
        // Bracketed takes 【第一卷】 and 〖尾声〗 春暖 but not 【叮。】.
        QTest::newRow("brackets") << book << text::ChapterRule{Kind::Bracketed, {}}
                                  << QStringList{title, "【第一卷】", "〖尾声〗 春暖"};
        // Spaced takes 【第一卷】 and 别离, short lines with a blank line on both sides; “走吧！” and 砰！,
        // also between blank lines, are not taken.
        QTest::newRow("short lines between blank ones")
            << book << text::ChapterRule{Kind::Spaced, {}} << QStringList{title, "【第一卷】", "别离"};
        // Any line the pattern matches becomes a chapter, titled by the whole line, marks and all.
        QTest::newRow("a pattern, marks and all")
            << book << text::ChapterRule{Kind::Pattern, QStringLiteral("^正文|^\\d+\\.")}
            << QStringList{title, "正文。第一回合他输了。", "1. 初见"};
        // The pattern sees the trimmed line, so ^ and $ match the indented line.
        QTest::newRow("a pattern sees the line trimmed")
            << book << text::ChapterRule{Kind::Pattern, QStringLiteral("^第\\d+节 夜雨$")}
            << QStringList{title, "第1节 夜雨"};
        // A pattern that matches nothing leaves only the title line's chapter.
        QTest::newRow("a pattern that finds nothing")
            << book << text::ChapterRule{Kind::Pattern, QStringLiteral("^Chapter")} << QStringList{title};

        // Full-width digits count as numbers; "2024年春天，他来了。" starts with a number but is not
        // taken.
        const QString numbered = QStringLiteral("001\n正文。\n００２ 相逢\n2024年春天，他来了。\n3.\n完。");
        QTest::newRow("numbers alone, full-width too")
            << numbered << text::ChapterRule{Kind::Numbered, {}} << QStringList{"001", "００２ 相逢", "3."};
        // "一" follows the text's opening line break, "二" is followed by a blank line made with
        // CRLF, and "三" is the last line, with nothing after it. "正文很长" has a blank line only
        // before it, so it is not taken.
        const QString spaced = QStringLiteral("\n一\n\n正文很长\n没有空行\n\n二\r\n\r\n正文。\n\n三");
        QTest::newRow("spaced, CRLF and the last line")
            << spaced << text::ChapterRule{Kind::Spaced, {}} << QStringList{"一", "二", "三"};
    }
    void chapters_by_rule()
    {
        QFETCH(QString, text);
        QFETCH(text::ChapterRule, rule);
        QFETCH(QStringList, titles);
        // A valid rule leaves failure empty and puts its chapters in chapters.
        const text::ChapterSearch search = text::searchChapters(text, rule);
        QCOMPARE(search.failure, QString());
        QStringList found;
        for (const text::Chapter &chapter : search.chapters) {
            found << chapter.title;
            // Each title must be its chapter's first line, trimmed, with runs of blanks made one
            // space.
            const QString line = text.mid(chapter.position).section(u'\n', 0, 0).trimmed();
            QVERIFY2(chapter.position == 0 || text[chapter.position - 1] == u'\n', qPrintable(chapter.title));
            QCOMPARE(line.simplified(), chapter.title);
        }
        QCOMPARE(found, titles);
        // findChapters with the same rule must agree with searchChapters, and the default rule
        // must also agree with findChapters given no rule.
        QVERIFY(text::findChapters(text, rule) == search.chapters);
        if (rule == text::ChapterRule{})
            QVERIFY(text::findChapters(text) == search.chapters);
    }

    // The rules' names in the file of reading positions.
    void rule_names()
    {
        // Each kind must come back from the name ruleName gives it.
        for (const Kind kind :
             {Kind::Headings, Kind::ChapterOnly, Kind::Numbered, Kind::Bracketed, Kind::Spaced, Kind::Pattern})
            QCOMPARE(text::ruleNamed(text::ruleName(kind)), kind);
        // A name that ruleName does not give, and the empty name, give no kind.
        QCOMPARE(text::ruleNamed(u"Headings"), std::nullopt);
        QCOMPARE(text::ruleNamed(u""), std::nullopt);
    }

    // A pattern that is not one says where and why, and no chapters come of
    // it; findChapters falls back on the built-in rule.
    void a_wrong_pattern_is_refused_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("problem");
        // An empty pattern and a blank one give the same message.
        QTest::newRow("empty") << QString() << QStringLiteral("规则是空的");
        QTest::newRow("blank") << QStringLiteral(" \u3000") << QStringLiteral("规则是空的");
        // The position counts characters from 1, so for the 3-character "^(第" the problem lies
        // just past the end, at 4.
        QTest::newRow("no closing parenthesis")
            << QStringLiteral("^(第") << QStringLiteral("规则有误（第 4 个字符处）：缺少右括号“)”");
        QTest::newRow("no closing bracket")
            << QStringLiteral("[第") << QStringLiteral("规则有误（第 3 个字符处）：缺少右方括号“]”");
        QTest::newRow("nothing to repeat")
            << QStringLiteral("*章")
            << QStringLiteral("规则有误（第 1 个字符处）：“*”“+”“?”或“{}”前面没有可重复的内容");
    }
    void a_wrong_pattern_is_refused()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, problem);
        // patternProblem must give the same message that searchChapters puts in failure.
        QCOMPARE(text::patternProblem(pattern), problem);
        const QString book = QStringLiteral("第一章 开端\n正文。");
        const text::ChapterSearch search = text::searchChapters(book, {Kind::Pattern, pattern});
        QCOMPARE(search.failure, problem);
        QVERIFY(search.chapters.empty());
        // With a refused pattern, findChapters gives what the built-in rule gives.
        QVERIFY(text::findChapters(book, {Kind::Pattern, pattern}) == text::findChapters(book));
    }

    // A pattern still at work when the time is up, or one PCRE gives up on,
    // is too slow for the book; no chapters come of it.
    void a_slow_pattern_is_stopped_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDeadlineTimer>("deadline");
        // QDeadlineTimer(0) has already expired, so even a quick pattern ends with the "too slow"
        // message.
        QTest::newRow("time is up") << QStringLiteral("^第") << QDeadlineTimer(0);
        // With no deadline, this row relies on PCRE giving up on the nested repeat.
        QTest::newRow("backtracking without end")
            << QStringLiteral("^(\\w+\\s?)*$") << QDeadlineTimer(QDeadlineTimer::Forever);
    }
    void a_slow_pattern_is_stopped()
    {
        QFETCH(QString, pattern);
        QFETCH(QDeadlineTimer, deadline);
        // The "!" after 60 'a's stops ^(\w+\s?)*$ from matching, and it fails only after trying
        // very many ways to split the 'a's.
        const QString book = QStringLiteral("第一章 开端\n") + QString(60, u'a') + QStringLiteral("!\n第二章 结局");
        const text::ChapterSearch search = text::searchChapters(book, {Kind::Pattern, pattern}, deadline);
        QCOMPARE(search.failure, QStringLiteral("规则太慢：在这本书里找章节用时太久"));
        QVERIFY(search.chapters.empty());
    }

    // A chapter longer than the limit becomes parts of about even size, each
    // at the start of a line that is not blank, titled by the chapter and
    // their number; shorter chapters and the title line stay as they are,
    // and so does a chapter that is a single line.
    void long_chapters_are_cut_into_parts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<text::ChapterRule>("rule");
        QTest::addColumn<QStringList>("titles");
        const QString line = QStringLiteral("\u3000\u3000他走了很久很久，天色渐渐暗了下来。\n"); // 20
        // At 20 units a line, this many lines make about two and a half limits, so the chapter
        // becomes three parts.
        const QString body = line.repeated(text::kLongChapter * 5 / 2 / line.size()); // two and a half limits
        const QString book = QStringLiteral("红楼梦\n第一回 开端\n") + body + QStringLiteral("第二回 结局\n完。");
        // The first part keeps the plain title, later ones count from （二）, and the title line
        // stays a chapter of its own.
        QTest::newRow("a long chapter in three")
            << book << text::ChapterRule{}
            << QStringList{"红楼梦", "第一回 开端", "第一回 开端（二）", "第一回 开端（三）", "第二回 结局"};
        QTest::newRow("by another rule") << QStringLiteral("【一】\n") + body << text::ChapterRule{Kind::Bracketed, {}}
                                         << QStringList{"【一】", "【一】（二）", "【一】（三）"};
        // Without headings, the chapter is titled by the first line trimmed, and its parts are
        // numbered the same way.
        QTest::newRow("a text without headings")
            << body << text::ChapterRule{}
            << QStringList{"他走了很久很久，天色渐渐暗了下来。", "他走了很久很久，天色渐渐暗了下来。（二）",
                           "他走了很久很久，天色渐渐暗了下来。（三）"};
        // Blank lines all around the even cuts: the parts start after them.
        const QString spaced = QStringLiteral("第一章 空\n")
            + (QStringLiteral("正文。\n") + QStringLiteral("\u3000\n").repeated(999)).repeated(160);
        QTest::newRow("blank lines at the cuts")
            << spaced << text::ChapterRule{}
            << QStringList{"第一章 空", "第一章 空（二）", "第一章 空（三）", "第一章 空（四）"};
        // One line twice the limit long has no line start to cut at; partProblem allows it because
        // that line is over half the limit.
        const QString oneLine = QStringLiteral("第一章 长\n") + QString(text::kLongChapter * 2, u'字');
        QTest::newRow("one line stays whole") << oneLine << text::ChapterRule{} << QStringList{"第一章 长"};
        // Just over 11 limits of lines give twelve parts, numbered in Chinese up to 十二.
        const QString many = QStringLiteral("第一章 长\n") + line.repeated(text::kLongChapter * 11 / line.size() + 1);
        QStringList twelve{"第一章 长"};
        for (const char16_t *n : {u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"十一", u"十二"})
            twelve << QStringLiteral("第一章 长（%1）").arg(QString::fromUtf16(n));
        QTest::newRow("parts counted in Chinese") << many << text::ChapterRule{} << twelve;
    }
    void long_chapters_are_cut_into_parts()
    {
        QFETCH(QString, text);
        QFETCH(text::ChapterRule, rule);
        QFETCH(QStringList, titles);
        const Chapters chapters = text::findChapters(text, rule);
        QStringList found;
        for (const text::Chapter &chapter : chapters)
            found << chapter.title;
        QCOMPARE(found, titles);
        const QString problem = partProblem(text, chapters);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // About even: no part of a cut chapter is less than half of another.
        std::vector<qsizetype> sizes;
        for (std::size_t i = 0; i + 1 < chapters.size(); ++i)
            if (chapters[i + 1].title.startsWith(chapters[i].title.section(u'（', 0, 0) + u'（'))
                sizes.push_back(chapters[i + 1].position - chapters[i].position);
        if (!sizes.empty()) {
            const auto [least, most] = std::minmax_element(sizes.begin(), sizes.end());
            // The smallest measured part must be at least half the largest.
            QVERIFY2(*least * 2 >= *most, qPrintable(QStringLiteral("%1 and %2").arg(*least).arg(*most)));
        }
    }

    // The audiobook's files by a rule: the title line goes with the first
    // heading the rule finds, and a long chapter is parts there too.
    void audio_chapters_by_a_rule()
    {
        const QString line = QStringLiteral("正文很长很长很长。\n");
        // About one and a half limits of lines, so 【一】 becomes two files.
        const QString body = line.repeated(text::kLongChapter * 3 / 2 / line.size());
        const QString book = QStringLiteral("红楼梦\n【一】\n") + body + QStringLiteral("【二】\n完。");
        const Chapters chapters = text::findAudioChapters(book, {Kind::Bracketed, {}});
        QStringList titles;
        for (const text::Chapter &chapter : chapters)
            titles << chapter.title;
        QCOMPARE(titles, (QStringList{"【一】", "【一】（二）", "【二】"}));
        // The title line goes with the first bracketed heading, so the first file starts at 0.
        QCOMPARE(chapters.front().position, 0);
        // Even with the title line in it, the first file is no longer than the limit.
        QVERIFY(chapters[1].position - chapters[0].position <= text::kLongChapter);
    }

    // Each chapter starts where a line starts, and the line there is the
    // heading the title was made from, in a book long enough to hold many.
    void every_heading_of_a_long_book()
    {
        QString book;
        QStringList titles;
        // 300 headings, each followed by 20 prose lines that start with 第二天 and mention 第N章 in the
        // middle; none of these lines may become a chapter.
        for (int i = 1; i <= 300; ++i) {
            const QString title = QStringLiteral("第%1章 标题%1").arg(i);
            titles << title;
            book += title + QStringLiteral("\r\n");
            book += QStringLiteral("\u3000\u3000第二天，他又读了第%1章。\r\n").arg(i).repeated(20);
        }
        const Chapters chapters = text::findChapters(book);
        // Equal counts mean that no prose line was taken as a heading and no heading was missed.
        QCOMPARE(qsizetype(chapters.size()), titles.size());
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const text::Chapter &chapter = chapters[i];
            QCOMPARE(chapter.title, titles[i]);
            // With CRLF line ends, a chapter's line starts after the LF of the pair.
            QVERIFY(chapter.position == 0 || book[chapter.position - 1] == u'\n');
            QVERIFY(QStringView(book).sliced(chapter.position).startsWith(titles[i]));
        }
    }
};

QTEST_GUILESS_MAIN(ChaptersTest)
#include "test_chapters.moc"
