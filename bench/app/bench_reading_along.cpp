// What following the voice costs: highlighting the sentence being heard and
// keeping it in view, per sentence, in a box holding a 10 MB book, against
// the same in a box holding one page. The sentences are taken one after
// another from the middle of the book, as a reading goes.
#include "app/reading_follower.h"
#include "bench_timing.h"
#include "book.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <cstdio>

namespace {

// Seconds per sentence for `sentences` sentences from `from` on.
double perSentence(QPlainTextEdit &box, qsizetype from, int sentences)
{
    app::ReadingFollower follower(box);
    const QString text = box.toPlainText();
    return bestSeconds(3,
                       [&] {
                           qsizetype at = from;
                           for (int i = 0; i < sentences; ++i) {
                               follower.heardAt(at);
                               QApplication::processEvents(); // the view is drawn as it moves
                               at = text.indexOf(u'。', at) + 1;
                               if (at <= 0 || at >= text.size())
                                   at = from;
                           }
                       })
        / sentences;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QPlainTextEdit box;
    box.resize(540, 300);
    box.show();

    constexpr int kSentences = 500;
    const QString book = tenMegabyteBook();
    box.setPlainText(book.left(4000));
    const double page = perSentence(box, 0, kSentences);
    box.setPlainText(book);
    const double whole = perSentence(box, book.size() / 2, kSentences);

    std::printf("%d sentences, %lld characters in the box\n\n", kSentences, static_cast<long long>(book.size()));
    std::printf("%-44s %10.3f ms\n", "per sentence, one page in the box", page * 1000);
    std::printf("%-44s %10.3f ms\n", "per sentence, 10 MB book in the box", whole * 1000);
    // A sentence lasts seconds; what matters is that the book's size adds nothing.
    reportAtMost("10 MB book against one page", whole / page, "", 1.5);
    return 0;
}
