// The book in the box: the place reached in it, kept against its file while
// the box holds that file's text, and the book opened again at the next
// start, at its place.
#include "app/main_window.h"
#include "text/chapters.h"
#include "ui_main_window.h"

#include <QFileInfo>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>

namespace app {
namespace {

const QString 已定位提示 = QStringLiteral("已定位到上次朗读的位置");
constexpr int kRecentBooks = 10;
constexpr int kLongestParagraphToPlace = 1'000'000;

} // namespace

// Kept whenever reading stops, ends, pauses or the window closes; for an
// imported file also in the file of reading positions, while the box holds
// that file's text as it was opened.
void 主窗口::记住朗读位置(bool closing)
{
    if (!m_readingPlace.store(书仍在框中(), closing))
        qWarning("%s", qPrintable(QStringLiteral("无法记下朗读位置：") + m_readingPlace.errorString()));
}

// Opening a book marks the box unmodified; any edit after that, undone or
// not, makes it another text as far as the book's place is concerned.
bool 主窗口::书仍在框中() const { return !m_ui->文本->document()->isModified(); }

// After an import: where the last reading of this very file got to, else
// the start of the book.
void 主窗口::定位到上次朗读位置(const QString &path)
{
    const QFileInfo file(path);
    m_ui->文本->document()->setModified(false);
    const auto place = m_readingPlace.openBook(file.absoluteFilePath(), file.size(), 文本内容());
    定位到(place.value_or(0));
    if (place)
        m_ui->标签1->setText(已定位提示);
    更新朗读动作();
}

void 主窗口::定位到(qsizetype position)
{
    // Putting the caret in a paragraph lays it out whole, which for one line
    // of hundreds of megabytes takes minutes: there the caret stays.
    const QTextBlock paragraph = m_ui->文本->document()->findBlock(int(position));
    if (paragraph.isValid() && paragraph.length() > kLongestParagraphToPlace)
        return;
    QTextCursor cursor(m_ui->文本->document());
    cursor.setPosition(int(std::clamp<qsizetype>(position, 0, m_ui->文本->document()->characterCount() - 1)));
    m_ui->文本->setTextCursor(cursor);
    // The top is in view already; centring lays out the paragraph around
    // the caret, which can be a line of hundreds of megabytes.
    if (position > 0)
        m_ui->文本->centerCursor();
}

// The box no longer holds an imported file's text as it was.
void 主窗口::忘记导入文件()
{
    m_readingPlace.closeBook();
    m_heardAt.reset();
    更新朗读动作();
}

// A restored saved text that is a book read before is that book again, at
// its place.
void 主窗口::认出还原的书()
{
    m_heardAt.reset();
    m_ui->文本->document()->setModified(false);
    if (const auto place = m_readingPlace.recognise(文本内容())) {
        定位到(*place);
        m_ui->标签1->setText(上次读到提示(*place));
    } else {
        定位到(0);
    }
    更新朗读动作();
}

// The books read last, newest first, that are still there: one click opens
// one at its place.
void 主窗口::加入最近打开(QMenu &menu)
{
    QMenu *recent = menu.addMenu(QStringLiteral("最近打开(&O)"));
    for (const QString &path : m_readingPlace.recentBooks(kRecentBooks)) {
        if (!QFileInfo(path).isFile())
            continue;
        QAction *book = recent->addAction(QFileInfo(path).fileName());
        book->setToolTip(path);
        connect(book, &QAction::triggered, this, [this, path] { 打开书(path); });
    }
    recent->setEnabled(!recent->isEmpty());
}

// When the last session ended with a book in the box, the box holds it again
// at its place: the file read afresh when it is still there as it was, else
// the saved text when that is the same book. Otherwise the welcome stays.
void 主窗口::打开上次的书()
{
    const auto last = m_readingPlace.lastOpenBook();
    if (!last)
        return;
    const QFileInfo file(last->book.path);
    if (file.isFile() && file.size() == last->book.size && 载入文件(last->book.path)) {
        定位到上次朗读位置(last->book.path);
    } else {
        const auto saved = m_backup.file().读取备份文本();
        if (!saved || saved->isEmpty())
            return;
        const QString welcome = 文本内容();
        const QString status = m_ui->标签1->text();
        设置文本内容(*saved);
        认出还原的书(); // the saved text's digest names the book it is, if any
        if (!m_readingPlace.book() || m_readingPlace.book()->path != last->book.path) {
            设置文本内容(welcome);
            m_ui->标签1->setText(status);
            m_ui->文本->document()->clearUndoRedoStacks();
            忘记导入文件();
            return;
        }
    }
    m_ui->文本->document()->clearUndoRedoStacks();
    m_ui->文本->document()->setModified(false);
    if (const auto place = m_readingPlace.place()) {
        const QString where = 上次读到提示(*place);
        m_ui->标签1->setText(where);
        m_ui->暂停->setFocus();
        // Said once the window is on screen, where a screen reader hears it.
        QTimer::singleShot(0, this, [this, where] { m_announcer.announce(where); });
    }
}

// "上次读到第五十回……，按 F5 继续": the chapter by its heading's first
// word, or how far into the text when it has no chapters.
QString 主窗口::上次读到提示(qsizetype position) const
{
    const QString content = 文本内容();
    QString where;
    for (const text::Chapter &chapter : text::findChapters(content)) {
        if (chapter.position > position)
            break;
        where = chapter.title;
    }
    if (where.isEmpty()) {
        const int percent = content.isEmpty() ? 0 : int(position * 100 / content.size());
        where = QStringLiteral("全书的 %1%").arg(percent);
    } else if (const qsizetype blank = where.indexOf(u' '); blank > 0) {
        where = where.left(blank) + QStringLiteral("……");
    }
    return QStringLiteral("上次读到%1，按 F5 继续").arg(where);
}

} // namespace app
