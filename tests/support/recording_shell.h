#pragma once

#include "shell/shell.h"

#include <functional>
#include <vector>

// One message to a window, as a procedure saw it.
struct WindowMessage {
    quintptr window;
    quint32 message;
    quintptr wParam;
    qintptr lParam;
    bool operator==(const WindowMessage &) const = default;
};

// A notification area that keeps every call with a copy of the record as it
// was at that moment; it shows nothing. Tests raise appeared() themselves.
class RecordingNotificationArea final : public shell::NotificationArea {
public:
    struct Call {
        quint32 message;
        quint32 cbSize, uID, uFlags, uCallbackMessage, dwInfoFlags, uTimeout;
        quintptr hWnd, hIcon;
        QString tip, info, infoTitle;
        bool iconKnown; // hIcon stood for an image
    };

    std::vector<Call> calls;
    std::function<void()> onCall; // runs before each call is kept

    bool notifyIcon(quint32 message, const shell::托盘图标记录 &r, const QIcon &icon) override
    {
        using R = shell::托盘图标记录;
        if (onCall)
            onCall();
        calls.push_back({message, r.cbSize, r.uID, r.uFlags, r.uCallbackMessage, r.dwInfoFlags, r.uTimeout, r.hWnd,
                         r.hIcon, shell::数组文本(r.szTip.get(), R::kTipBytes),
                         shell::数组文本(r.szInfo.get(), R::kInfoBytes),
                         shell::数组文本(r.szInfoTitle.get(), R::kInfoTitleBytes), !icon.isNull()});
        return true;
    }
};
