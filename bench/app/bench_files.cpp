// Figures for a 10 MB book in GBK: importing it into the box, and exporting
// the box's text again, each through the window's own handlers.
#include "app/main_window.h"
#include "base/ansi_codec.h"
#include "bench_timing.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    // The offscreen platform lets the window run without a display, and it has to be set before
    // QApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;

    const QString line = QStringLiteral("第一章 夜色渐深，他翻开那本旧书，轻声读了起来。Chapter one.\n");
    const QByteArray lineBytes = ansi::encode(line);
    // The copy count rounds up, so the book just passes 10 MB: a line of 80 bytes would give
    // 125001 copies, 10,000,080 bytes.
    const QByteArray book = lineBytes.repeated(10'000'000 / lineBytes.size() + 1);
    QFile file(dir.filePath("book.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(book) != book.size())
        return 1;
    file.close();
    std::printf("book: %.1f MB of GBK\n", book.size() / 1e6);

    ScriptedPrompts prompts;
    TestPlatform env;
    app::ProcessState state;
    app::主窗口 window(state, env.platform, env.desktop);
    window.show();
    const double import = bestSeconds(3, [&] {
        // Each round clears the box first, so every import starts from an empty box.
        window.设置文本内容({});
        // One answer is queued per round, before the click that raises the file prompt.
        prompts.fileAnswers.push_back(runtime::FileChoice{file.fileName(), 0});
        window.控件().按钮1->click();
        QApplication::processEvents(); // until the box has laid out what it shows
    });
    reportAtMost("import of the book until it is in the box", import, "s", 1.0);
    // GBK gives a Chinese character two bytes, so a whole import holds fewer characters than the
    // file has bytes. Half the byte count separates a whole import from a cut-short one.
    if (window.文本内容().size() < book.size() / 2)
        return 1;

    const double exported = bestSeconds(3, [&] {
        prompts.fileAnswers.push_back(runtime::FileChoice{dir.filePath("out.txt"), 0});
        window.控件().按钮9->click();
    });
    reportAtMost("text export of the book", exported, "s", 0.3);
    window.导入文件号.reset();
    // The exit code is 0 only when the exported file is larger than the GBK book.
    return QFile(dir.filePath("out.txt")).size() > book.size() ? 0 : 1;
}
