#pragma once

#include "speech/speech_engine.h"

#include <functional>
#include <memory>

namespace app {

// Makes the speech engine; tests hand in one that records what it is asked.
using 语音引擎工厂 = std::function<std::unique_ptr<speech::SpeechEngine>()>;

// Creates the speech object and the tray record, before any window exists.
void 全局初始化(const 语音引擎工厂 &make = speech::createSpeechEngine);

// Releases, in this order: the skin copy, the speech object, the skin index
// text, the tray record's arrays and the record.
void 退出清理();

// Runs after the global set-up; nothing to do yet, and 0 lets start-up go on.
int 启动钩子();

// Ties 退出清理 to the end of the process: it runs when this goes out of
// scope, after the main window is gone, however the loop returned.
class 退出清理登记 {
public:
    退出清理登记() = default;
    ~退出清理登记() { 退出清理(); }
    退出清理登记(const 退出清理登记 &) = delete;
    退出清理登记 &operator=(const 退出清理登记 &) = delete;
};

// The whole process: set-up, the main window, the message loop, clean-up.
// Always 0.
int 运行程序(const 语音引擎工厂 &make = speech::createSpeechEngine);

} // namespace app
