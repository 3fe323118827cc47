#include "app/startup.h"

#include "app/globals.h"
#include "app/main_window.h"
#include "app/runtime/window_ops.h"

namespace app {

void 全局初始化(const 语音引擎工厂 &make)
{
    语音对象 = make();
    托盘图标数据 = 新建托盘图标记录();
}

void 退出清理()
{
    皮肤数据 = {};
    语音对象.reset();
    皮肤序号文本 = {};
    释放托盘图标记录(托盘图标数据);
}

int 启动钩子() { return 0; }

int 运行程序(const 语音引擎工厂 &make)
{
    全局初始化(make);
    退出清理登记 清理;
    if (启动钩子() != 0)
        return 0;
    runtime::installFontFallbacks();
    auto *窗口 = new 主窗口;
    runtime::loadWindow(*窗口, *窗口);
    runtime::runMessageLoop(*窗口);
    return 0;
}

} // namespace app
