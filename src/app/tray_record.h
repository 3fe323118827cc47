#pragma once

#include <QtGlobal>

#include <memory>

namespace app {

// The notification-icon record of the main window, laid out as the
// notification area expects it: thirteen members, three of them text
// arrays of fixed size owned by the record.
struct 托盘图标记录 {
    static constexpr int kTipBytes = 128;
    static constexpr int kInfoBytes = 256;
    static constexpr int kInfoTitleBytes = 64;

    quint32 cbSize = 0;
    quintptr hWnd = 0;
    quint32 uID = 0;
    quint32 uFlags = 0;
    quint32 uCallbackMessage = 0;
    quintptr hIcon = 0;
    std::unique_ptr<char[]> szTip;
    quint32 dwState = 0;
    quint32 dwStateMask = 0;
    std::unique_ptr<char[]> szInfo;
    quint32 uTimeout = 0;
    std::unique_ptr<char[]> szInfoTitle;
    quint32 dwInfoFlags = 0;
};

// A record with every member zero and its three arrays zero-filled.
std::unique_ptr<托盘图标记录> 新建托盘图标记录();

// Frees the tip, the balloon text and the balloon title, in that order,
// then the record.
void 释放托盘图标记录(std::unique_ptr<托盘图标记录> &record);

} // namespace app
