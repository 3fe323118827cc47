#pragma once

#include "shell/notify_icon_record.h"

#include <QByteArrayView>
#include <QHash>
#include <QIcon>
#include <QObject>

#include <functional>
#include <memory>

namespace shell {

// Messages the program's window procedures know by number.
inline constexpr quint32 kDestroyMessage = 2;    // the window is being destroyed
inline constexpr quint32 kGetIconMessage = 0x7F; // asks the window for its icon
inline constexpr quintptr kSmallIcon = 0;        // wParam of kGetIconMessage
// Every event of a subclassed window comes as this number plus the event's
// type, with the event itself in lParam.
inline constexpr quint32 kFirstEventMessage = 0x10000;
// Numbers handed out for registered messages.
inline constexpr quint32 kFirstRegisteredMessage = 0xC000;

// What a call to the notification area asks for.
inline constexpr quint32 kAddIcon = 0;
inline constexpr quint32 kModifyIcon = 1;
inline constexpr quint32 kDeleteIcon = 2;

// (window, message, wParam, lParam) → result.
using WindowProcedure = std::function<qintptr(quintptr, quint32, quintptr, qintptr)>;

// Where the program's notification icon lives: the desktop's tray in the
// program, a recording in tests.
class NotificationArea : public QObject {
    Q_OBJECT
public:
    // Adds, changes or removes the icon the record describes, as its uFlags
    // say; `icon` is the image its hIcon stands for. False when refused.
    virtual bool notifyIcon(quint32 message, const 托盘图标记录 &record, const QIcon &icon) = 0;

signals:
    // A notification area appeared after start (a panel came back).
    void appeared();
};

// The desktop shell as the main window meets it: window procedures in front
// of a window's own event handling, registered messages, the notification
// icon. Windows are named by their native handles.
class Shell final : public QObject {
public:
    // Without an area there is no icon, and every icon call fails.
    explicit Shell(std::unique_ptr<NotificationArea> area);
    ~Shell() override;

    // Puts `procedure` in front of the window: it sees every message first
    // and answers for the window. Returns the procedure it replaced, which
    // hands a message on; at the end of the chain stands the window's own
    // event handling. A null procedure when no such window exists.
    WindowProcedure setWindowProcedure(quintptr window, WindowProcedure procedure);

    // The same number for the same name, case aside, for the whole run.
    quint32 registerWindowMessage(QByteArrayView name);

    // Hands a message to the window's procedure and returns its answer;
    // 0 for a window that does not exist.
    qintptr sendMessage(quintptr window, quint32 message, quintptr wParam, qintptr lParam);

    // Hands the record to the notification area.
    bool notifyIcon(quint32 message, const 托盘图标记录 &record);

private:
    class Subclass;

    qintptr ownProcedure(quintptr window, quint32 message, quintptr wParam, qintptr lParam);
    void broadcast(quint32 message);

    std::unique_ptr<NotificationArea> m_area;
    QHash<quintptr, Subclass *> m_subclasses;
    QHash<QByteArray, quint32> m_registered;
    QHash<quintptr, QIcon> m_icons; // icon handles answered to kGetIconMessage
};

} // namespace shell
