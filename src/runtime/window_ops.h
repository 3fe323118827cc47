#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAbstractSlider;
class QAction;
class QKeySequence;
class QTimer;
class QWidget;

class QLabel;

namespace runtime {

// Returns after `ms` milliseconds while events, timer ticks included, go on
// being dispatched.
void waitDispatching(int ms);

// A slider position written by the program, held within the slider's range.
// It raises no position-changed event: only a person's changes do, so
// reading the settings back never writes them again.
void setSliderPosition(QAbstractSlider &slider, int position);

// The native handle of a window; the window gets one if it had none.
quintptr windowHandle(QWidget &window);

// Opacity level 0 (transparent) … 255 (opaque) of the window with this
// native handle; levels outside are held. Nothing for an unknown handle.
void setOpacity(quintptr window, int level);

// The opacity level a window has, 0 … 255.
int opacityLevel(const QWidget &window);

// A timer's interval in ms; 0 stops it, any other value (re)starts it.
void setTimerInterval(QTimer &timer, int ms);

// Outer size of a top-level window, its frame and caption included (the
// same as the inner size where nothing draws a frame).
int outerWidth(const QWidget &window);
int outerHeight(const QWidget &window);
void setOuterWidth(QWidget &window, int width);
void setOuterHeight(QWidget &window, int height);

// Places a control: left, top, width and height within its window's client
// area. Negative sizes count as 0.
void moveControl(QWidget &control, int left, int top, int width, int height);

// Qt's own texts (dialog buttons, file dialogs) in Chinese, whatever the
// desktop's language; false when the translation is not installed.
bool installChineseTranslation();

// The design's Windows fonts ("微软雅黑" …) resolve to an installed CJK font.
void installFontFallbacks();

// Screen readers meet the window as a window: Qt gives a window that is a
// plain QWidget the role of a client area ("filler"), which a screen reader
// does not announce when the window comes to the front. loadWindow() does
// it; a window opened otherwise calls it before it is first shown.
void announceAsWindow(QWidget &window);

// Says a short text to a screen reader without moving the focus: a status
// a person must hear (a reading ended, an export done). It appears as a
// notification in the window, the form screen readers speak as it shows.
// Screen readers speak only for the active window: while another of the
// program's windows is active (a progress that is closing), the text waits
// until the window is active again, or a moment at most.
class Announcer : public QObject {
public:
    explicit Announcer(QWidget &window);
    void announce(const QString &text);
    const QLabel &label() const { return *m_label; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const QString &text);

    QWidget &m_window;
    QLabel *m_label; // owned by the window
    QString m_waiting;
    QTimer *m_fallback;
};

// A window of the program: its created event runs once, after all its
// controls exist and before it is first shown.
class Window {
public:
    virtual ~Window() = default;
    virtual void created() {}
};

// An action of `window` whose keys work anywhere in it, in any of its
// controls.
QAction *addWindowAction(QWidget &window, const QString &name, const QList<QKeySequence> &keys);

// A small window of its own beside the main one: at its design position
// (50, 50), a fixed border with a close box only, deleted when closed.
void setUpSmallWindow(QWidget &window);

// Brings a window that is open already to the front, restored.
void bringToFront(QWidget &window);

// Creates nothing itself: announces it as a window, runs the window's
// created event, shows it and returns at once.
void loadWindow(QWidget &widget, Window &window);

// SIGTERM and SIGINT (a log-out, a shutdown, Ctrl+C) close `startWindow`
// as its close box would, from the event loop, so the program ends as on a
// close.
void closeOnTerminationSignals(QWidget &startWindow);

// Dispatches events until `startWindow` is destroyed.
void runMessageLoop(QWidget &startWindow);

} // namespace runtime
