#pragma once

#include "app/book_in_box.h"
#include "app/process_state.h"
#include "app/reading_along.h"
#include "app/reading_follower.h"
#include "app/reading_session.h"
#include "app/reading_view.h"
#include "app/sleep_timer.h"
#include "app/sound_export.h"
#include "runtime/file_dialog.h"
#include "runtime/window_ops.h"
#include "settings/settings_file.h"
#include "shell/notification_area.h"
#include "skin_loader/skin_engine.h"
#include "speech/sound_tags.h"
#include "speech/system_volume.h"
#include "text/backup_writer.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class 主窗口设计;
}

namespace app {

class ChapterList;
class DesktopMedia;
class MoveKeys;
class 设置窗口;

// The start-up window: the text to read, the voice list, the speed slider
// and the buttons around them. It deletes itself when closed. It works on
// the process state it is given, on the platform's back ends and on the
// notification area (none: no icon), which must outlive it.
class 主窗口 final : public QWidget, public runtime::Window {
public:
    主窗口(ProcessState &state, const Platform &platform, shell::NotificationArea *area);
    ~主窗口() override;

    Ui::主窗口设计 &控件() { return *m_ui; }

    void created() override;

    // Components of the window, present but not on screen.
    std::unique_ptr<speech::SystemVolume> 系统音量1;
    runtime::FileDialog 导入文本;
    runtime::FileDialog 导出文本;
    runtime::FileDialog 声音;
    runtime::FileDialog 章节声音; // the folder of a chapter export, and its type
    QTimer 时钟1;
    QTimer 时钟2;
    int 透明度 = 0; // the fade's count: 0 … 256, shown up to 255
    // The file of the last import, held open until the next one.
    std::unique_ptr<QFile> 导入文件号;

    // The edit box's content as the handlers see it. Writes made by the
    // program raise content-changed like a person's typing does; line breaks
    // of any platform become the box's own.
    QString 文本内容() const;
    void 设置文本内容(const QString &content);

