// How long the box takes to show a text whose one line has no place to
// break (a base64 blob), against a Chinese text of as many characters on
// one line, which breaks anywhere.
#include "app/main_window.h"
#include "bench_timing.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QApplication>

#include <cstdio>

namespace {

double secondsToShow(app::主窗口 &window, const QString &text)
{
    return bestSeconds(1, [&] {
        window.设置文本内容({});
        QApplication::processEvents();
        window.设置文本内容(text);
        window.控件().文本->repaint(); // lays out what the box shows
        QApplication::processEvents();
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestPlatform env;
    app::ProcessState state;
    app::主窗口 window(state, env.platform, env.desktop);
    window.show();

    constexpr qsizetype kCharacters = 10'000'000;
    const double chinese = secondsToShow(window, QString(kCharacters, QChar(0x4E2D)));
    const double letters = secondsToShow(window, QString(kCharacters, u'a'));
    std::printf("10 M Chinese characters on one line: %.2f s\n", chinese);
    reportAtMost("10 M letters on one line", letters, "s", 3.0);
    std::printf("letters against Chinese: %.2f\n", letters / chinese);
    return 0;
}
