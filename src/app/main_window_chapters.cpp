// The chapters of the box's text, shown in the "章节目录" window (Ctrl+L):
// found when it opens and, while it is open, again a while after each
// change, on a worker for a book. Nobody else needs them meanwhile. And
// the book as sound files, one per chapter.
#include "app/main_window.h"
#include "runtime/prompts.h"
#include "ui_main_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <QFutureWatcher>
#include <QScreen>
#include <QtConcurrent>

namespace app {
namespace {

// Up to this many characters the search is quicker than handing it over.
constexpr qsizetype kSearchedAtOnce = 200'000;

} // namespace

void 主窗口::章节目录_被触发()
{
    if (!章节窗口) {
        章节窗口 = new 章节目录窗口(this);
        runtime::announceAsWindow(*章节窗口);
        加入朗读按键(*章节窗口);
        章节窗口->setAttribute(Qt::WA_DeleteOnClose);
        章节窗口->定位 = [this](qsizetype position) { m_book->placeCaret(position); };
        章节窗口->朗读 = [this](qsizetype position) { 从位置朗读(position); };
        查找章节();
        // Beside the main window, where it leaves the text in view.
        const QRect screen = this->screen()->availableGeometry();
        QPoint at = frameGeometry().topRight() + QPoint(8, 0);
        if (at.x() + 章节窗口->width() > screen.right())
            at.setX(std::max(screen.left(), frameGeometry().left() - 8 - 章节窗口->width()));
        章节窗口->move(at);
        if (m_ui->停止->isEnabled() && m_heardAt)
            章节窗口->标记正在朗读(*m_heardAt);
    }
    章节窗口->show();
    章节窗口->raise();
    章节窗口->activateWindow();
}

void 主窗口::查找章节()
{
    章节计时.stop();
    if (!章节窗口)
        return;
    const quint64 generation = ++章节代;
    QString content = 文本内容();
    if (content.size() <= kSearchedAtOnce) {
        显示章节(text::findChapters(content));
        return;
    }
    auto *watcher = new QFutureWatcher<std::vector<text::Chapter>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation == 章节代) // the text has not changed since
            显示章节(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([content = std::move(content)] { return text::findChapters(content); }));
}

void 主窗口::显示章节(const std::vector<text::Chapter> &chapters)
{
    if (章节窗口)
        章节窗口->显示章节(chapters);
}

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
        runtime::messageBox(this, QStringLiteral("无法新建文件夹：") + folder.path(), runtime::MessageKind::Warning);
        return;
    }
    // The types are those of the single file's dialog, in its order.
    const QString types = 声音.design().defaultExtensions;
    QString extension = runtime::defaultExtensionAt(types, 章节声音.filterIndex());
    if (extension.isEmpty())
        extension = runtime::defaultExtensionAt(types, 0); // WAV
    QString book = text::bookTitle(content);
    if (book.isEmpty() && m_book->readingPlace().book())
        book = QFileInfo(m_book->readingPlace().book()->path).completeBaseName();
    if (book.isEmpty())
        book = folder.dirName();
    const int count = int(chapters.size());
    const std::vector<SoundExport::Item> items = chapterSoundFiles(content, chapters, folder, extension, book,
                                                                   m_ui->助手->currentText());
    QElapsedTimer took;
    took.start();
    const SoundExport::Result result = 导出(items, items.front().label);
    const auto written = std::count_if(items.begin(), items.end(),
                                       [](const SoundExport::Item &item) { return QFile::exists(item.path); });
    if (result.failure) {
        报告(QStringLiteral("按章节导出没有完成：已导出 %1 个，共 %2 个").arg(written).arg(count));
        runtime::messageBox(this, QStringLiteral("保存失败：") + result.failure->path + u'\n' + result.failure->reason,
                            runtime::MessageKind::Warning);
    } else if (result.cancelled) {
        报告(QStringLiteral("已取消按章节导出：已导出 %1 个，共 %2 个").arg(written).arg(count));
    } else {
        报告(QStringLiteral("已按章节导出 %1 个声音文件到 %2，用时 %3").arg(count).arg(folder.path(), timeTaken(took)));
    }
}

} // namespace app
