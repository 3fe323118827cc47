#include "app/main_window.h"
#include "app/settings_window.h"

#include "program_settings.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

// The icons are compiled into this static library; a linker drops them
// unless something refers to them.
static void 载入程序资源() { Q_INIT_RESOURCE(program); }

namespace app {
namespace {

const QString 文本文件筛选 = QStringLiteral(
    "Ar-vex朗读文本-TXT|*.txt|Ar-vex记录文本-log|*.log|Ar-vex字典文本-dic|*.dic|"
    "Ar-vex批量处理-bat|*.bat|Ar-vex配置文本-ini|*.ini|Ar-vex安装信息-inf|*.inf|"
    "Ar-vex层叠样式表-css|*.css");
const QString 文本默认扩展名 = QStringLiteral(".txt|.log|.dic|.bat|.ini|.inf|.css");
// The books the import reads besides text, after the text types. The import
// opens on 所有支持的文件, so that a shelf of books shows, the text files with
// them.
const QString 电子书筛选 = QStringLiteral(
    "|所有支持的文件|*.txt;*.epub;*.fb2;*.fbz;*.mobi;*.azw3;*.azw;*.pdf;*.html;*.htm;*.xhtml;*.docx;*.odt"
    "|电子书（EPUB、FB2、MOBI、AZW3）|*.epub;*.fb2;*.fbz;*.mobi;*.azw3;*.azw|PDF 文档|*.pdf"
    "|网页（HTML）|*.html;*.htm;*.xhtml|文档（DOCX、ODT）|*.docx;*.odt");
// The sound types beside WAV, in the order of both sound dialogs.
const QString 其他声音类型 = QStringLiteral("|MP3 声音文件|*.mp3|Opus 声音文件|*.opus");

using Mode = runtime::FileDialogDesign::Mode;

// The design's fonts are Windows LOGFONTs with negative heights, which are
// pixel sizes; Designer files cannot say pixels, so they are set here.
QFont 设计字体(int pixelSize)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

// Longer runs without a place to break a line (a blank, a CJK character)
// make the box's word wrap search the whole run for every line it lays out:
// a base64 blob of megabytes would freeze the window.
constexpr qsizetype kLongestWordToWrap = 2000;

bool hasUnbreakableRun(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() >= 0x2E80)
            run = 0;
        else if (++run > kLongestWordToWrap)
            return true;
    }
    return false;
}

} // namespace

QIcon 程序图标()
{
    载入程序资源();
    QIcon icon;
    for (int size : {128, 64, 48, 32, 16})
        icon.addFile(QStringLiteral(":/icons/program-%1.png").arg(size), QSize(size, size));
    return icon;
}