    // A file the desktop gives the program: named on its command line,
    // handed over by a later start, or dropped on the window. A reading
    // under way stops first, where it got to.
    void openFromDesktop(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void 连接事件();
    // The status line, said to a screen reader as well.
    void 报告(const QString &status);
    bool 结束嵌套事件循环();
    void 显示欢迎文本();

    // The notification icon (main_window_tray.cpp).
    void 子类化主窗口();
    void 注册任务栏重建消息();
    void 添加托盘图标();
    void 显示欢迎气球();

    // Fading in and out, and closing (main_window_fade.cpp).
    void 开始淡入();
    void 时钟1_周期事件();
    void 时钟2_周期事件();
    void 关闭请求();

    // The skin and the volume at start, and the settings window
    // (main_window_settings.cpp).
    void 读取皮肤序号();
    void 恢复皮肤();
    void 恢复朗读音量();
    void 按钮4_被单击(); // "设  置"

    // The web (main_window_web.cpp).
    void 按钮3_被单击(); // "小说搜索"
    void 按钮5_被单击(); // "意见反馈"
    void 按钮8_被单击(); // "糯鸥网"

    // Placing the controls, and the extra-functions panel
    // (main_window_layout.cpp).
    void 主窗口_尺寸被改变();
    void 按钮2_被单击();  // opens and closes the panel
    int 面板宽度() const; // 0 while it is closed

    // Reading aloud, kept by ReadingSession (main_window_reading.cpp).
    void 设置朗读();
    void 填充声音列表();
    void 恢复朗读速度();
    void 朗读_被单击();
    void 停止_被单击();
    void 语音状态改变(speech::SpeechEngine::State state);
    void 速度_位置被改变(int position);
    void 文本_内容被改变();
    void 文本_片段被改变(int position, int removed, int added);
    void 主窗口_鼠标位置被移动();

    // Reading along, kept by ReadingAlong (main_window_reading_along.cpp).
    void 设置朗读动作();
    void 文本_菜单被请求(const QPoint &at);
    void 暂停_被触发();             // F6, "暂停朗读" / "继续朗读"
    void 从光标处朗读_被触发();     // F5
    void 朗读选中内容_被触发();     // Shift+F5
    void 从上次停止处继续_被触发(); // Ctrl+F5
    void 语音_读到(qsizetype position, qsizetype length);
    void 暂停_被单击(); // "暂 停 阅 读" / "继 续 阅 读"

    // The sleep timer, kept by SleepTimer (main_window_sleep.cpp).
    void 设置定时停止();
    void 定时停止_被触发(); // Ctrl+T
    std::optional<qsizetype> chapterAfter(qsizetype position, int count) const;

    // A word's reading put right (main_window_corrections.cpp).
    void 设置纠正读音();
    void 纠正读音_被触发(); // F7
    void addCorrectionMenu(QMenu &menu);
    void tryReading(const QString &pinyin);

    // The desktop's media controls, kept by DesktopMedia
    // (main_window_media.cpp).
    void setUpDesktopMedia(const Platform &platform);

    // Keys that work in every window of the program (main_window_keys.cpp).
    void 设置按键();
    void 加入朗读按键(QWidget &window);
    bool 文本_按键(QKeyEvent &event);

    // What is remembered of the window between runs: the voice, the size
    // and place (main_window_settings.cpp).
    void 恢复声音();
    void 助手_被选择(int index);
    void 恢复窗口位置();
    void 记住窗口位置();

    // The chapters of the box's text: their list and their export
    // (main_window_chapters.cpp).
    void 设置章节目录();
    void 章节目录_被触发();   // Ctrl+L
    void 按章节导出_被触发(); // "按章节导出声音…", Ctrl+Shift+E

    // Files in and out (main_window_files.cpp).
    void 按钮1_被单击(); // "导 入 TXT 文 本"
    // Its context menu (right click, the menu key): the books read last.
    void 按钮1_菜单被请求(const QPoint &at);
    bool 载入文件(const QString &path, QString *problem = nullptr);
    // The book's title, from its file's metadata, in the window's title and
    // the icon's tip while it is open; empty: none.
    void 显示书名(const QString &title);
    void 打开书(const QString &path); // says so when it cannot be read
    bool fileDropped(QEvent &event);
    void 按钮9_被单击(); // "导出文本"
    void 导出_被单击();
    SoundExport::Result 导出(const std::vector<SoundExport::Item> &items, const QString &label);

    // The saved text (main_window_saved_text.cpp).
    void 按钮6_被单击(); // "清空内容"
    void 按钮7_被单击(); // "还原内容"

    ProcessState &m_state;
    const Platform &m_platform;
    shell::NotificationArea *const m_area;
    std::unique_ptr<skins::SkinEngine> m_skinEngine;
    QPointer<设置窗口> m_settings; // while it is open
    QPointer<QWidget> m_search;    // the novel search, while it is open
    bool m_closing = false;        // inside the close request's wait
    const settings::配置文件 配置文件;
    text::BackupWriter m_backup;
    ReadingFollower *m_follower = nullptr; // owned by the box
    ReadingView *m_view = nullptr;         // owned by the box
    std::unique_ptr<BookInBox> m_book;     // once the box exists
    std::unique_ptr<ReadingAlong> m_along; // once the box exists
    ReadingSession *m_reading = nullptr;   // owned by the window
    MoveKeys *m_moves = nullptr;           // owned by the window
    SleepTimer *m_sleep = nullptr;         // owned by the window
    QAction *定时停止 = nullptr;
    QAction *纠正读音 = nullptr;
    QString 书名;                                          // of the book in the box, as its file gave it
    QString m_designTitle;                                 // the window's title without it
    std::unique_ptr<shell::MediaControls> m_mediaControls; // none without a desktop bus
    DesktopMedia *m_media = nullptr;                       // owned by the window
    QAction *m_importAction = nullptr;                     // Ctrl+O
    QAction *章节目录 = nullptr;
    QAction *章节导出 = nullptr;
    ChapterList *m_chapters = nullptr; // owned by the window
    std::unique_ptr<Ui::主窗口设计> m_ui;
    runtime::Announcer m_announcer{*this};
    SoundExport m_soundExport;
};

// The title-bar icon, with its 128, 64, 48, 32 and 16 pixel images.
QIcon 程序图标();

} // namespace app
