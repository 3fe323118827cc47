#pragma once

#include "app/runtime/file_dialog.h"
#include "app/runtime/window_ops.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class 主窗口设计;
}

namespace app {

// The start-up window: the text to read, the voice list, the speed slider
// and the buttons around them. It deletes itself when closed.
class 主窗口 final : public QWidget, public runtime::Window {
public:
    主窗口();
    ~主窗口() override;

    Ui::主窗口设计 &控件() { return *ui; }

    void created() override;

    // Components of the window, present but not on screen.
    runtime::FileDialog 导入文本;
    runtime::FileDialog 导出文本;
    runtime::FileDialog 声音;
    QTimer 时钟1;
    QTimer 时钟2;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void 关闭请求();

    std::unique_ptr<Ui::主窗口设计> ui;
};

// The title-bar icon, with its 128, 64, 48, 32 and 16 pixel images.
QIcon 程序图标();

} // namespace app
