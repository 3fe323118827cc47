// The reading positions file: a position comes back for the same path and
// size only, any path survives the file, the newest hundred are kept, a
// damaged file is read as far as it can be, and a failed write keeps the old
// file. A book's chapter rule stays with it, and keys of a newer version
// outlive an older one's writes.
#include "settings/reading_positions.h"
#include "support/pipe_release.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <limits>

namespace {

// Reads the whole file, or returns an empty array when it cannot be opened, so a missing file and
// an empty one compare equal in the before-and-after checks.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts raw bytes where the store reads them and stops the whole run with qFatal if the open fails
// or fewer bytes are written, so no case runs on a half-written fixture.
void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Non-ASCII folders make every stored path go through the file's text encoding; bookPath(3) gives
// /home/读者/书/第3本.txt.
QString bookPath(int n) { return QStringLiteral("/home/读者/书/第%1本.txt").arg(n); }

} // namespace

class ReadingPositionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared after dir and before positions on purpose: members are built in declaration order,
    // so the temporary folder exists before its path is taken, and the path is set before the
    // store is built from it.
    const QString iniPath = dir.filePath(QStringLiteral("reading-positions.ini"));
    // One store serves every slot while init removes the file and some slots rewrite it by hand,
    // so these tests rely on each call reflecting the file as it stands at that moment.
    settings::ReadingPositions positions{iniPath};

