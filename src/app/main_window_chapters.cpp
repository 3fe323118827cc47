// The chapters of the box's text: the "章节目录" window (Ctrl+L), which
// ChapterList keeps, and the book as sound files, one per chapter.
#include "app/chapter_list.h"
#include "app/main_window.h"
#include "runtime/prompts.h"
#include "ui_main_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace app {

void 主窗口::设置章节目录()
{
    ChapterList::Hooks chapters;
    chapters.content = [this] { return 文本内容(); };
    chapters.readingKeys = [this](QWidget &window) { 加入朗读按键(window); };
    chapters.placeCaret = [this](qsizetype position) { m_book->placeCaret(position); };
    chapters.readFrom = [this](qsizetype position) { m_along->readFrom(position); };
    chapters.rule = [this] { return m_book->chapterRule(); };
    chapters.keepRule = [this](const text::ChapterRule &rule) { m_book->setChapterRule(rule); };
    chapters.ownContents = [this](QStringView content) { return m_book->ownContents(content); };
    m_chapters = new ChapterList(*this, std::move(chapters));
    connect(m_ui->文本, &QPlainTextEdit::textChanged, m_chapters, &ChapterList::textChanged);
    章节目录 = runtime::addWindowAction(*this, QStringLiteral("章节目录"), {QKeySequence(Qt::CTRL | Qt::Key_L)});
    connect(章节目录, &QAction::triggered, this, &主窗口::章节目录_被触发);
    章节导出 = runtime::addWindowAction(*this, QStringLiteral("按章节导出声音…"),
                                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)});
    connect(章节导出, &QAction::triggered, this, &主窗口::按章节导出_被触发);
}

// The chapter heard is marked only while a reading is under way.
void 主窗口::章节目录_被触发() { m_chapters->open(m_reading->reading() ? m_along->heardAt() : std::nullopt); }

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
    const std::vector<text::Chapter> chapters = m_book->audioChapters(content);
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
    QString book = m_book->title(content);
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
