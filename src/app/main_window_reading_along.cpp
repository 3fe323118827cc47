// Reading along, which ReadingAlong keeps: pausing, reading from the
// cursor, the selection or where the last reading stopped, and the words
// heard followed in the box.
#include "app/chapter_list.h"
#include "app/desktop_media.h"
#include "app/main_window.h"
#include "app/move_keys.h"
#include "ui_main_window.h"

namespace app {

// Builds ReadingAlong on the text box, pause button, status label, book and follower, and wires
// its hooks to the window. m_book and m_follower are dereferenced here, so they must exist before
// this runs. The other members are reached only inside the lambdas, when a hook is called.
void 主窗口::设置朗读动作()
{
    m_along = std::make_unique<ReadingAlong>(
        *this, *m_ui->文本, *m_ui->暂停, *m_ui->标签1, *m_book, *m_follower,
        ReadingAlong::Hooks{
            .engine = [this] { return m_state.语音对象.get(); },
            .reading = [this] { return m_reading && m_reading->reading(); },
            .report = [this](const QString &status) { 报告(status); },
            .stop = [this] { m_reading->stop(); },
            .start = [this](const QString &text, 朗读范围 range) { return m_reading->start(text, range); },
            .store = [this](const QString &content) { m_backup.storeLater(content, 0, content.size()); },
            .heard =
                [this](qsizetype position) {
                    // Each box position heard goes on to the chapter list, the sleep timer and the
                    // desktop media controls, in this order.
                    m_chapters->heardAt(position);
                    m_sleep->heard(position);
                    m_media->heard(position);
                },
            .moreMenu =
                [this](QMenu &menu) {
                    // Everything below the reading actions in the box's menu: the jump submenu,
                    // the sleep timer choices, pronunciation correction, recent books, the two
                    // chapter actions and the view's entries.
                    m_moves->addMenu(menu);
                    m_sleep->addMenu(menu);
                    addCorrectionMenu(menu);
                    m_book->addRecentMenu(menu);
                    menu.addAction(章节目录);
                    menu.addAction(章节导出);
                    m_view->addToMenu(menu);
                },
        });
    // The actions and their keys belong to ReadingAlong. The window's slots only forward to it.
    const ReadingAlong::Actions &actions = m_along->actions();
    connect(actions.pause, &QAction::triggered, this, &主窗口::暂停_被触发);
    connect(actions.fromCursor, &QAction::triggered, this, &主窗口::从光标处朗读_被触发);
    connect(actions.selection, &QAction::triggered, this, &主窗口::朗读选中内容_被触发);
    connect(actions.fromLastStop, &QAction::triggered, this, &主窗口::从上次停止处继续_被触发);
    // With CustomContextMenu the box emits customContextMenuRequested instead of showing its own
    // menu. ReadingAlong::showMenu then builds the standard menu with the reading actions added.
    m_ui->文本->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->文本, &QWidget::customContextMenuRequested, this, &主窗口::文本_菜单被请求);
}

void 主窗口::文本_菜单被请求(const QPoint &at) { m_along->showMenu(at); }
void 主窗口::暂停_被触发() { m_along->pauseOrResume(); }
void 主窗口::从光标处朗读_被触发() { m_along->readFromCursor(); }
void 主窗口::朗读选中内容_被触发() { m_along->readSelection(); }
void 主窗口::从上次停止处继续_被触发() { m_along->goOn(); }
void 主窗口::暂停_被单击() { m_along->pauseButtonClicked(); }
// The engine's position is first converted by m_reading->sourcePosition. ReadingAlong::reached
// then maps it through the reading's range into the box. The second argument is ignored.
void 主窗口::语音_读到(qsizetype position, qsizetype) { m_along->reached(m_reading->sourcePosition(position)); }

} // namespace app
