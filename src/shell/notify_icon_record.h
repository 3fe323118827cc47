#pragma once

#include <QByteArray>
#include <QStringView>
#include <QtGlobal>

#include <memory>

namespace shell {

// Flags of the record's uFlags: which members a call carries.
inline constexpr quint32 kMessageMember = 1;   // uCallbackMessage
inline constexpr quint32 kIconMember = 2;      // hIcon
inline constexpr quint32 kTipMember = 4;       // szTip
inline constexpr quint32 kBalloonMembers = 16; // szInfo, szInfoTitle, dwInfoFlags
// dwInfoFlags: the balloon's information icon.
inline constexpr quint32 kInformationIcon = 1;
// The size the record has when it is handed over.
inline constexpr quint32 kRecordBytes = 488;

// The notification-icon record of the main window: thirteen members, three
// of them text arrays of fixed size that the record owns. Texts in the
// arrays are in the ANSI code page and end in a zero byte.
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

// Copies `text` into an array of `size` bytes in the ANSI code page with
// its zero byte. A text too long is cut to fit at a character boundary, so
// the array never overflows and never ends in half a character.
void 复制到数组(char *array, int size, QStringView text);

// The text an array holds, up to its first zero byte (or its end).
QString 数组文本(const char *array, int size);

} // namespace shell
