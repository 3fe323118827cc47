// Text files in and out, and the speech of the text into a sound file.
#include "app/book_import.h"
#include "app/main_window.h"
#include "books/book.h"
#include "runtime/prompts.h"
#include "speech/reading/speed.h"
#include "speech_rules/rule_set.h"
#include "speech_rules/rules_file.h"
#include "text/text_file.h"
#include "ui_main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace app {
namespace {

const QString 导入已取消 = QStringLiteral("已取消导入");

void 警告(QWidget *parent, const QString &text) { runtime::messageBox(parent, text, runtime::MessageKind::Warning); }

} // namespace

// The chosen file replaces the box's content; the last imported file stays
// open until the next import. A file that cannot be read leaves the box as it
// was and says so, rather than emptying it.
void 主窗口::按钮1_被单击()
{
    导入文本.startIn(配置文件.读设置(settings::文件夹项));
    if (!导入文本.show(this))
        return;
    const QString path = 导入文本.fileName();
    配置文件.写设置(settings::文件夹项, QFileInfo(path).absolutePath());
    打开书(path);
}

// A menu of its own rather than the button's: a push button with a menu
// opens the menu on a click, and the click imports.
void 主窗口::按钮1_菜单被请求(const QPoint &at)
{
    QMenu menu(QStringLiteral("最近打开"), this);
    m_book->addRecentBooks(menu);
    if (menu.isEmpty())
        menu.addAction(QStringLiteral("还没有打开过书"))->setEnabled(false);
    menu.exec(m_ui->按钮1->mapToGlobal(at));
}

void 主窗口::打开书(const QString &path)
{
    QString problem;
    if (!载入文件(path, &problem)) {
        if (problem == 导入已取消)
            报告(problem);
        else
            警告(this, problem.isEmpty() ? QStringLiteral("无法打开文件：") + path : problem);
        return;
    }
    m_book->opened(path);
}

void 主窗口::openFromDesktop(const QString &path)
{
    if (m_reading->reading())
        停止_被单击();
    打开书(path);
}

namespace {

// The first local file a drag brings; none for text or a web address.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

} // namespace

// A file dragged onto the window or the box opens as the desktop's; text
// dragged into the box is the box's own business.
bool 主窗口::fileDropped(QEvent &event)
{
    if (event.type() == QEvent::DragEnter || event.type() == QEvent::DragMove) {
        auto &drag = static_cast<QDragMoveEvent &>(event);
        if (droppedFile(drag.mimeData()).isEmpty())
            return false;
        drag.acceptProposedAction();
        return true;
    }
    if (event.type() == QEvent::Drop) {
        auto &drop = static_cast<QDropEvent &>(event);
        const QString file = droppedFile(drop.mimeData());
        if (file.isEmpty())
            return false;
        drop.acceptProposedAction();
        // After the drop has ended: the drag's source waits for its answer.
        QTimer::singleShot(0, this, [this, file] { openFromDesktop(file); });
        return true;
    }
    return false;
}

void 主窗口::dragEnterEvent(QDragEnterEvent *event)
{
    if (!fileDropped(*event))
        QWidget::dragEnterEvent(event);
}

void 主窗口::dropEvent(QDropEvent *event)
{
    if (!fileDropped(*event))
        QWidget::dropEvent(event);
}

// The file's text into the box; false, with the box as it was, when it
// cannot be read, with the reason in `problem` where there is more to say
// than that. A book is read as its format says (on a worker, with its own
// table of contents and title); anything else as a TXT file.
bool 主窗口::载入文件(const QString &path, QString *problem)
{
    导入文件号.reset();
    std::unique_ptr<QFile> file = text::打开导入文件(path);
    if (!file)
        return false;
    if (books::mayBeBook(file->peek(books::kHeadBytes))) {
        const books::ImportResult imported = importBookShowingProgress(*this, path);
        switch (imported.outcome) {
        case books::Outcome::Imported:
            设置文本内容(imported.book.text);
            m_book->setOwnContents(imported.book.contents);
            显示书名(imported.book.title);
            return true;
        case books::Outcome::NotABook: break; // read as text below
        case books::Outcome::NotYetReadable:
            if (problem)
                *problem = QStringLiteral("暂时还不能导入 %1 文件：%2").arg(imported.format, path);
            return false;
        case books::Outcome::Failed:
            if (problem)
                *problem = imported.error;
            return false;
        case books::Outcome::Cancelled:
            if (problem)
                *problem = 导入已取消;
            return false;
        }
    }
    导入文件号 = std::move(file);
    const auto bytes = text::读到零字节为止(*导入文件号);
    if (!bytes)
        return false;
    设置文本内容(text::导入文件文本(*bytes));
    m_book->setOwnContents({});
    显示书名({});
    return true;
}

void 主窗口::按钮9_被单击()
{
    if (!导出文本.show(this))
        return;
    const QString path = 导出文本.fileName();
    if (!text::整体写入(path, text::导出文本字节(文本内容())))
        警告(this, QStringLiteral("保存失败：") + path);
}

void 主窗口::导出_被单击()
{
    const runtime::Answer answer = runtime::messageBox(
        this,
        QStringLiteral("如果您朗读的文字较多，可能会造成程序因生成文件较大而产生假死的正常现象，"
                       "所以将需要更长生成的时间，是否继续？"),
        runtime::MessageKind::Question, QStringLiteral("温馨提示："));
    if (answer != runtime::Answer::Yes)
        return;
    if (!声音.show(this))
        return;
    const QString path = 声音.fileName();
    QElapsedTimer took;
    took.start();
    const SoundExport::Result result = 导出({{文本内容(), path, {}, {}}}, QStringLiteral("正在生成声音文件……"));
    if (result.failure) {
        报告(QStringLiteral("声音文件没有导出"));
        警告(this, QStringLiteral("保存失败：") + path + u'\n' + result.failure->reason);
        return;
    }
    报告(result.cancelled ? QStringLiteral("已取消导出声音文件")
                          : QStringLiteral("声音文件已导出到 %1，用时 %2").arg(path, timeTaken(took)));
}

// Renders with the voice and the speed the window shows.
// Exported as it is read: with the voice and speed chosen, and said as the
// rules say it.
SoundExport::Result 主窗口::导出(const std::vector<SoundExport::Item> &items, const QString &label)
{
    m_reading->chooseVoice();
    m_state.语音对象->setRate(reading::朗读速率(m_ui->速度->value()));
    const auto rules = speech_rules::rulesInForce(m_platform.programDirectory.file(speech_rules::kRulesFileName));
    if (!rules)
        return m_soundExport.run(*m_state.语音对象, items, label);
    std::vector<SoundExport::Item> spoken = items;
    for (SoundExport::Item &item : spoken)
        item.content = rules->apply(item.content).text.spoken;
    return m_soundExport.run(*m_state.语音对象, spoken, label);
}

} // namespace app
