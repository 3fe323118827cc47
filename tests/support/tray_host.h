#pragma once

#include <QList>
#include <QProcess>
#include <QtGlobal>

#include <xcb/xcb.h>

// A test's own look at the X display's system tray, as the X server sees it.
class TrayDisplay {
public:
    TrayDisplay();
    ~TrayDisplay();
    TrayDisplay(const TrayDisplay &) = delete;
    TrayDisplay &operator=(const TrayDisplay &) = delete;

    bool isOpen() const;

    // The window that holds the tray selection of the default screen; 0 for none.
    xcb_window_t trayOwner();

    // Windows of the process `pid` that sit inside a window of the tray's
    // client: its icons docked there.
    int dockedIcons(qint64 pid);

private:
    xcb_atom_t atom(const QByteArray &name);
    xcb_window_t root();
    QList<xcb_window_t> children(xcb_window_t window);
    int windowsBelow(xcb_window_t window, qint64 pid);
    qint64 pidOf(xcb_window_t window);

    int m_screen = 0;
    xcb_connection_t *const m_connection;
};

// A system tray (trayer) on the display, for as long as the object lives or
// until stopped.
class TrayHost {
public:
    explicit TrayHost(TrayDisplay &display)
        : m_display(display)
    {}
    ~TrayHost() { stop(); }
    TrayHost(const TrayHost &) = delete;
    TrayHost &operator=(const TrayHost &) = delete;

    // Starts it and waits until it holds the tray selection.
    bool start();
    // Ends it and waits until the selection has no owner.
    bool stop();

private:
    TrayDisplay &m_display;
    QProcess m_process;
};
