// Text files in and out, and the speech of the text into a WAV file.
#include "app/main_window.h"
#include "app/runtime/prompts.h"
#include "speech/reading/speed.h"
#include "speech/render_job.h"
#include "text/text_file.h"
#include "ui_main_window.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QScopeGuard>

namespace app {
namespace {

void 警告(QWidget *parent, const QString &text) { runtime::messageBox(parent, text, runtime::kWarningOk); }

} // namespace

// The chosen file replaces the box's content; the last imported file stays
// open until the next import. A file that cannot be read leaves the box as it
// was and says so, rather than emptying it.
void 主窗口::按钮1_被单击()
{
    if (!导入文本.show(this))
        return;
    m_state.导入文件号.reset();
    const QString path = 导入文本.fileName();
    m_state.导入文件号 = text::打开导入文件(path);
    const auto bytes = m_state.导入文件号 ? text::读到零字节为止(*m_state.导入文件号) : std::nullopt;
    if (!bytes) {
        警告(this, QStringLiteral("无法打开文件：") + path);
        return;
    }
    设置文本内容(text::导入文件文本(*bytes));
    定位到上次朗读位置(path);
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
    if (const auto failure = 渲染到文件(文本内容(), path))
        警告(this, QStringLiteral("保存失败：") + path + u'\n' + *failure);
}

// Renders with the voice and the speed the window shows, on the engine's
// worker, while a progress dialog shows how far it got and offers to cancel;
// the window keeps repainting meanwhile. Returns when the file is written or
// the render has ended: why it failed, or nothing when it was written or the
// person cancelled it.
std::optional<QString> 主窗口::渲染到文件(const QString &content, const QString &path)
{
    选用所选声音();
    m_state.语音对象->setRate(reading::朗读速率(m_ui->速度->value()));
    auto job = m_state.语音对象->startRender(content, path);

    QProgressDialog progress(QStringLiteral("正在生成声音文件……"), QStringLiteral("取消"), 0, 1000, this);
    progress.setWindowTitle(windowTitle());
    // Not modal: a window blocked by a modal dialog never hears its close
    // box, and a close must cancel the export. A second export cannot start
    // meanwhile.
    progress.setWindowModality(Qt::NonModal);
    m_ui->导出->setEnabled(false);
    const auto exportEnabledAgain = qScopeGuard([this] { m_ui->导出->setEnabled(true); });
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    progress.show();

    m_export = job.get();
    const auto exportEnded = qScopeGuard([this] { m_export = nullptr; });
    QEventLoop loop;
    connect(job.get(), &speech::RenderJob::progressChanged, &progress,
            [&progress](double share) { progress.setValue(int(share * 1000)); });
    connect(job.get(), &speech::RenderJob::finished, &loop, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, job.get(), &speech::RenderJob::cancel);
    if (!job->isFinished())
        loop.exec();
    // A cancel can cross the render's last piece; wait for its true end so
    // that nothing is left half written under the chosen name. A cancel,
    // from the dialog or from a close, is no failure.
    if (job->wait() || job->cancelRequested())
        return std::nullopt;
    return job->errorString();
}

} // namespace app
