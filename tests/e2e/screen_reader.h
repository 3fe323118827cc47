#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// What a screen reader sees of one program and does with it, through
// atspi_driver.py beside this file: the program is found by the title of one
// of its windows, and its controls by role and accessible name, "ROLE:NAME"
// ("push button:开 始 阅 读"), or by the path find() gave ("@0/19").
//
// One driver process listens for the whole session, as a screen reader
// does, so the program always sends the events a screen reader hears; each
// step runs the driver once more. Steps run the event loop while they wait,
// so recorders and the listener keep reading meanwhile. Every step waits up
// to `timeoutSeconds` for its control to be there and shown.
class ScreenReader {
public:
    // A control as a keyboard user meets it: shown, enabled, able to take
    // the focus.
    struct Control {
        QString path; // from the window down: "@3/0"
        QString role;
        QString name;
    };

    explicit ScreenReader(const QString &windowTitle);
    ~ScreenReader();
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    // Starts listening; false when the accessibility bus or the driver
    // cannot be had (failure() says why).
    bool listen();

    // The control's path, for a control whose name changes.
    std::optional<QString> find(const QString &control, int timeoutSeconds = 10);
    std::optional<QString> name(const QString &control);
    // Its states as AT-SPI names them: "enabled", "sensitive", "showing", …
    std::optional<QStringList> states(const QString &control, int timeoutSeconds = 10);
    // Where the caret stands in its text.
    std::optional<int> caret(const QString &control);
    std::optional<QString> text(const QString &control);
    // A slider's position.
    std::optional<double> value(const QString &control);
    // Its press action; a disabled button has none and is not pressed.
    bool press(const QString &control, int timeoutSeconds = 10);
    // The controls inside a window, in the order of its tree.
    std::optional<QList<Control>> controls(const QString &window);
    // The path, from the window down, of the control inside it that has the
    // keyboard focus.
    std::optional<QString> focused(const QString &window);
    // The names of the list items inside it, shown or not: a closed combo
    // box's choices.
    std::optional<QStringList> items(const QString &control);
    // Where it is on the screen, or the character at `offset` in its text.
    std::optional<QRect> extents(const QString &control, std::optional<int> offset = std::nullopt);
    bool setText(const QString &control, const QString &text);
    bool setValue(const QString &control, double value);
    bool waitFor(const QString &control, int timeoutSeconds = 10);
    bool waitUntilGone(const QString &control, int timeoutSeconds = 10);
    // Waits for the name-change event that makes the name `text`; fails when
    // the name changed without the event a screen reader would hear.
    bool waitForName(const QString &control, const QString &text, int timeoutSeconds = 10);

    // Why the last step failed, and the last things heard before.
    QString failure() const { return m_failure; }
    // Every event heard so far, one line each.
    QString heard();

private:
    std::optional<QString> run(const QStringList &arguments, int timeoutSeconds = 10, const QByteArray &input = {});

    QString m_title;
    QProcess m_listener;
    QByteArray m_heard;
    QString m_failure;
};
