#pragma once

#include "settings/reading_positions.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace settings {

// Where the reader is in the box's text, and the book that text came from.
//
// The place is where the last reading got to, what "go on" reads from. A
// reading from the top of the box (开 始 阅 读) leaves a place further on
// standing until it has read past it, so a person who started it by habit
// does not lose chapter 50 to the first lines of chapter 1.
//
// A book's place is stored against its file only while the box holds that
// file's text unchanged: the window says whether it does (no edit since the
// book was opened), so an excerpt pasted over the book never gets the book's
// place. The book open at the close is marked, so the next start opens it.
class ReadingPlace {
public:
    using Book = ReadingPositions::Book;
    using OpenBook = ReadingPositions::OpenBook;

    explicit ReadingPlace(QString positionsFile);

    // The box now holds `text`, read from the file at `path` of `size`
    // bytes. Returns the place stored for it, which becomes the place, when
    // it lies inside the text; the book is remembered as the newest, open.
    std::optional<qsizetype> openBook(const QString &path, qint64 size, QStringView text);
    // The box holds a text that may be a book read before (a restored saved
    // text): when its digest is a known book's, that book is open again.
    std::optional<qsizetype> recognise(QStringView text);
    // The box no longer holds a book (cleared, or given another text).
    void closeBook();
    // The book the box held when the program last closed, if one was open.
    std::optional<OpenBook> lastOpenBook() const;
    // The books read most recently, newest first.
    QStringList recentBooks(int count) const { return m_positions.recentPaths(count); }

    const std::optional<Book> &book() const { return m_book; }
    std::optional<qsizetype> place() const { return m_place; }
    void setPlace(qsizetype position) { m_place = position; }
    void forgetPlace() { m_place.reset(); }

    // The chapter rule kept for the open book; the built-in one (no name)
    // without a book.
    ReadingPositions::ChapterRule chapterRule() const;
    // Keeps the rule for the open book; true, keeping nothing, without one.
    bool setChapterRule(const ReadingPositions::ChapterRule &rule);

    // A reading begins; `fromTop` for one from the start of the box.
    void readingStarted(bool fromTop);
    // The voice reached `position` in the box.
    void reached(qsizetype position);

    // Writes the place for the open book while `bookInBox`; at the close
    // (`closing`) also marks whether a book was open. False, with
    // errorString(), when the positions file could not be written.
    bool store(bool bookInBox, bool closing = false);
    QString errorString() const { return m_positions.errorString(); }

private:
    ReadingPositions m_positions;
    std::optional<Book> m_book;
    std::optional<qsizetype> m_place;
    // The place a reading from the top leaves standing until it passes it.
    std::optional<qsizetype> m_placeAhead;
};

} // namespace settings
