// What 开 始 阅 读 costs with a 10 MB book in the box, with the real engine
// on the sound server: the longest time the window does not answer, and the
// memory the reading takes beyond the box itself.
#include "app/main_window.h"
#include "bench_timing.h"
#include "book.h"
#include "speech/espeak/espeak_engine.h"
#include "speech/process_memory.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

// The longest gap between the ticks of a 1 ms timer while `seconds` pass.
double longestStall(double seconds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    while (clock.nsecsElapsed() < qint64(seconds * 1e9))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return longest / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ScriptedPrompts prompts; // a failure shows as a message, not as a box left open
    const speech::EspeakBackend espeak;
    TestPlatform env;
    app::ProcessState state;
    TestPlatform::start(state, espeak.makeEngine());
    app::主窗口 window(state, env.platform, env.desktop);
    window.created();
    window.show();
    QApplication::processEvents();

    const long long empty = residentBytes();
    window.设置文本内容(tenMegabyteBook());
    QApplication::processEvents();
    const long long withBook = residentBytes();
    std::printf("the box with the book: %.0f MB\n", (withBook - empty) / 1e6);

    const bool peakKnown = resetPeak();
    QElapsedTimer click;
    click.start();
    QTimer::singleShot(0, &window, [&] { window.控件().朗读->click(); });
    const double handler = (QApplication::processEvents(), click.nsecsElapsed() / 1e9);
    const double stall = std::max(handler, longestStall(3.0));
    reportAtMost("longest stall after 开 始 阅 读", stall * 1000, "ms", 50);
    if (peakKnown)
        reportAtMost("memory of the reading beyond the box", (peakResidentBytes() - withBook) / 1e6, "MB", 40);
    window.控件().停止->click();
    for (const auto &message : prompts.messages)
        std::printf("the window said: %s\n", qPrintable(message.text));
    return prompts.messages.empty() ? 0 : 1;
}
