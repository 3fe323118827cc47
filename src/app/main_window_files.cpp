// Text files in and out, and the speech of the text into a WAV file.
#include "app/main_window.h"
#include "runtime/prompts.h"
#include "speech/reading/speed.h"
#include "speech/render_job.h"
#include "text/chapters.h"
#include "text/text_file.h"
#include "ui_main_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QScopeGuard>

#include <algorithm>
#include <deque>

namespace app {
namespace {

void 警告(QWidget *parent, const QString &text) { runtime::messageBox(parent, text, runtime::kWarningOk); }

// "12 秒", "3 分 5 秒": how long an export took.
QString 用时(const QElapsedTimer &took)
{
    const qint64 seconds = std::max<qint64>(1, (took.elapsed() + 500) / 1000);
    return seconds < 60 ? QStringLiteral("%1 秒").arg(seconds)
                        : QStringLiteral("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
}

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

void 主窗口::打开书(const QString &path)
{
    if (!载入文件(path)) {
        警告(this, QStringLiteral("无法打开文件：") + path);
        return;
    }
    定位到上次朗读位置(path);
}

// The file's text into the box; false, with the box as it was, when it
// cannot be read.
bool 主窗口::载入文件(const QString &path)
{
    m_state.导入文件号.reset();
    m_state.导入文件号 = text::打开导入文件(path);
    const auto bytes = m_state.导入文件号 ? text::读到零字节为止(*m_state.导入文件号) : std::nullopt;
    if (!bytes)
        return false;
    设置文本内容(text::导入文件文本(*bytes));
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

// The progress of an export, with its 取消, while the export lasts. Not
// modal: a window blocked by a modal dialog never hears its close box, and
// a close must cancel the export. A second export cannot start meanwhile.
class 主窗口::导出进度 {
public:
    导出进度(主窗口 &window, const QString &label)
        : m_window(window)
        , dialog(label, QStringLiteral("取消"), 0, 1000, &window)
    {
        dialog.setWindowTitle(window.windowTitle());
        dialog.setAccessibleName(QStringLiteral("导出进度"));
        dialog.setWindowModality(Qt::NonModal);
        dialog.setMinimumDuration(0);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setValue(0);
        dialog.show();
        m_window.m_ui->导出->setEnabled(false);
        m_window.章节导出->setEnabled(false);
    }
    ~导出进度()
    {
        m_window.m_ui->导出->setEnabled(true);
        m_window.章节导出->setEnabled(true);
    }

private:
    主窗口 &m_window;

public:
    QProgressDialog dialog;
    bool cancelled = false; // by 取消 or by closing the window
};

void 主窗口::导出_被单击()
{
    const int answer = runtime::messageBox(
        this,
        QStringLiteral("如果您朗读的文字较多，可能会造成程序因生成文件较大而产生假死的正常现象，"
                       "所以将需要更长生成的时间，是否继续？"),
        runtime::kQuestionYesNo, QStringLiteral("温馨提示："));
    if (answer != runtime::kAnswerYes)
        return;
    if (!声音.show(this))
        return;
    const QString path = 声音.fileName();
    QElapsedTimer took;
    took.start();
    const 导出结果 result = 导出({{文本内容(), path, {}, {}}}, QStringLiteral("正在生成声音文件……"));
    if (result.failure) {
        报告(QStringLiteral("声音文件没有导出"));
        警告(this, QStringLiteral("保存失败：") + path + u'\n' + result.failure->reason);
        return;
    }
    报告(result.cancelled ? QStringLiteral("已取消导出声音文件")
                          : QStringLiteral("声音文件已导出到 %1，用时 %2").arg(path, 用时(took)));
}

// The progress goes before the result is told: a screen reader speaks only
// for the active window, which the progress is until it closes.
主窗口::导出结果 主窗口::导出(const std::vector<渲染项> &items, const QString &label)
{
    导出结果 result;
    bool ours = false;
    {
        导出进度 progress(*this, label);
        result.failure = 渲染(items, progress);
        result.cancelled = progress.cancelled;
        ours = progress.dialog.isActiveWindow() || isActiveWindow();
    }
    // Not every window manager gives the focus back when the progress goes.
    if (ours)
        activateWindow();
    return result;
}

// Renders the files in their order with the voice and the speed the window
// shows, as many at once as the engine does best, while the progress shows
// the share of the whole and the label of the first file under way, and
// offers to cancel; the window keeps repainting meanwhile. Returns once every
// render started has ended: the first failure, or nothing when all were
// written or the person cancelled (then none is left half written).
std::optional<主窗口::渲染失败> 主窗口::渲染(const std::vector<渲染项> &items, 导出进度 &exporting)
{
    选用所选声音();
    m_state.语音对象->setRate(reading::朗读速率(m_ui->速度->value()));
    const std::size_t atOnce = std::size_t(std::max(1, m_state.语音对象->rendersAtOnce()));
    struct Running {
        std::size_t item;
        std::unique_ptr<speech::RenderJob> job;
    };
    std::deque<Running> running;
    std::size_t started = 0;
    std::size_t ended = 0;
    std::optional<渲染失败> failure;
    QProgressDialog &progress = exporting.dialog;
    QEventLoop loop;
    const auto cancelAll = [&running] {
        for (const Running &r : running)
            r.job->cancel();
    };
    const auto show = [&] {
        double share = double(ended);
        for (const Running &r : running)
            share += r.job->progress();
        progress.setValue(int(share / double(items.size()) * 1000));
        if (!running.empty() && !items[running.front().item].label.isEmpty())
            progress.setLabelText(items[running.front().item].label);
    };
    QObject whileRendering;
    connect(&progress, &QProgressDialog::canceled, &whileRendering, cancelAll);
    m_cancelExport = cancelAll;
    const auto exportEnded = qScopeGuard([this] { m_cancelExport = nullptr; });

    for (;;) {
        while (running.size() < atOnce && started < items.size() && !failure && !exporting.cancelled) {
            const 渲染项 &item = items[started];
            auto job = m_state.语音对象->startRender(item.content, item.path, item.tags);
            connect(job.get(), &speech::RenderJob::progressChanged, &loop, show);
            connect(job.get(), &speech::RenderJob::finished, &loop, &QEventLoop::quit);
            running.push_back({started++, std::move(job)});
        }
        if (running.empty())
            return failure;
        show();
        if (std::none_of(running.begin(), running.end(), [](const Running &r) { return r.job->isFinished(); }))
            loop.exec();
        // An ended render is taken once its file is whole or gone; a cancel,
        // from the dialog or from a close, is no failure and starts nothing
        // more, even when it came too late to stop its render.
        for (auto it = running.begin(); it != running.end();) {
            if (!it->job->isFinished()) {
                ++it;
                continue;
            }
            const bool written = it->job->wait();
            if (it->job->cancelRequested()) {
                exporting.cancelled = true;
            } else if (!written && !failure) {
                failure = 渲染失败{items[it->item].path, it->job->errorString()};
                cancelAll();
            }
            it = running.erase(it);
            ++ended;
        }
    }
}

namespace {

// A chapter's title as part of a file name: what a file name cannot hold on
// any desktop becomes "_", and it is kept short.
QString 文件名用(const QString &title)
{
    QString name;
    for (QChar c : title)
        name += c < u' ' || QStringView(u"/\\:*?\"<>|").contains(c) ? QChar(u'_') : c;
    name = name.trimmed().left(80);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name;
}

} // namespace

// Every chapter becomes a sound file of its own, "001 第一回 ….mp3", in a
// folder the person names, of the type they choose; a title line before the
// first chapter is heard with it (see text::findAudioChapters). The tags make
// the files one album on a player, in their order: the book's title, from
// its first line, else the imported file's name, else the folder's; the
// track and the count; the voice as the voice list shows it; the chapter.
// Each file is whole or not there: a cancel leaves the finished chapters and
// nothing of those under way. Chapters are rendered side by side as far as
// the engine does it best, so a book's speech is encoded on every core too.
void 主窗口::按章节导出_被触发()
{
    const QString content = 文本内容();
    const std::vector<text::Chapter> chapters = text::findAudioChapters(content);
    if (chapters.empty()) {
        runtime::messageBox(this, QStringLiteral("请输入需要朗读的内容！"));
        return;
    }
    if (!章节声音.show(this))
        return;
    const QDir folder(章节声音.fileName());
    if (!QDir().mkpath(folder.path())) {
        runtime::messageBox(this, QStringLiteral("无法新建文件夹：") + folder.path(), runtime::kWarningOk);
        return;
    }
    // The types are those of the single file's dialog, in its order.
    const QString types = 声音.design().defaultExtensions;
    QString extension = runtime::defaultExtensionAt(types, 章节声音.filterIndex());
    if (extension.isEmpty())
        extension = runtime::defaultExtensionAt(types, 0); // WAV
    QString book = text::bookTitle(content);
    if (book.isEmpty() && m_readingPlace.book())
        book = QFileInfo(m_readingPlace.book()->path).completeBaseName();
    if (book.isEmpty())
        book = folder.dirName();
    const int count = int(chapters.size());
    std::vector<渲染项> items;
    for (int i = 0; i < count; ++i) {
        const text::Chapter &chapter = chapters[std::size_t(i)];
        const qsizetype end = i + 1 < count ? chapters[std::size_t(i) + 1].position : content.size();
        items.push_back(
            {content.mid(chapter.position, end - chapter.position),
             folder.filePath(
                 QStringLiteral("%1 %2%3").arg(i + 1, 3, 10, QChar(u'0')).arg(文件名用(chapter.title), extension)),
             {chapter.title, book, m_ui->助手->currentText(), i + 1, count},
             QStringLiteral("正在生成第 %1/%2 章：%3").arg(i + 1).arg(count).arg(chapter.title)});
    }
    QElapsedTimer took;
    took.start();
    const 导出结果 result = 导出(items, items.front().label);
    const auto written = std::count_if(items.begin(), items.end(),
                                       [](const 渲染项 &item) { return QFile::exists(item.path); });
    if (result.failure) {
        报告(QStringLiteral("按章节导出没有完成：已导出 %1 个，共 %2 个").arg(written).arg(count));
        runtime::messageBox(this, QStringLiteral("保存失败：") + result.failure->path + u'\n' + result.failure->reason,
                            runtime::kWarningOk);
    } else if (result.cancelled) {
        报告(QStringLiteral("已取消按章节导出：已导出 %1 个，共 %2 个").arg(written).arg(count));
    } else {
        报告(QStringLiteral("已按章节导出 %1 个声音文件到 %2，用时 %3").arg(count).arg(folder.path(), 用时(took)));
    }
}

} // namespace app
