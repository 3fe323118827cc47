// How long finding the chapters of a 10 MB novel takes, against counting its
// line breaks (QString::count of '\n', the least any look at every line
// costs) in the same run.
//
// The book is about 5 M Chinese characters (10 MB in the code page):
// indented paragraphs of prose, some starting with words a heading starts
// with ("第二天，", "后来"), and a heading every ~5000 characters. It is timed
// with "\n" line ends, and again with "\r\n".
#include "bench_timing.h"
#include "text/chapters.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

constexpr qsizetype kBookCharacters = 5'000'000;
constexpr qsizetype kChapterCharacters = 5'000;

// The book, and in `headings` how many chapter headings it holds.
QString novel(const QString &lineEnd, std::size_t &headings)
{
    const QStringList paragraphs = {
        QStringLiteral("\u3000\u3000夜色渐深，他翻开那本旧书，轻声读了起来，窗外的雨一直没有停。"),
        QStringLiteral("\u3000\u3000第二天，雨停了，院子里满是落叶，她站在门口等了很久，终于听见了脚步声。"),
        QStringLiteral("\u3000\u3000“你来了？”她问。他点点头，没有说话，只是把伞靠在墙边。"),
        QStringLiteral("\u3000\u3000后来他们都不再提起那一夜的事，仿佛什么也没有发生过一样。"),
        QStringLiteral("\u3000\u3000第三章说到的那座山，如今已经看不见了，只剩下一片荒草和几间破屋。"),
    };
    QString book;
    book.reserve(kBookCharacters + 1000);
    book += QStringLiteral("书名：夜雨") + lineEnd + lineEnd;
    int chapter = 0;
    qsizetype nextHeading = 0;
    for (int p = 0; book.size() < kBookCharacters; ++p) {
        if (book.size() >= nextHeading) {
            book += QStringLiteral("第%1章\u3000夜雨%1").arg(++chapter) + lineEnd;
            nextHeading = book.size() + kChapterCharacters;
        }
        book += paragraphs[p % paragraphs.size()] + lineEnd;
    }
    headings = chapter;
    return book;
}

} // namespace

int main()
{
    constexpr int kRounds = 5;
    std::size_t headings = 0;
    std::size_t headingsCrlf = 0;
    const QString lf = novel(QStringLiteral("\n"), headings);
    const QString crlf = novel(QStringLiteral("\r\n"), headingsCrlf);

    qsizetype lines = 0;
    const double counting = bestSeconds(kRounds, [&] { lines = lf.count(u'\n'); });
    std::size_t found = 0;
    const double lfSeconds = bestSeconds(kRounds, [&] { found = text::findChapters(lf).size(); });
    std::size_t foundCrlf = 0;
    const double crlfSeconds = bestSeconds(kRounds, [&] { foundCrlf = text::findChapters(crlf).size(); });

    std::printf("%lld characters, %lld lines, %zu chapters (%zu with \\r\\n)\n\n", static_cast<long long>(lf.size()),
                static_cast<long long>(lines), found, foundCrlf);
    std::printf("%-44s %10.3f ms\n", "count of '\\n' (reference)", counting * 1000);
    std::printf("%-44s %10.3f ms\n", "findChapters, \\n line ends", lfSeconds * 1000);
    std::printf("%-44s %10.3f ms\n", "findChapters, \\r\\n line ends", crlfSeconds * 1000);
    std::printf("%-44s %10.1f x\n", "findChapters (\\n) against the reference", lfSeconds / counting);
    std::printf("%-44s %10.1f x\n", "findChapters (\\r\\n) against the reference", crlfSeconds / counting);
    reportAtMost("findChapters, 10 MB book, \\n", lfSeconds, "s", 0.3);
    reportAtMost("findChapters, 10 MB book, \\r\\n", crlfSeconds, "s", 0.3);
    // The title page before the first heading is a chapter of its own.
    return found == headings + 1 && foundCrlf == headingsCrlf + 1 ? 0 : 1;
}
