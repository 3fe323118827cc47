#pragma once

#include "app/process_state.h"

#include <QStringList>

namespace runtime {
class SingleInstance;
}

namespace app {

// Creates the speech object, before any window exists.
void 全局初始化(ProcessState &state, const Platform &platform);

// Releases, in this order: the skin copy, the speech object, the skin index
// text.
void 退出清理(ProcessState &state);

// Runs after the global set-up; nothing to do yet, and 0 lets start-up go on.
int 启动钩子();

// Ties 退出清理 to the end of the process: it runs when this goes out of
// scope, after the main window is gone, however the loop returned.
class 退出清理登记 {
public:
    explicit 退出清理登记(ProcessState &state)
        : m_state(state)
    {}
    ~退出清理登记() { 退出清理(m_state); }
    退出清理登记(const 退出清理登记 &) = delete;
    退出清理登记 &operator=(const 退出清理登记 &) = delete;

private:
    ProcessState &m_state;
};

// The files named on the command line, as the desktop gives them ("Open
// with", `nuoou-reader book.txt`): every argument after the program that is
// no option, and all after "--".
QStringList filesToOpen(const QStringList &arguments);

// The whole process: set-up, the main window, the message loop, clean-up.
// The first of `files` opens once the window is there. A later start on
// the same program directory, heard through `instance`, brings the main
// window to the front, with the file it was given. Always 0.
int 运行程序(const Platform &platform, runtime::SingleInstance *instance = nullptr, const QStringList &files = {});

} // namespace app
