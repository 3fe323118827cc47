#include "app/book_in_box.h"
#include "speech/reading/status_rules.h"
#include "text/chapters.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace app {
namespace {

const QString 已定位提示 = QStringLiteral("已定位到上次朗读的位置");
constexpr int kRecentBooks = 10;
constexpr int kLongestParagraphToPlace = 1'000'000;

// "上次读到第五十回……，按 F5 继续": the chapter by its heading's first
// word, or how far into the text when it has no chapters.
QString 上次读到提示(const QString &content, const std::vector<text::Chapter> &chapters, qsizetype position)
{
    QString where;
    for (const text::Chapter &chapter : chapters) {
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

// A rule of a newer version, or one that cannot be read, is the built-in
// one.
text::ChapterRule fromStored(const settings::ReadingPositions::ChapterRule &stored)
{
    const auto kind = text::ruleNamed(stored.name);
    if (!kind || (*kind == text::ChapterRule::Kind::Pattern && !text::patternProblem(stored.pattern).isEmpty()))
        return {};
    return {*kind, *kind == text::ChapterRule::Kind::Pattern ? stored.pattern : QString()};
}

settings::ReadingPositions::ChapterRule toStored(const text::ChapterRule &rule)
{
    if (rule == text::ChapterRule{})
        return {};
    return {text::ruleName(rule.kind), rule.pattern};
}

} // namespace

BookInBox::BookInBox(QPlainTextEdit &box, QLabel &statusLine, const QString &positionsFile, Hooks hooks)
    : m_box(box)
    , m_statusLine(statusLine)
    , m_hooks(std::move(hooks))
    , m_readingPlace(positionsFile)
{}

// For an imported file also in the file of reading positions, while the box
// holds that file's text as it was opened.
void BookInBox::remember(bool closing)
{
    if (!m_readingPlace.store(bookStillInBox(), closing))
        qWarning("%s", qPrintable(QStringLiteral("无法记下朗读位置：") + m_readingPlace.errorString()));
}

// Opening a book marks the box unmodified; any edit after that, undone or
// not, makes it another text as far as the book's place is concerned.
bool BookInBox::bookStillInBox() const { return !m_box.document()->isModified(); }

// Where the last reading of this very file got to, else the start of the
// book.
void BookInBox::opened(const QString &path)
{
    const QFileInfo file(path);
    m_box.document()->setModified(false);
    const auto place = m_readingPlace.openBook(file.absoluteFilePath(), file.size(), m_box.toPlainText());
    readChapterRule();
    placeCaret(place.value_or(0));
    if (place)
        m_statusLine.setText(已定位提示);
    else if (m_statusLine.text().startsWith(u"上次读到"))
        m_statusLine.setText(QString::fromUtf16(reading::可以朗读提示)); // it told of the book before
    m_hooks.placeChanged();
}

void BookInBox::placeCaret(qsizetype position)
{
    // Putting the caret in a paragraph lays it out whole, which for one line
    // of hundreds of megabytes takes minutes: there the caret stays.
    QTextDocument &document = *m_box.document();
    const QTextBlock paragraph = document.findBlock(int(position));
    if (paragraph.isValid() && paragraph.length() > kLongestParagraphToPlace)
        return;
    QTextCursor cursor(&document);
    cursor.setPosition(int(std::clamp<qsizetype>(position, 0, document.characterCount() - 1)));
    m_box.setTextCursor(cursor);
    // The top is in view already; centring lays out the paragraph around
    // the caret, which can be a line of hundreds of megabytes.
    if (position > 0)
        m_box.centerCursor();
}

void BookInBox::forget()
{
    m_ownContents.clear();
    m_readingPlace.closeBook();
    m_chapterRule = {};
    m_hooks.placeChanged();
}

// A restored saved text that is a book read before is that book again, at
// its place.
void BookInBox::recogniseRestored()
{
    m_box.document()->setModified(false);
    const QString content = m_box.toPlainText(); // a book: copied once
    const auto place = m_readingPlace.recognise(content);
    readChapterRule();
    if (place) {
        placeCaret(*place);
        m_statusLine.setText(上次读到提示(content, chapters(content), *place));
    } else {
        placeCaret(0);
    }
    m_hooks.placeChanged();
}

// Newest first, those no longer there left out: one click opens one at its
// place.
void BookInBox::addRecentBooks(QMenu &menu)
{
    for (const QString &path : m_readingPlace.recentBooks(kRecentBooks)) {
        if (!QFileInfo(path).isFile())
            continue;
        QAction *book = menu.addAction(QFileInfo(path).fileName());
        book->setToolTip(path);
        QObject::connect(book, &QAction::triggered, book, [this, path] { m_hooks.open(path); });
    }
}

void BookInBox::addRecentMenu(QMenu &menu)
{
    QMenu *recent = menu.addMenu(QStringLiteral("最近打开(&O)"));
    addRecentBooks(*recent);
    recent->setEnabled(!recent->isEmpty());
}

// When the last session ended with a book in the box, the box holds it again
// at its place: the file read afresh when it is still there as it was, else
// the saved text when that is the same book. Otherwise the welcome stays.
void BookInBox::reopenLast()
{
    const auto last = m_readingPlace.lastOpenBook();
    if (!last)
        return;
    const QFileInfo file(last->book.path);
    if (file.isFile() && file.size() == last->book.size && m_hooks.load(last->book.path)) {
        opened(last->book.path);
    } else {
        const auto saved = m_hooks.savedText();
        if (!saved || saved->isEmpty())
            return;
        const QString welcome = m_box.toPlainText();
        const QString status = m_statusLine.text();
        m_hooks.setText(*saved);
        recogniseRestored(); // the saved text's digest names the book it is, if any
        if (!m_readingPlace.book() || m_readingPlace.book()->path != last->book.path) {
            m_hooks.setText(welcome);
            m_statusLine.setText(status);
            m_box.document()->clearUndoRedoStacks();
            forget();
            return;
        }
    }
    m_box.document()->clearUndoRedoStacks();
    m_box.document()->setModified(false);
    if (const auto place = m_readingPlace.place()) {
        const QString content = m_box.toPlainText();
        const QString where = 上次读到提示(content, chapters(content), *place);
        m_statusLine.setText(where);
        m_hooks.focusGoOn();
        // Said once the window is on screen, where a screen reader hears it.
        QTimer::singleShot(0, &m_box, [announce = m_hooks.announce, where] { announce(where); });
    }
}

QString BookInBox::title(QStringView content) const
{
    QString title = text::bookTitle(content);
    if (title.isEmpty() && m_readingPlace.book())
        title = QFileInfo(m_readingPlace.book()->path).completeBaseName();
    return title;
}

void BookInBox::readChapterRule() { m_chapterRule = fromStored(m_readingPlace.chapterRule()); }

void BookInBox::setChapterRule(const text::ChapterRule &rule)
{
    m_chapterRule = rule;
    if (!m_readingPlace.setChapterRule(toStored(rule)))
        qWarning("%s", qPrintable(QStringLiteral("无法记下目录规则：") + m_readingPlace.errorString()));
}

std::vector<text::Chapter> BookInBox::ownContents(QStringView content) const
{
    if (m_ownContents.empty() || !bookStillInBox() || m_chapterRule != text::ChapterRule{})
        return {};
    return text::cutLongChapters(content, m_ownContents);
}

std::vector<text::Chapter> BookInBox::chapters(QStringView content) const
{
    if (std::vector<text::Chapter> own = ownContents(content); !own.empty())
        return own;
    return text::findChapters(content, m_chapterRule);
}

// Text before the table's first entry (a title page) is heard with the
// first chapter, as findAudioChapters does with a short lead.
std::vector<text::Chapter> BookInBox::audioChapters(QStringView content) const
{
    std::vector<text::Chapter> own = ownContents(content);
    if (own.empty())
        return text::findAudioChapters(content, m_chapterRule);
    own.front().position = 0;
    return own;
}

} // namespace app