private slots:
    // Clears whatever stands at the path, a file or a folder, so every slot starts from a missing
    // file.
    void init()
    {
        QFile::remove(iniPath);
        QDir(iniPath).removeRecursively();
    }

    // A lookup alone must not create the file: it answers nullopt and the path stays empty.
    void a_missing_file_has_no_positions_and_stays_missing()
    {
        QCOMPARE(positions.positionOf(bookPath(1), 100), std::nullopt);
        QVERIFY(!QFile::exists(iniPath));
    }

    // An entry is found by path and size together; a fresh store built on the same file must see
    // what the shared one wrote.
    void position_comes_back_for_the_same_path_and_size()
    {
        QVERIFY(positions.remember(bookPath(1), 1000, 250));
        QVERIFY(positions.remember(bookPath(2), 2000, 0));
        QCOMPARE(positions.positionOf(bookPath(1), 1000), qsizetype(250));
        QCOMPARE(positions.positionOf(bookPath(2), 2000), qsizetype(0));
        QCOMPARE(settings::ReadingPositions(iniPath).positionOf(bookPath(1), 1000), qsizetype(250));

        QCOMPARE(positions.positionOf(bookPath(1), 1001), std::nullopt); // the file changed
        QCOMPARE(positions.positionOf(bookPath(3), 1000), std::nullopt);
        // Matching is case-sensitive: an upper-cased path is another book.
        QCOMPARE(positions.positionOf(bookPath(1).toUpper(), 1000), std::nullopt);

        QVERIFY(positions.remember(bookPath(1), 1000, 900)); // read on
        QCOMPARE(positions.positionOf(bookPath(1), 1000), qsizetype(900));
        // A new size under the same path makes a second entry instead of overwriting the first, so
        // both sizes answer afterwards.
        QVERIFY(positions.remember(bookPath(1), 1500, 7)); // the same path, now another text
        QCOMPARE(positions.positionOf(bookPath(1), 1500), qsizetype(7));
        QCOMPARE(positions.positionOf(bookPath(1), 1000), qsizetype(900));
    }

    void large_numbers_come_back()
    {
        // 5 << 40 needs more than 32 bits, and the largest qsizetype checks that a position makes
        // the round trip without overflow.
        const qint64 size = qint64(5) << 40;
        const qsizetype position = std::numeric_limits<qsizetype>::max();
        QVERIFY(positions.remember(bookPath(1), size, position));
        QCOMPARE(positions.positionOf(bookPath(1), size), position);
    }

    // Each refused call returns false and leaves errorString set, and the file stays byte for byte
    // as before; the next good call clears errorString again.
    void negative_numbers_and_empty_paths_are_refused()
    {
        QVERIFY(positions.remember(bookPath(1), 10, 5));
        const QByteArray before = contentOf(iniPath);
        QVERIFY(!positions.remember(bookPath(1), -1, 5));
        QVERIFY(!positions.errorString().isEmpty());
        QVERIFY(!positions.remember(bookPath(1), 10, -1));
        QVERIFY(!positions.remember(QString(), 10, 5));
        QCOMPARE(contentOf(iniPath), before);
        QVERIFY(positions.remember(bookPath(1), 10, 6));
        QVERIFY(positions.errorString().isEmpty());
    }

    // Paths carrying the file's own marks (brackets, '=', ';', '#'), line breaks, blanks at the
    // ends, BOM, lone surrogates and a 2000-fold repeat must all be stored so that they read back
    // exactly.
    void any_path_survives_the_file_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("equals signs") << QStringLiteral("/书/a=b==c=.txt");
        QTest::newRow("semicolon and hash at the start") << QStringLiteral(";comment/#x;y.txt");
        QTest::newRow("brackets") << QStringLiteral("[1]/[section]/]x[.txt");
        // A path that spells out a whole second section must not turn into one; the check for
        // /other below would find it if it did.
        QTest::newRow("a line that looks like an entry")
            << QStringLiteral("/tmp/a\n[2]\npath=/other\nsize=1\nposition=2\n");
        QTest::newRow("CR, LF, tab") << QStringLiteral("/tmp/a\r\nb\tc\r");
        QTest::newRow("Chinese") << QStringLiteral("/home/小明/文档/三国演义（全本）.txt");
        QTest::newRow("outside the BMP") << QStringLiteral("/home/𠀋𪚥/😀.txt");
        QTest::newRow("backslashes and escape look-alikes") << QStringLiteral("C:\\书\\u0041\\\\n\\");
        QTest::newRow("blanks at both ends") << QStringLiteral("  /tmp/a b  ");
        QTest::newRow("ideographic space at the end") << QStringLiteral("/tmp/书\u3000");
        QTest::newRow("other control characters") << QStringLiteral("/tmp/\x01\x1b\x7f");
        QTest::newRow("half a surrogate pair") << QString(QChar(0xD800)) + QStringLiteral("/x") + QChar(0xDC00);
        QTest::newRow("byte-order mark") << QStringLiteral("\uFEFF/tmp/bom");
        QTest::newRow("very long") << QStringLiteral("/很长的名字=;[]\\").repeated(2000);
    }
    // Entries stored just before and just after must keep their own positions, so an odd path must
    // not spill into its neighbours.
    void any_path_survives_the_file()
    {
        QFETCH(QString, path);
        QVERIFY(positions.remember(QStringLiteral("/before"), 1, 11));
        QVERIFY(positions.remember(path, 42, 4242));
        QVERIFY(positions.remember(QStringLiteral("/after"), 1, 33));
        QCOMPARE(positions.positionOf(path, 42), qsizetype(4242));
        QCOMPARE(positions.positionOf(QStringLiteral("/before"), 1), qsizetype(11));
        QCOMPARE(positions.positionOf(QStringLiteral("/after"), 1), qsizetype(33));
        QCOMPARE(positions.positionOf(QStringLiteral("/other"), 1), std::nullopt);

        // Each entry keeps to its four lines, the section first.
        const QList<QByteArray> lines = contentOf(iniPath).split('\n');
        // Splitting on '\n' gives one line before the first section, three entries of four lines
        // each, and an empty piece after the last newline: 1 + 12 + 1 = 14. For i = 1, 5 and 9, i
        // / 4 + 1 gives sections [1], [2] and [3]. A path's line break written raw would break
        // this count.
        QCOMPARE(lines.size(), 1 + 3 * 4 + 1);
        for (int i = 1; i < 13; i += 4)
            QCOMPARE(lines[i], '[' + QByteArray::number(i / 4 + 1) + ']');
    }

    // Of 105 books stored in order, the first five are dropped and the last hundred remain.
    // Counting "\n[" counts section headers only because a line always comes before the first
    // section.
    void the_newest_hundred_are_kept()
    {
        for (int n = 1; n <= 105; ++n)
            QVERIFY(positions.remember(bookPath(n), n, n * 10));
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(positions.positionOf(bookPath(n), n), std::nullopt);
        for (int n = 6; n <= 105; ++n)
            QCOMPARE(positions.positionOf(bookPath(n), n), qsizetype(n * 10));
        QCOMPARE(contentOf(iniPath).count("\n["), settings::ReadingPositions::kMaxEntries);
    }

    // Storing book 1 again makes it the newest, so adding book 101 drops book 2, which is now the
    // oldest, and not book 1.
    void remembering_again_moves_a_file_to_the_front()
    {
        for (int n = 1; n <= 100; ++n)
            QVERIFY(positions.remember(bookPath(n), n, n));
        QVERIFY(positions.remember(bookPath(1), 1, 1000)); // the oldest is now the newest
        QVERIFY(positions.remember(bookPath(101), 101, 101));
        QCOMPARE(positions.positionOf(bookPath(1), 1), qsizetype(1000));
        QCOMPARE(positions.positionOf(bookPath(2), 2), std::nullopt);
        QCOMPARE(positions.positionOf(bookPath(3), 3), qsizetype(3));

        const QByteArray content = contentOf(iniPath);
        // Entries are written newest first: 101, then 1, then 100 down to 3.
        QVERIFY(content.indexOf(bookPath(101).toUtf8()) < content.indexOf(bookPath(1).toUtf8()));
        QVERIFY(content.indexOf(bookPath(1).toUtf8()) < content.indexOf(bookPath(100).toUtf8()));
        // The trailing '\n' pins the exact path, since bookPath(1) is also a prefix of books 10 to
        // 19 and 100; a count of one proves book 1 has no second entry.
        QCOMPARE(content.count(bookPath(1).toUtf8() + '\n'), 1);
    }

    // Files damaged or edited by hand: what can be read is, the rest is
    // skipped, and remembering writes a clean file again.
    void damaged_files_are_read_as_far_as_they_can_be_data()
    {
        // Each row gives a file's bytes, the book to look up, the position expected, and how many
        // of the file's entries survive a rewrite.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qsizetype>("expected"); // -1: no position
        QTest::addColumn<int>("readable");       // entries kept when the file is written again

        // Every entry built here is numbered [1], so rows that join two of them also test repeated
        // section numbers.
        const auto entry = [](const char *path, const char *size, const char *position) {
            return "[1]\npath=" + QByteArray(path) + "\nsize=" + size + "\nposition=" + position + '\n';
        };
        const QByteArray good = entry("/a", "10", "5");
        // Writing sizeof minus one keeps the embedded NUL byte and drops only the literal's
        // terminator.
        const char garbage[] = "\x00\xff\xfe[\x01=\n\x80\x81=\r\r";
        QTest::newRow("good") << good << "/a" << qint64(10) << qsizetype(5) << 1;
        QTest::newRow("empty") << QByteArray() << "/a" << qint64(10) << qsizetype(-1) << 0;
        QTest::newRow("binary garbage") << QByteArray(garbage, sizeof garbage - 1) << "/a" << qint64(10)
                                        << qsizetype(-1) << 0;
        // Lines that belong to no key or section are skipped, and the good entry among them still
        // reads.
        QTest::newRow("garbage around an entry") << "%%%\n=\n==\n[\n" + good + "]]]\nnonsense\n"
                                                 << "/a" << qint64(10) << qsizetype(5) << 1;
        // Keys that come before any section header are ignored, so the entry's 6 counts and not
        // the 5 above it.
        QTest::newRow("items before any section")
            << "path=/a\nsize=10\nposition=5\n" + entry("/a", "10", "6") << "/a" << qint64(10) << qsizetype(6) << 1;
        // A file cut off inside a key name loses that entry. A cut inside the last number keeps
        // the digits that were written, here 4.
        QTest::newRow("truncated in the last line")
            << QByteArray("[1]\npath=/a\nsize=10\nposit") << "/a" << qint64(10) << qsizetype(-1) << 0;
        QTest::newRow("truncated in a number")
            << QByteArray("[1]\npath=/a\nsize=10\nposition=4") << "/a" << qint64(10) << qsizetype(4) << 1;
        // A BOM, CR LF line ends and blanks around keys and values are all stripped when the file
        // is read.
        QTest::newRow("BOM, CR LF and blanks")
            << QByteArray("\xEF\xBB\xBF[1]\r\n  path = /a \r\n size=10\r\nposition= 5\r\n") << "/a" << qint64(10)
            << qsizetype(5) << 1;
        // Negative numbers and a leading '+' make the whole entry unreadable.
        QTest::newRow("negative position") << entry("/a", "10", "-5") << "/a" << qint64(10) << qsizetype(-1) << 0;
        QTest::newRow("negative size") << entry("/a", "-10", "5") << "/a" << qint64(-10) << qsizetype(-1) << 0;
        QTest::newRow("sign") << entry("/a", "+10", "5") << "/a" << qint64(10) << qsizetype(-1) << 0;
        QTest::newRow("huge position") << entry("/a", "10", "99999999999999999999999") << "/a" << qint64(10)
                                       << qsizetype(-1) << 0;
        // 9223372036854775808 is one past the largest qint64, so it must be refused and not wrap
        // around. Any size may be looked up, since nothing should be found.
        QTest::newRow("size just beyond 64 bits")
            << entry("/a", "9223372036854775808", "5") << "/a" << qint64(0) << qsizetype(-1) << 0;
        // The largest qint64 itself is accepted.
        QTest::newRow("largest size") << entry("/a", "9223372036854775807", "5") << "/a"
                                      << std::numeric_limits<qint64>::max() << qsizetype(5) << 1;
        QTest::newRow("not a number") << entry("/a", "ten", "5") << "/a" << qint64(10) << qsizetype(-1) << 0;
        // An entry's fields must all sit in one section; two halves in two sections do not make
        // one entry.
        QTest::newRow("fields split over two sections")
            << QByteArray("[1]\npath=/a\nposition=5\n[2]\nsize=10\n") << "/a" << qint64(10) << qsizetype(-1) << 0;
        QTest::newRow("empty path") << entry("", "10", "5") << "" << qint64(10) << qsizetype(-1) << 0;
        QTest::newRow("bad escape") << entry("/a\\q", "10", "5") << "/a\\q" << qint64(10) << qsizetype(-1) << 0;
        QTest::newRow("escape cut short") << entry("/a\\u00", "10", "5") << "/a" << qint64(10) << qsizetype(-1) << 0;
        QTest::newRow("escape with a sign") << entry("/\\u+041", "10", "5") << "/A" << qint64(10) << qsizetype(-1) << 0;
        QTest::newRow("escapes read") << entry("/\\u0041\\\\", "10", "5") << "/A\\" << qint64(10) << qsizetype(5) << 1;
        // For a key given twice in one entry the first counts. A bad first value is not rescued by
        // a good later one.
        QTest::newRow("a field given twice: the first counts") << good + "position=7\nsize=11\n"
                                                               << "/a" << qint64(10) << qsizetype(5) << 1;
        QTest::newRow("a bad first field spoils the entry") << entry("/a", "10", "x") + "position=7\n"
                                                            << "/a" << qint64(10) << qsizetype(-1) << 0;
        // Of two entries for the same book the first wins, and a rewrite keeps only one of them.
        QTest::newRow("duplicate entries: the first counts")
            << good + entry("/a", "10", "8") << "/a" << qint64(10) << qsizetype(5) << 1;
        QTest::newRow("a bad entry spoils no other")
            << entry("/a", "x", "1") + entry("/a", "10", "9") << "/a" << qint64(10) << qsizetype(9) << 1;
        // Section numbers need not be in order, and invalid UTF-8 in one path does not stop other
        // entries from being read; both rows keep two entries.
        QTest::newRow("numbers out of order")
            << QByteArray("[7]\npath=/b\nsize=1\nposition=1\n") + good << "/a" << qint64(10) << qsizetype(5) << 2;
        QTest::newRow("invalid UTF-8 in another path")
            << entry("/\xff\xfe", "10", "1") + good << "/a" << qint64(10) << qsizetype(5) << 2;
    }
    // After a rewrite triggered by /new, the looked-up answer must be the same as before, and the
    // file must hold the new section plus exactly the readable ones.
    void damaged_files_are_read_as_far_as_they_can_be()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, path);
        QFETCH(qint64, size);
        QFETCH(qsizetype, expected);
        QFETCH(int, readable);
        write(iniPath, content);
        const auto found = positions.positionOf(path, size);
        QCOMPARE(found, expected < 0 ? std::nullopt : std::optional<qsizetype>(expected));

        QVERIFY(positions.remember(QStringLiteral("/new"), 1, 2));
        QCOMPARE(positions.positionOf(QStringLiteral("/new"), 1), qsizetype(2));
        QCOMPARE(positions.positionOf(path, size), found);
        QCOMPARE(contentOf(iniPath).count("\n["), 1 + readable);
    }

    // Whatever the pattern, it comes back; the rule stays with its book as
    // its place moves, the book's entry stays where it is when the rule is
    // set, and a rule without a name takes it away.
    void a_chapter_rule_stays_with_its_book_data()
    {
        // Values lose blanks at their ends when read, so the row with blanks, like the ones with
        // backslashes and the file's own marks, comes back only if it is written escaped.
        QTest::addColumn<QString>("pattern");
        QTest::newRow("no pattern") << QString();
        QTest::newRow("backslashes") << QStringLiteral("^第\\d+[章节]\\s*\\\\$");
        QTest::newRow("marks of the file") << QStringLiteral("=[1];#x=]");
        QTest::newRow("blanks at the ends and a line break") << QStringLiteral(" 【.+】\n ");
        QTest::newRow("escape look-alike") << QStringLiteral("\\u0041");
    }
    // The third field of Book is given empty here, and rule and place are both keyed by path and
    // size.
    void a_chapter_rule_stays_with_its_book()
    {
        QFETCH(QString, pattern);
        using Rule = settings::ReadingPositions::ChapterRule;
        const Rule rule{QStringLiteral("pattern"), pattern};
        const settings::ReadingPositions::Book book{bookPath(1), 100, {}};
        // Book 2 is stored after book 1, so the recentPaths check shows that setting a rule did
        // not move book 1 to the front.
        QVERIFY(positions.rememberOpen(book, 40));
        QVERIFY(positions.remember(bookPath(2), 200, 7));
        QVERIFY(positions.setChapterRule(book, rule));
        // A fresh store must read the rule from disk. Another book, or the same path with another
        // size, reads as an empty rule.
        QCOMPARE(settings::ReadingPositions(iniPath).chapterRuleOf(bookPath(1), 100), rule);
        QCOMPARE(positions.chapterRuleOf(bookPath(2), 200), Rule{});
        QCOMPARE(positions.chapterRuleOf(bookPath(1), 101), Rule{});
        QCOMPARE(positions.recentPaths(2), (QStringList{bookPath(2), bookPath(1)}));
        QCOMPARE(positions.positionOf(bookPath(1), 100), qsizetype(40));

        // Moving the place and storing a third book must leave the rule attached to book 1.
        QVERIFY(positions.rememberOpen(book, 90));
        QVERIFY(positions.remember(bookPath(3), 300, 1));
        QCOMPARE(positions.chapterRuleOf(bookPath(1), 100), rule);
        QCOMPARE(positions.positionOf(bookPath(1), 100), qsizetype(90));

        // An empty rule removes the rule keys from the file entirely, not just their values.
        QVERIFY(positions.setChapterRule(book, {}));
        QCOMPARE(positions.chapterRuleOf(bookPath(1), 100), Rule{});
        QVERIFY(!contentOf(iniPath).contains("chapter-"));
    }

    // A book without an entry gets one for its rule, at the start of its
    // text; a name that is not a plain word is refused and keeps nothing.
    void a_chapter_rule_for_a_new_book_or_a_bad_name()
    {
        using Rule = settings::ReadingPositions::ChapterRule;
        // A rule set for a book with no entry creates one at position 0, and book 2 keeps its 7.
        QVERIFY(positions.remember(bookPath(2), 200, 7));
        QVERIFY(positions.setChapterRule({bookPath(1), 100, {}}, {QStringLiteral("brackets"), {}}));
        QCOMPARE(positions.chapterRuleOf(bookPath(1), 100), (Rule{QStringLiteral("brackets"), {}}));
        QCOMPARE(positions.positionOf(bookPath(1), 100), qsizetype(0));
        QCOMPARE(positions.positionOf(bookPath(2), 200), qsizetype(7));
        const QByteArray before = contentOf(iniPath);
        // A non-ASCII name, or one holding '=' and a line break, is refused with an error and
        // leaves the file byte for byte unchanged.
        QVERIFY(!positions.setChapterRule({bookPath(1), 100, {}}, {QStringLiteral("第一"), {}}));
        QVERIFY(!positions.setChapterRule({bookPath(1), 100, {}}, {QStringLiteral("a=b\n"), {}}));
        QVERIFY(!positions.errorString().isEmpty());
        QCOMPARE(contentOf(iniPath), before);
    }

    // A rule as an older version, a hand or a newer version left it; keys
    // this version does not know stay with their entry through writes.
    void chapter_rules_and_unknown_keys_in_the_file_data()
    {
        // Every row's entry holds position 5, which must still read whatever happens to the rule
        // keys.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        const QByteArray entry = "[1]\npath=/a\nsize=10\nposition=5\n";
        QTest::newRow("a file from before rules") << entry << QString() << QString();
        QTest::newRow("a rule") << entry + "chapter-rule=numbers\n"
                                << "numbers" << QString();
        QTest::newRow("a pattern, escaped") << entry + "chapter-rule=pattern\nchapter-pattern=^\\\\d+\\u0020\n"
                                            << "pattern"
                                            << "^\\d+ ";
        // A well-formed name this version does not know is still returned. A malformed name, an
        // unreadable pattern, or a pattern with no rule all read as an empty rule.
        QTest::newRow("a name this version does not know, kept") << entry + "chapter-rule=by-length-2\n"
                                                                 << "by-length-2" << QString();
        QTest::newRow("a name that is no word") << entry + "chapter-rule=Numbers!\n" << QString() << QString();
        QTest::newRow("a pattern that cannot be read") << entry + "chapter-rule=pattern\nchapter-pattern=\\q\n"
                                                       << QString() << QString();
        QTest::newRow("a pattern without a rule") << entry + "chapter-pattern=x\n" << QString() << QString();
        QTest::newRow("given twice: the first counts") << entry + "chapter-rule=numbers\nchapter-rule=brackets\n"
                                                       << "numbers" << QString();
        // Unknown keys go back out as written, with blanks around '=' kept, except the blank at
        // the end of the line, as the check on "note = 一=二" below shows.
        QTest::newRow("keys of a newer version") << entry + "bookmarks=12,40\nnote = 一=二 \nchapter-rule=spaced\n"
                                                 << "spaced" << QString();
    }
    void chapter_rules_and_unknown_keys_in_the_file()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        write(iniPath, content);
        const settings::ReadingPositions::ChapterRule rule{name, pattern};
        QCOMPARE(positions.chapterRuleOf(QStringLiteral("/a"), 10), rule);
        QCOMPARE(positions.positionOf(QStringLiteral("/a"), 10), qsizetype(5));
        // Only the last row carries unknown keys, so the checks after the rewrite depend on this
        // flag.
        const bool newer = content.contains("bookmarks");

        // Another book stored, then this one read on: nothing of it is lost.
        QVERIFY(positions.remember(QStringLiteral("/b"), 1, 2));
        // Storing /a again makes it newest, [1], and /b becomes [2]. The note line coming before
        // [2] shows that unknown keys stayed inside /a's own entry.
        QVERIFY(positions.remember(QStringLiteral("/a"), 10, 6));
        QCOMPARE(positions.chapterRuleOf(QStringLiteral("/a"), 10), rule);
        const QByteArray now = contentOf(iniPath);
        QCOMPARE(now.contains("bookmarks=12,40\nnote = 一=二\n"), newer);
        QVERIFY(now.indexOf("[2]") > now.indexOf("note") || !newer);
    }

    void a_failed_write_keeps_the_old_file_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("read-only folder") << "read-only folder";
        QTest::newRow("full disk") << "full disk";
        QTest::newRow("a folder in the file's place") << "folder";
    }
    // A separate temporary folder keeps the permission and file-kind changes away from the shared
    // one, and each row gets a fresh one.
    void a_failed_write_keeps_the_old_file()
    {
        QFETCH(QString, fault);
        QTemporaryDir own;
        const QString path = own.filePath(QStringLiteral("reading-positions.ini"));
        settings::ReadingPositions store(path);

        // A folder with content at the file's path makes the store fail, and the folder and its
        // contents must still be there afterwards.
        if (fault == "folder") {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
            QVERIFY(!store.remember(bookPath(2), 20, 6));
            QVERIFY(!store.errorString().isEmpty());
            QVERIFY(QFileInfo::exists(path + QStringLiteral("/inside")));
            QCOMPARE(store.positionOf(bookPath(2), 20), std::nullopt);
            return;
        }
        // The process owner root writes into read-only folders anyway, so that row would not fail
        // and is skipped.
        if (fault == "read-only folder" && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder; the full disk stands in for it");

        // A good file is stored first, so the checks can show that the failed write left it
        // untouched.
        QVERIFY(store.remember(bookPath(1), 10, 5));
        const QByteArray before = contentOf(path);
        bool written = true;
        if (fault == "read-only folder") {
            QVERIFY(QFile::setPermissions(own.path(), QFile::ReadOwner | QFile::ExeOwner));
            written = store.remember(bookPath(2), 20, 6);
            // Write permission is given back so that QTemporaryDir can remove the folder
            // afterwards.
            QFile::setPermissions(own.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            // No file may grow beyond the old one's size, as on a full disk.
            rlimit old{};
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
            // With SIGXFSZ ignored, going past the size limit makes the write call fail instead of
            // ending the process.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = old;
            // The limit is the old file's size in bytes; adding a second entry makes the content
            // longer, so the new file cannot be written in full.
            small.rlim_cur = rlim_t(before.size());
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            written = store.remember(bookPath(2), 20, 6);
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
        QVERIFY(!written);
        QVERIFY(!store.errorString().isEmpty());
        QCOMPARE(contentOf(path), before);
        // Apart from the old file, nothing is left in the folder, hidden files included.
        QCOMPARE(QDir(own.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("reading-positions.ini")});
        QCOMPARE(store.positionOf(bookPath(1), 10), qsizetype(5));
        QCOMPARE(store.positionOf(bookPath(2), 20), std::nullopt);
    }

    // The window asks for positions at every import: what stands in the
    // file's place is not waited on, read without end, nor replaced.
    void only_a_regular_file_is_read_data()
    {
        // Each row puts something other than a regular file at the settings path: the pipe itself,
        // or a link to it.
        QTest::addColumn<QString>("kind");
        // No device stands in here: as root, a write through a link to one
        // would replace the device itself.
        QTest::newRow("a named pipe") << "pipe";
        QTest::newRow("a link to a named pipe") << "link";
    }
    void only_a_regular_file_is_read()
    {
        QFETCH(QString, kind);
        QTemporaryDir own;
        const QString path = own.filePath(QStringLiteral("reading-positions.ini"));
        // For a link, the pipe gets its own name and the settings path becomes a symbolic link to
        // it.
        const QString pipe = kind == "pipe" ? path : own.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (kind == "link")
            QVERIFY(QFile::link(pipe, path));
        settings::ReadingPositions store(path);
        // The starting values differ from the expected results, so each check shows that its call
        // really ran: 0 against nullopt, "?" against empty, true against false.
        std::optional<qsizetype> position = 0;
        QStringList recent{QStringLiteral("?")};
        bool remembered = true;
        // The three calls run through the helper and must come back while the pipe has no writer;
        // otherwise the check fails with the given message.
        QVERIFY2(support::finishesWithoutAWriter(pipe,
                                                 [&] {
                                                     position = store.positionOf(bookPath(1), 10);
                                                     recent = store.recentPaths(10);
                                                     remembered = store.remember(bookPath(1), 10, 5);
                                                 }),
                 "waited for a writer");
        QCOMPARE(position, std::nullopt);
        QVERIFY(recent.isEmpty());
        QVERIFY(!remembered);
        // The error text must contain the expected phrase, and on failure the whole text is
        // printed.
        QVERIFY2(store.errorString().contains(QStringLiteral("不是普通文件")), qPrintable(store.errorString()));
        // The pipe is still not a regular file, so remember did not replace it.
        QVERIFY(!QFileInfo(pipe).isFile());
    }
};

QTEST_GUILESS_MAIN(ReadingPositionsTest)
#include "test_reading_positions.moc"
