#include "fuzz_check.h"
#include "settings/reading_place.h"
#include "settings/reading_positions.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

// The positions file may hold anything: a hand may have edited it, a crash or
// a full disk cut it short. What is read from it holds to the bounds the
// window counts on: recent paths, newest first, none empty nor twice, no more
// than asked for; the book marked open is the newest entry, with a size and
// place that are not negative, and the same book as its digest finds. Storing
// a book puts it first and keeps the rest in their order, the open book's
// place among them, and what is written reads back the same: stored again
// unchanged, the file comes out byte for byte as it was. A place stored for a
// book is given back only inside the text the box holds. A book's chapter
// rule is named by a plain word, comes back as kept, stays with the book as
// its place moves, and keeping it touches no other book's.
namespace {

using settings::ReadingPositions;

// One file in a folder of its own, made once: every call of the reader reads
// the file afresh, as the program's do.
const QString &positionsFile()
{
    static const QString file = [] {
        char folder[] = "/tmp/fuzz_reading_positions.XXXXXX";
        fuzz::require(::mkdtemp(folder) != nullptr, "a folder for the positions file can be made");
        static const QString path = QString::fromLocal8Bit(folder);
        std::atexit([] { QDir(path).removeRecursively(); });
        return path + QStringLiteral("/reading-positions.ini");
    }();
    return file;
}

void put(const QByteArray &content)
{
    QFile file(positionsFile());
    fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size(),
                  "the fuzzer can write the positions file");
}

QByteArray contentNow()
{
    QFile file(positionsFile());
    fuzz::require(file.open(QIODevice::ReadOnly), "the positions file is there after a write");
    return file.readAll();
}

bool isRuleName(const QString &name)
{
    return name.size() <= ReadingPositions::kMaxRuleName && std::all_of(name.begin(), name.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
           });
}

bool sameBook(const std::optional<ReadingPositions::OpenBook> &a, const ReadingPositions::OpenBook &b)
{
    return a && a->book.path == b.book.path && a->book.size == b.book.size && a->book.digest == b.book.digest
        && a->position == b.position;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    put(input);
    ReadingPositions positions(positionsFile());

    const QStringList paths = positions.recentPaths(INT_MAX);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        fuzz::require(!paths[i].isEmpty(), "no recent path is empty");
        fuzz::require(paths.indexOf(paths[i]) == i, "no recent path comes twice");
    }
    fuzz::require(positions.recentPaths(0).isEmpty(), "no more recent paths than asked for");
    fuzz::require(positions.recentPaths(2) == paths.first(std::min<qsizetype>(2, paths.size())),
                  "the fewer recent paths are the newest");

    const auto open = positions.openBook();
    const auto openRule = open ? positions.chapterRuleOf(open->book.path, open->book.size)
                               : ReadingPositions::ChapterRule{};
    fuzz::require(isRuleName(openRule.name) && (!openRule.name.isEmpty() || openRule.pattern.isEmpty()),
                  "a rule is named by a plain word, and a pattern has a rule");
    if (open) {
        fuzz::require(paths.front() == open->book.path, "the book marked open is the newest");
        fuzz::require(open->book.size >= 0 && open->position >= 0, "no size or place is negative");
        fuzz::require(positions.positionOf(open->book.path, open->book.size) == open->position,
                      "the open book's place is its file's position");
        if (!open->book.digest.isEmpty())
            fuzz::require(sameBook(positions.bookWithDigest(open->book.digest), *open),
                          "the open book is the most recent one with its digest");
    }

    // A book not among them: stored, it comes first and the others follow in
    // their order, as many as there is room for.
    QString added = QStringLiteral("/书/新的一本.txt");
    while (paths.contains(added))
        added += u'~';
    fuzz::require(positions.remember(added, 7, 3), "a book is stored in a readable positions file");
    const QByteArray stored = contentNow();
    const QStringList after = positions.recentPaths(INT_MAX);
    fuzz::require(!after.isEmpty() && after.front() == added, "the book stored is the newest");
    fuzz::require(after.size() <= ReadingPositions::kMaxEntries, "no more than the entries kept");
    fuzz::require(paths.first(std::min(paths.size(), after.size() - 1)) == after.sliced(1),
                  "the books stored before follow in their order");
    fuzz::require(positions.positionOf(added, 7) == 3, "the book stored has its place");
    fuzz::require(!positions.openBook(), "a book stored without the mark leaves no book open");
    if (open) {
        fuzz::require(positions.positionOf(open->book.path, open->book.size) == open->position,
                      "the book open before keeps its place");
        if (!open->book.digest.isEmpty())
            fuzz::require(sameBook(positions.bookWithDigest(open->book.digest), *open),
                          "the book open before is found by its digest");
    }

    // Marked open and closed again, nothing else changed: the file written
    // is read and written back the same.
    fuzz::require(positions.rememberOpen({added, 7, {}}, 3), "a book is marked open");
    fuzz::require(sameBook(positions.openBook(), {{added, 7, {}}, 3}), "the book marked open is the open one");
    fuzz::require(positions.closeBook(), "the open mark is taken away");
    fuzz::require(contentNow() == stored, "what was written reads back the same");

    // The open book of the file as it came, opened in the box: its place is
    // given back only inside the text, and it is the open book again.
    put(input);
    settings::ReadingPlace place(positionsFile());
    const auto last = place.lastOpenBook();
    fuzz::require(open ? sameBook(last, *open) : !last, "the last open book is the file's open book");
    if (open) {
        const QString text(1000, u'字');
        const auto at = place.openBook(open->book.path, open->book.size, text);
        fuzz::require(at == (open->position < text.size() ? std::optional<qsizetype>(open->position) : std::nullopt),
                      "a book's place is given back when it lies inside its text");
        const auto reopened = place.lastOpenBook();
        fuzz::require(reopened && reopened->book.path == open->book.path && reopened->position == at.value_or(0),
                      "the book opened is open, at its place");
    }

    // A rule kept for a book not among them, and its place moved on.
    put(input);
    const ReadingPositions::ChapterRule rule{QStringLiteral("pattern"), QStringLiteral(" ^第\\d+章=[1]\n\\u")};
    fuzz::require(positions.setChapterRule({added, 7, {}}, rule), "a rule is kept for a book");
    fuzz::require(positions.chapterRuleOf(added, 7) == rule, "the rule kept comes back");
    fuzz::require(positions.remember(added, 7, 5) && positions.chapterRuleOf(added, 7) == rule,
                  "a book's rule stays as its place moves");
    if (open && open->book.path != added)
        fuzz::require(positions.chapterRuleOf(open->book.path, open->book.size) == openRule,
                      "keeping a rule touches no other book's");
    return 0;
}