主窗口::主窗口(ProcessState &state, const Platform &platform, shell::NotificationArea *area)
    : 系统音量1(platform.makeVolume())
    , 导入文本({Mode::Open,
                QStringLiteral("请选择 Ar-vex朗读助手 TXT文件位置："),
                文本文件筛选 + 电子书筛选 + QStringLiteral("|所有文件|*"),
                文本默认扩展名 + QStringLiteral("||||||"),
                {},
                int(runtime::toNameFilters(文本文件筛选).size())})
    , 导出文本({Mode::Save, QStringLiteral("请选择 Ar-vex朗读助手 文本保存位置："), 文本文件筛选, 文本默认扩展名})
    , 声音({Mode::Save, QStringLiteral("请选择 Ar-vex朗读声音文件 保存目录："),
            QStringLiteral("Ar-vex朗读声音文件|*.wav") + 其他声音类型, QStringLiteral(".wav|.mp3|.opus")})
    // The name typed is a folder's: it gets no extension.
    , 章节声音({Mode::Save, QStringLiteral("请为按章节导出的声音取个文件夹名："),
                QStringLiteral("WAV 声音文件|*.wav") + 其他声音类型, QStringLiteral("||")})
    , m_state(state)
    , m_platform(platform)
    , m_area(area)
    , m_skinEngine(platform.makeSkinEngine())
    , 配置文件(platform.programDirectory)
    , m_backup(text::备份文件(platform.programDirectory))
    , m_ui(std::make_unique<Ui::主窗口设计>())
    , m_soundExport(*this, [this](bool startable) {
        m_ui->导出->setEnabled(startable);
        章节导出->setEnabled(startable);
    })
{
    m_ui->setupUi(this);
    m_book = std::make_unique<BookInBox>(*m_ui->文本, *m_ui->标签1,
                                         platform.programDirectory.file(u"reading-positions.ini"),
                                         BookInBox::Hooks{
                                             .load = [this](const QString &path) { return 载入文件(path); },
                                             .open = [this](const QString &path) { 打开书(path); },
                                             .setText = [this](const QString &text) { 设置文本内容(text); },
                                             .savedText = [this] { return m_backup.file().读取备份文本(); },
                                             .announce = [this](const QString &text) { m_announcer.announce(text); },
                                             .focusGoOn = [this] { m_ui->暂停->setFocus(); },
                                             .placeChanged = [this] { m_along->update(); },
                                         });
    m_follower = new ReadingFollower(*m_ui->文本);
    设置朗读动作();
    设置朗读();
    设置定时停止();
    设置纠正读音();
    setUpDesktopMedia(platform);
    设置章节目录();
    设置按键();
    m_ui->标签2->setBuddy(m_ui->助手); // a screen reader names the voice list by its label
    // Frames and the speed label lie over the controls beside them; like a
    // group box on the desktops the design comes from, they let clicks
    // through to what is under them.
    for (QWidget *frame : std::initializer_list<QWidget *>{m_ui->分组框1, m_ui->分组框2, m_ui->标签3})
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    move(50, 50); // the design position; Designer keeps only the size of a top-level window
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(程序图标());
    // The voice list is white in the plain look. A palette, not a style
    // sheet of its own: that would outrank every skin's.
    QPalette white = m_ui->助手->palette();
    white.setColor(QPalette::Button, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    m_ui->助手->setPalette(white);
    // Over a hundred voices: the open list stays on the screen. A style that
    // opens a list over its box (Fusion's) shows every item and ignores the
    // count, unless told to drop the list down; a skin's style sheet leaves
    // this rule of the box's own in place.
    m_ui->助手->setMaxVisibleItems(18);
    m_ui->助手->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    m_ui->文本->setFont(设计字体(13));
    m_ui->标签1->setFont(设计字体(14));
    系统音量1->setObjectName(QStringLiteral("系统音量1"));
    时钟1.setObjectName(QStringLiteral("时钟1"));
    时钟2.setObjectName(QStringLiteral("时钟2"));
    setMouseTracking(true); // mouse movements refresh the status line
    m_view = new ReadingView(*this, *m_ui->文本, *m_ui->标签1, 配置文件);
    连接事件();
}

void 主窗口::连接事件()
{
    connect(m_ui->朗读, &QPushButton::clicked, this, &主窗口::朗读_被单击);
    connect(m_ui->停止, &QPushButton::clicked, this, &主窗口::停止_被单击);
    connect(m_ui->速度, &QSlider::valueChanged, this, &主窗口::速度_位置被改变);
    connect(m_ui->文本, &QPlainTextEdit::textChanged, this, &主窗口::文本_内容被改变);
    connect(m_ui->按钮1, &QPushButton::clicked, this, &主窗口::按钮1_被单击);
    m_ui->按钮1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ui->按钮1->setToolTip(QStringLiteral("右键或菜单键：最近打开的书"));
    connect(m_ui->按钮1, &QWidget::customContextMenuRequested, this, &主窗口::按钮1_菜单被请求);
    connect(m_ui->按钮9, &QPushButton::clicked, this, &主窗口::按钮9_被单击);
    connect(m_ui->导出, &QPushButton::clicked, this, &主窗口::导出_被单击);
    if (m_state.语音对象) {
        connect(m_state.语音对象.get(), &speech::SpeechEngine::stateChanged, this, &主窗口::语音状态改变);
        connect(m_state.语音对象.get(), &speech::SpeechEngine::reached, this, &主窗口::语音_读到);
    }
    connect(m_ui->文本->document(), &QTextDocument::contentsChange, this, &主窗口::文本_片段被改变);
    connect(m_ui->按钮6, &QPushButton::clicked, this, &主窗口::按钮6_被单击);
    connect(m_ui->按钮7, &QPushButton::clicked, this, &主窗口::按钮7_被单击);
    connect(m_ui->按钮2, &QPushButton::clicked, this, &主窗口::按钮2_被单击);
    connect(m_ui->按钮4, &QPushButton::clicked, this, &主窗口::按钮4_被单击);
    connect(m_ui->按钮3, &QPushButton::clicked, this, &主窗口::按钮3_被单击);
    connect(m_ui->按钮5, &QPushButton::clicked, this, &主窗口::按钮5_被单击);
    connect(m_ui->按钮8, &QPushButton::clicked, this, &主窗口::按钮8_被单击);
    connect(&时钟1, &QTimer::timeout, this, &主窗口::时钟1_周期事件);
    connect(&时钟2, &QTimer::timeout, this, &主窗口::时钟2_周期事件);
}

void 主窗口::报告(const QString &status)
{
    m_ui->标签1->setText(status);
    m_announcer.announce(status);
}

QString 主窗口::文本内容() const { return m_ui->文本->toPlainText(); }

void 主窗口::设置文本内容(const QString &content)
{
    QString lines = content;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    // One edit, so Ctrl+Z brings back what was there before an import, a
    // restore or a clear; setPlainText() would forget it.
    m_ui->文本->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextCursor cursor(m_ui->文本->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(lines);
    cursor.endEditBlock();
}

// Text with words too long to wrap at their ends wraps anywhere, until the
// box is given a new text.
void 主窗口::文本_片段被改变(int position, int, int added)
{
    if (added < kLongestWordToWrap || m_ui->文本->wordWrapMode() == QTextOption::WrapAnywhere)
        return;
    // setPlainText() reports the block end as added too: one past the text.
    QTextCursor cursor(m_ui->文本->document());
    const int end = m_ui->文本->document()->characterCount() - 1;
    cursor.setPosition(std::min(position, end));
    cursor.setPosition(std::min(position + added, end), QTextCursor::KeepAnchor);
    if (hasUnbreakableRun(cursor.selectedText()))
        m_ui->文本->setWordWrapMode(QTextOption::WrapAnywhere);
}

// The windows opened from here go with the main window: the settings window
// works on the same process state and skin engine, and closing the main
// window ends the program.
主窗口::~主窗口()
{
    delete m_settings;
    delete m_search;
}

// Runs once, after all controls exist and before the window is first
// shown, in this order and without waiting between the steps.
void 主窗口::created()
{
    填充声音列表();
    恢复声音();
    开始淡入();
    读取皮肤序号();
    显示欢迎文本();
    m_book->reopenLast();
    恢复皮肤();
    子类化主窗口();
    注册任务栏重建消息();
    添加托盘图标();
    显示欢迎气球();
    恢复朗读速度();
    恢复窗口位置();
    恢复朗读音量();
}

void 主窗口::显示欢迎文本()
{
    设置文本内容(QStringLiteral("欢迎使用糯鸥语音朗读助手！\r\n\r\n您使用的当前版本为 V1.1版\r\n\r\n请登录")
                 + QString::fromUtf16(settings::build::kHomeHost)
                 + QStringLiteral("下载最新版本\r\n\r\n谢谢您的使用！"));
    // The welcome is where the box starts, not an edit to take back; F5
    // reads it from its start.
    m_ui->文本->document()->clearUndoRedoStacks();
    m_ui->文本->moveCursor(QTextCursor::Start);
}

void 主窗口::closeEvent(QCloseEvent *event)
{
    // Already closing: the close under way ends the window in its time.
    if (m_closing) {
        event->ignore();
        return;
    }
    // The window deletes itself once closed; inside a dialog's or an
    // export's event loop it would take that loop's objects with it. Such a
    // loop is ended first, and the close comes again after it returned.
    if (结束嵌套事件循环()) {
        event->ignore();
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    m_book->remember(true);
    记住窗口位置();
    关闭请求();
    event->accept();
}

// True while an export or a dialog still runs a loop of its own; asks it
// to end.
bool 主窗口::结束嵌套事件循环()
{
    bool running = false;
    if (m_soundExport.cancel())
        running = true;
    if (QWidget *dialog = QApplication::activeModalWidget()) {
        dialog->close();
        running = true;
    }
    return running;
}

void 主窗口::mouseMoveEvent(QMouseEvent *event)
{
    主窗口_鼠标位置被移动();
    QWidget::mouseMoveEvent(event);
}

} // namespace app
