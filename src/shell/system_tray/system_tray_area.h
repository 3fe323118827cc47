#pragma once

#include "shell/notification_area.h"

#include <memory>

class QSystemTrayIcon;

namespace shell {

// The notification area of the desktop the program runs on: one icon in the
// tray through Qt, with its tip and its balloons. The icon only shows that
// the program runs; clicking it does nothing.
//
// A tray that starts after the program (a panel restarted, a desktop that
// came up late) is heard of in both places Qt finds trays: a
// StatusNotifierItem host registering on the session bus, and a new owner of
// the X11 system-tray selection of the default screen.
class SystemTrayArea final : public NotificationArea {
    Q_OBJECT
public:
    SystemTrayArea();
    ~SystemTrayArea() override;

    // An icon without an image shows the program's own.
    bool show(const QIcon &icon, const QString &tip) override;
    bool showMessage(const QString &title, const QString &text) override;
    void hide() override;

private:
    class SelectionWatch;

    std::unique_ptr<QSystemTrayIcon> m_icon;          // null while no icon is shown
    std::unique_ptr<SelectionWatch> m_selectionWatch; // null where Qt does not run on X11
};

} // namespace shell
