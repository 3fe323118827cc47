// Figures for a 10 MB book in the main window: storing and restoring the
// saved text, and the status rules that run on every mouse movement.
#include "app/main_window.h"
#include "base/ansi_codec.h"
#include "bench_timing.h"
#include "book.h"
#include "support/test_platform.h"
#include "text/saved_text.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestPlatform env;
    app::ProcessState state;
    const text::备份文件 备份文件 = env.备份文件();

    const QString book = tenMegabyteBook();
    std::printf("book: %.1f MB in the code page\n", ansi::encode(book).size() / 1e6);

    bool stored = false;
    // Only the last round's result reaches the check below, so a store that fails in an earlier
    // round alone goes unnoticed.
    reportAtMost("保存备份文本 (store)", bestSeconds(3, [&] { stored = 备份文件.保存备份文本(book); }), "s", 0.5);
    QString restored;
    // A failed load becomes an empty string, which never equals the book, so the check below
    // catches it.
    reportAtMost("读取备份文本 (load)", bestSeconds(3, [&] { restored = 备份文件.读取备份文本().value_or(QString()); }),
                 "s", 0.5);
    if (!stored || restored != book) {
        std::printf("the saved text did not come back whole\n");
        return 1;
    }

    app::主窗口 window(state, env.platform, env.desktop);
    window.设置文本内容(book);
    constexpr int kEvents = 20000;
    // One event is reused at one fixed point, so each send runs the status rules without any real
    // movement.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    const double seconds = bestSeconds(3, [&] {
        for (int i = 0; i < kEvents; ++i)
            QApplication::sendEvent(&window, &move);
    });
    // The best total is turned into microseconds per event: 0.2 s over 20000 events is 10 us.
    reportAtMost("mouse movement over a 10 MB box, per event", seconds / kEvents * 1e6, "us", 20);
    return 0;
}
