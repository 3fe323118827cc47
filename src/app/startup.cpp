/*
 * Brings the process up and takes it down around the main window. The speech engine is made first
 * and the clean-up guard placed right after it; then the window, the files given and the
 * single-instance signals are wired up before the message loop runs.
 */
#include "app/startup.h"

#include "app/main_window.h"
#include "runtime/single_instance.h"
#include "runtime/window_ops.h"

namespace app {

void 全局初始化(ProcessState &state, const Platform &platform) { state.语音对象 = platform.makeEngine(); }

void 退出清理(ProcessState &state)
{
    state.皮肤数据.clear();
    state.语音对象.reset();
    state.皮肤序号文本.clear();
}

int 启动钩子() { return 0; }

QStringList filesToOpen(const QStringList &arguments)
{
    QStringList files;
    // Arguments starting with '-' are skipped as options until the first "--"; after it every
    // argument is a file. For example, [prog, -v, a.txt, --, -b.txt] gives a.txt and -b.txt.
    bool options = true;
    for (const QString &argument : arguments.mid(1)) {
        if (options && argument == u"--")
            options = false;
        else if (!options || !argument.startsWith(u'-'))
            files << argument;
    }
    return files;
}

int 运行程序(const Platform &platform, runtime::SingleInstance *instance, const QStringList &files)
{
    ProcessState state;
    // The area outlives the main window, which takes the icon away as it goes.
    const std::unique_ptr<shell::NotificationArea> area = platform.makeNotificationArea
        ? platform.makeNotificationArea()
        : nullptr;
    全局初始化(state, platform);
    // Declared after area, so it is destroyed first: clean-up runs while the notification area
    // still exists.
    退出清理登记 清理(state);
    if (启动钩子() != 0)
        return 0;
    runtime::installChineseTranslation();
    runtime::installFontFallbacks();
    auto *窗口 = new 主窗口(state, platform, area.get());
    runtime::loadWindow(*窗口, *窗口);
    if (!files.isEmpty())
        窗口->openFromDesktop(files.first());
    if (instance) {
        QObject::connect(instance, &runtime::SingleInstance::openRequested, 窗口,
                         [窗口](const QString &path) { 窗口->openFromDesktop(path); });
        QObject::connect(instance, &runtime::SingleInstance::frontRequested, 窗口,
                         [窗口] { runtime::bringToFront(*窗口); });
    }
    runtime::closeOnTerminationSignals(*窗口);
    runtime::runMessageLoop(*窗口);
    return 0;
}

} // namespace app
