#pragma once

#include <QString>

class QAbstractSlider;
class QWidget;

namespace runtime {

// Returns after `ms` milliseconds while events, timer ticks included, go on
// being dispatched.
void waitDispatching(int ms);

// A slider position written by the program, held within the slider's range.
// It raises no position-changed event: only a person's changes do, so
// reading the settings back never writes them again.
void setSliderPosition(QAbstractSlider &slider, int position);

// Opacity level 0 (transparent) … 255 (opaque); levels outside are held.
void setOpacity(QWidget *window, int level);

// Hands an address to the desktop's default browser.
bool openUrl(const QString &address);

// Qt's own texts (dialog buttons, file dialogs) in Chinese, whatever the
// desktop's language; false when the translation is not installed.
bool installChineseTranslation();

// The design's Windows fonts ("微软雅黑" …) resolve to an installed CJK font.
void installFontFallbacks();

// A window of the program: its created event runs once, after all its
// controls exist and before it is first shown.
class Window {
public:
    virtual ~Window() = default;
    virtual void created() {}
};

// Creates nothing itself: runs the window's created event, shows it and
// returns at once.
void loadWindow(QWidget &widget, Window &window);

// SIGTERM and SIGINT (a log-out, a shutdown, Ctrl+C) close `startWindow`
// as its close box would, from the event loop, so the program ends as on a
// close.
void closeOnTerminationSignals(QWidget &startWindow);

// Dispatches events until `startWindow` is destroyed.
void runMessageLoop(QWidget &startWindow);

} // namespace runtime
