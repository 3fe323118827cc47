// What the reading view costs with a 10 MB book in the box: a new line
// spacing (our layout spreads the lines as they are drawn) against giving
// every block a line height in its format, a new letter size, and finding
// words that are not there, which searches the whole book twice (after
// the cursor and again round the end).
#include "app/reading_view.h"
#include "bench_timing.h"
#include "book.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const settings::配置文件 settings{base::ProgramDirectory(folder.path())};
    QWidget window;
    auto *box = new QPlainTextEdit(&window);
    auto *status = new QLabel(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(status);
    app::ReadingView view(window, *box, *status, settings);
    window.resize(540, 360);
    window.show();
    const QString book = tenMegabyteBook();
    box->setPlainText(book);
    box->moveCursor(QTextCursor::End);
    QApplication::processEvents();

    int step = 0;
    const double spacing = bestSeconds(3, [&] {
        view.setLineSpacing(app::ReadingView::kLineSpacings[++step % 4]);
        box->repaint(); // the lines in view spread and drawn
    });
    const double size = bestSeconds(3, [&] {
        view.setFontSize(14 + ++step % 2);
        box->repaint();
    });
    view.openFind();
    view.findWindow()->查找内容().setText(QStringLiteral("不在书中的话"));
    const double find = bestSeconds(3, [&] { view.find(false); });

    // The other way: a line height in every block's format, one edit of the
    // book, which the box's layout does not even look at.
    view.setLineSpacing(100);
    const QTextBlock first = box->document()->firstBlock();
    const qreal before = box->document()->documentLayout()->blockBoundingRect(first).height();
    QTextCursor all(box->document());
    const double blockFormats = bestSeconds(1, [&] {
        QTextBlockFormat format;
        format.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(format);
        box->repaint();
    });

    std::printf("%lld characters, %d paragraphs in the box\n\n", static_cast<long long>(book.size()),
                box->document()->blockCount());
    std::printf("%-44s %10.3f ms\n", "line height in every block's format", blockFormats * 1000);
    std::printf("%-44s %10.0f px, %.0f px with it\n", "  a paragraph's height", before,
                box->document()->documentLayout()->blockBoundingRect(first).height());
    std::printf("%-44s %10d (the book marked changed: %s)\n", "  steps to undo it",
                box->document()->availableUndoSteps(), box->document()->isModified() ? "yes" : "no");
    reportAtMost("a new line spacing", spacing * 1000, "ms", 50);
    reportAtMost("a new letter size", size * 1000, "ms", 100);
    reportAtMost("finding words that are not there", find * 1000, "ms", 100);
    return 0;
}
