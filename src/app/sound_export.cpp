#include "app/sound_export.h"

#include "speech/export_job.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QScopeGuard>

#include <algorithm>
#include <deque>
#include <memory>

namespace app {

// The progress of an export, with its 取消, while the export lasts. Not
// modal: a window blocked by a modal dialog never hears its close box, and
// a close must cancel the export. A second export cannot start meanwhile.
class SoundExport::Progress {
public:
    Progress(QWidget &window, const std::function<void(bool)> &startable, const QString &label)
        : m_startable(startable)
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
        m_startable(false);
    }
    ~Progress() { m_startable(true); }
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

private:
    const std::function<void(bool)> &m_startable;

public:
    QProgressDialog dialog;
    bool cancelled = false; // by 取消 or by closing the window
};

SoundExport::SoundExport(QWidget &window, std::function<void(bool)> startable)
    : m_window(window)
    , m_startable(std::move(startable))
{}

bool SoundExport::cancel()
{
    if (!m_cancel)
        return false;
    m_cancel();
    return true;
}

// The progress goes before the result is told: a screen reader speaks only
// for the active window, which the progress is until it closes.
SoundExport::Result SoundExport::run(speech::SpeechEngine &engine, const std::vector<Item> &items, const QString &label)
{
    Result result;
    bool ours = false;
    {
        Progress progress(m_window, m_startable, label);
        result.failure = exportAll(engine, items, progress);
        result.cancelled = progress.cancelled;
        ours = progress.dialog.isActiveWindow() || m_window.isActiveWindow();
    }
    // Not every window manager gives the focus back when the progress goes.
    if (ours)
        m_window.activateWindow();
    return result;
}

// The progress shows the share of the whole and the label of the first file
// under way, and offers to cancel.
std::optional<SoundExport::Failure> SoundExport::exportAll(speech::SpeechEngine &engine, const std::vector<Item> &items,
                                                           Progress &exporting)
{
    const std::size_t atOnce = std::size_t(std::max(1, engine.exportsAtOnce()));
    struct Running {
        std::size_t item;
        std::unique_ptr<speech::ExportJob> job;
    };
    std::deque<Running> running;
    std::size_t started = 0;
    std::size_t ended = 0;
    std::optional<Failure> failure;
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
    QObject whileExporting;
    QObject::connect(&progress, &QProgressDialog::canceled, &whileExporting, cancelAll);
    m_cancel = cancelAll;
    const auto exportEnded = qScopeGuard([this] { m_cancel = nullptr; });

    for (;;) {
        while (running.size() < atOnce && started < items.size() && !failure && !exporting.cancelled) {
            const Item &item = items[started];
            auto job = engine.startExport(item.content, item.path, item.tags);
            QObject::connect(job.get(), &speech::ExportJob::progressChanged, &loop, show);
            QObject::connect(job.get(), &speech::ExportJob::finished, &loop, &QEventLoop::quit);
            running.push_back({started++, std::move(job)});
        }
        if (running.empty())
            return failure;
        show();
        if (std::none_of(running.begin(), running.end(), [](const Running &r) { return r.job->isFinished(); }))
            loop.exec();
        // An ended export is taken once its file is whole or gone; a cancel,
        // from the dialog or from a close, is no failure and starts nothing
        // more, even when it came too late to stop it.
        for (auto it = running.begin(); it != running.end();) {
            if (!it->job->isFinished()) {
                ++it;
                continue;
            }
            const bool written = it->job->wait();
            if (it->job->cancelRequested()) {
                exporting.cancelled = true;
            } else if (!written && !failure) {
                failure = Failure{items[it->item].path, it->job->errorString()};
                cancelAll();
            }
            it = running.erase(it);
            ++ended;
        }
    }
}

QString timeTaken(const QElapsedTimer &took)
{
    const qint64 seconds = std::max<qint64>(1, (took.elapsed() + 500) / 1000);
    return seconds < 60 ? QStringLiteral("%1 秒").arg(seconds)
                        : QStringLiteral("%1 分 %2 秒").arg(seconds / 60).arg(seconds % 60);
}

QString fileNamePart(const QString &title)
{
    QString name;
    for (QChar c : title)
        name += c < u' ' || QStringView(u"/\\:*?\"<>|").contains(c) ? QChar(u'_') : c;
    name = name.trimmed().left(80);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name;
}

std::vector<SoundExport::Item> chapterSoundFiles(const QString &content, const std::vector<text::Chapter> &chapters,
                                                 const QDir &folder, const QString &extension, const QString &book,
                                                 const QString &voice)
{
    const int count = int(chapters.size());
    std::vector<SoundExport::Item> items;
    for (int i = 0; i < count; ++i) {
        const text::Chapter &chapter = chapters[std::size_t(i)];
        const qsizetype end = i + 1 < count ? chapters[std::size_t(i) + 1].position : content.size();
        items.push_back(
            {content.mid(chapter.position, end - chapter.position),
             folder.filePath(
                 QStringLiteral("%1 %2%3").arg(i + 1, 3, 10, QChar(u'0')).arg(fileNamePart(chapter.title), extension)),
             {chapter.title, book, voice, i + 1, count},
             QStringLiteral("正在生成第 %1/%2 章：%3").arg(i + 1).arg(count).arg(chapter.title)});
    }
    return items;
}

} // namespace app
