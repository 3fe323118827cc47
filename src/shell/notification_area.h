#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

namespace shell {

// Where the program's notification icon lives: the desktop's tray in the
// program, a recording in tests. One icon, its tip and its balloons; the
// icon only shows that the program runs, so nothing answers a click.
class NotificationArea : public QObject {
    Q_OBJECT
public:
    ~NotificationArea() override;

    // Shows the icon with its tip, or changes them while it shows. False
    // when the desktop has no tray to show it in.
    virtual bool show(const QIcon &icon, const QString &tip) = 0;

    // A balloon beside the icon, with the information icon. False when no
    // icon shows or nothing would show (an empty text).
    virtual bool showMessage(const QString &title, const QString &text) = 0;

    // Takes the icon away; nothing happens when none shows.
    virtual void hide() = 0;

signals:
    // A tray appeared after start (a panel came back): it knows nothing of
    // the icon, which has to be shown again.
    void appeared();
};

} // namespace shell
