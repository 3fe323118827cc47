#pragma once

#include "settings/reading_place.h"
#include "text/chapters.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace app {

// The book in the box: the place reached in it, kept against its file while
// the box holds that file's text as it was opened, the books read last, and
// the book open at the close opened again at the next start, at its place.
// It works on the edit box and the status line it is given, which must
// outlive it.
class BookInBox {
public:
    // What it needs of the window around the box.
    struct Hooks {
        // The file's text into the box; false, with the box as it was, when
        // it cannot be read.
        std::function<bool(const QString &path)> load;
        // As an import opens a file: says so when it cannot be read.
        std::function<void(const QString &path)> open;
        // Writes the box as the window's handlers do.
        std::function<void(const QString &text)> setText;
        std::function<std::optional<QString>()> savedText;
        // The status line said to a screen reader.
        std::function<void(const QString &text)> announce;
        // At the start, with a place to go on from: the control that goes on.
        std::function<void()> focusGoOn;
        // Whether there is a place to go on from may have changed.
        std::function<void()> placeChanged;
    };

    BookInBox(QPlainTextEdit &box, QLabel &statusLine, const QString &positionsFile, Hooks hooks);

    // Where reading got to, and the book it is in.
    settings::ReadingPlace &readingPlace() { return m_readingPlace; }
    const settings::ReadingPlace &readingPlace() const { return m_readingPlace; }

    // Kept whenever reading stops, ends, pauses or the window closes.
    void remember(bool closing = false);
    // After `path` was loaded into the box: its place, if read before.
    void opened(const QString &path);
    // The caret to `position`, in view.
    void placeCaret(qsizetype position);
    // The box no longer holds an imported file's text as it was.
    void forget();
    // The box holds a restored saved text, which may be a book read before.
    void recogniseRestored();
    // The books read last, into `menu`, or as a submenu of it.
    void addRecentBooks(QMenu &menu);
    void addRecentMenu(QMenu &menu);
    // The book's title: the one its text gives, else its file's name;
    // empty for typed text.
    QString title(QStringView content) const;
    // At the start: the book open at the last close, at its place.
    void reopenLast();

    // How the chapters of the box's text are found: the rule kept with the
    // book, else the one chosen since the box got its text, else the
    // built-in one.
    const text::ChapterRule &chapterRule() const { return m_chapterRule; }
    // The person chose `rule`: it holds until the box gets another text,
    // and is kept with the book in the box, if any.
    void setChapterRule(const text::ChapterRule &rule);
    // The chapters of the box's text `content` by its rule, as the chapter
    // list shows them (text::findChapters), and as an audiobook's files
    // (text::findAudioChapters).
    // A book with a table of its own (an EPUB's) is listed by it, until a
    // person chooses a rule or edits the text.
    std::vector<text::Chapter> chapters(QStringView content) const;
    std::vector<text::Chapter> audioChapters(QStringView content) const;
    // The book's own table of contents, as its file gave it, for the text
    // about to be opened.
    void setOwnContents(std::vector<text::Chapter> contents) { m_ownContents = std::move(contents); }
    // That table while it still fits the box (the book's text unedited and
    // no rule chosen), cut where a chapter is too long to listen to; else
    // empty.
    std::vector<text::Chapter> ownContents(QStringView content) const;

private:
    bool bookStillInBox() const;
    void readChapterRule();

    QPlainTextEdit &m_box;
    QLabel &m_statusLine;
    Hooks m_hooks;
    settings::ReadingPlace m_readingPlace;
    text::ChapterRule m_chapterRule;
    std::vector<text::Chapter> m_ownContents;
};

} // namespace app
