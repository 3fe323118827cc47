// Every size of the window places the controls again from its client area:
// the edit box takes the room left, the rest keeps to the bottom and right
// edges. The extra-functions panel at the right edge is open or closed as
// the caption of 按钮2 says, and opening it widens the window by 85 pixels.
#include "app/main_window.h"
#include "ui_main_window.h"

#include <QResizeEvent>

namespace app {
namespace {

const QString 面板关闭标题 = QStringLiteral("附加功能\n→→→→");
const QString 面板打开标题 = QStringLiteral("附加功能\n←←←←");
constexpr int kPanelWidth = 85;
constexpr int kMinimumWidth = 450;
constexpr int kMinimumHeight = 220;
constexpr int kNarrowWidth = 550; // up to this outer width the voice list stretches

} // namespace

void 主窗口::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A minimized window has no client area to lay out.
    if (!isMinimized())
        主窗口_尺寸被改变();
}

void 主窗口::主窗口_尺寸被改变()
{
    using runtime::moveControl;
    auto &ui = *m_ui;
    const bool panelOpen = ui.按钮2->text() != 面板关闭标题;
    const int cw = width();
    const int ch = height();

    moveControl(*ui.文本, 3, 34, cw - (panelOpen ? 6 + kPanelWidth : 6), ch - 150);
    ui.标签1->move((runtime::outerWidth(*this) - ui.标签1->width()) / 2, ui.标签1->y());
    moveControl(*ui.助手, cw - 275, ch - 102, 266, 20);
    moveControl(*ui.标签2, cw - 372, ch - 100, 94, 16);
    moveControl(*ui.按钮1, 11, ch - 107, 142, 29);
    moveControl(*ui.按钮2, cw - 75, 2, 66, 30);

    for (QWidget *control :
         std::initializer_list<QWidget *>{ui.按钮3, ui.按钮5, ui.按钮6, ui.按钮7, ui.按钮8, ui.按钮9, ui.分组框1})
        control->setVisible(panelOpen);
    if (panelOpen) {
        moveControl(*ui.分组框1, cw - 83, ch - 382, 80, 260);
        // One column, 40 pixels apart, inside the group box.
        int top = ch - 363;
        for (QWidget *button : {ui.按钮3, ui.按钮5, ui.按钮7, ui.按钮6, ui.按钮9, ui.按钮8}) {
            moveControl(*button, cw - 76, top, 66, 25);
            top += 40;
        }
    }

    moveControl(*ui.朗读, 11, ch - 40, 98, 29);
    moveControl(*ui.暂停, 115, ch - 40, 96, 29);
    moveControl(*ui.停止, 217, ch - 40, 98, 29);
    moveControl(*ui.按钮4, cw - 105, ch - 40, 92, 29);
    moveControl(*ui.导出, cw - 105, ch - 70, 92, 20);
    moveControl(*ui.标签3, 10, ch - 70, 92, 20);
    moveControl(*ui.速度, 69, ch - 71, cw - 175, 25);
    moveControl(*ui.分组框2, 4, ch - 48, 318, 43);

    if (runtime::outerHeight(*this) <= kMinimumHeight)
        runtime::setOuterHeight(*this, kMinimumHeight);
    if (runtime::outerWidth(*this) <= kMinimumWidth)
        runtime::setOuterWidth(*this, kMinimumWidth);
    if (runtime::outerWidth(*this) <= kNarrowWidth) {
        moveControl(*ui.标签2, 165, height() - 100, 94, 16);
        moveControl(*ui.助手, 261, height() - 102, width() - 270, 20);
    }
}

int 主窗口::面板宽度() const { return m_ui->按钮2->text() == 面板关闭标题 ? 0 : kPanelWidth; }

// The caption goes first: the size change that follows lays the panel out
// by it.
void 主窗口::按钮2_被单击()
{
    auto &button = *m_ui->按钮2;
    if (button.text() == 面板关闭标题) {
        button.setText(面板打开标题);
        runtime::setOuterWidth(*this, runtime::outerWidth(*this) + kPanelWidth);
    } else {
        button.setText(面板关闭标题);
        runtime::setOuterWidth(*this, runtime::outerWidth(*this) - kPanelWidth);
    }
}

} // namespace app
