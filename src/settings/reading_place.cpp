/*
 * Keeps the place in the box's text and the book it came from, and passes both to
 * ReadingPositions, which reads or rewrites the positions file on each call. openBook or recognise
 * set the book and place; readingStarted and reached move the place as the voice reads; store
 * writes it back.
 */
#include "settings/reading_place.h"

#include <utility>

namespace settings {

ReadingPlace::ReadingPlace(QString positionsFile)
    : m_positions(std::move(positionsFile))
{}

std::optional<qsizetype> ReadingPlace::openBook(const QString &path, qint64 size, QStringView text)
{
    m_book = Book{path, size, textDigest(text)};
    m_place.reset();
    m_placeAhead.reset();
    const auto stored = m_positions.positionOf(path, size);
    // A stored place at or past the text's end, say 500 in a 400-character text, is dropped and
    // the place stays empty.
    if (stored && *stored < text.size())
        m_place = stored;
    // Opened is remembered as well: the book is among the recent ones, and
    // open should the program end before anything is read.
    m_positions.rememberOpen(*m_book, m_place.value_or(0));
    return m_place;
}

std::optional<qsizetype> ReadingPlace::recognise(QStringView text)
{
    // Cleared first, so a text with no known digest leaves no book from before.
    closeBook();
    const auto known = m_positions.bookWithDigest(textDigest(text));
    if (!known)
        return std::nullopt;
    m_book = known->book;
    if (known->position < text.size())
        m_place = known->position;
    return m_place;
}

void ReadingPlace::closeBook()
{
    m_book.reset();
    m_place.reset();
    m_placeAhead.reset();
}

std::optional<ReadingPlace::OpenBook> ReadingPlace::lastOpenBook() const { return m_positions.openBook(); }

ReadingPositions::ChapterRule ReadingPlace::chapterRule() const
{
    return m_book ? m_positions.chapterRuleOf(m_book->path, m_book->size) : ReadingPositions::ChapterRule{};
}

bool ReadingPlace::setChapterRule(const ReadingPositions::ChapterRule &rule)
{
    return !m_book || m_positions.setChapterRule(*m_book, rule);
}

void ReadingPlace::readingStarted(bool fromTop) { m_placeAhead = fromTop ? m_place : std::nullopt; }

void ReadingPlace::reached(qsizetype position)
{
    // Example: place 5000, reading from the top; reached(120) changes nothing until a position of
    // 5000 or more arrives.
    if (m_placeAhead && position < *m_placeAhead)
        return;
    m_placeAhead.reset();
    m_place = position;
}

bool ReadingPlace::store(bool bookInBox, bool closing)
{
    if (!m_book || !bookInBox)
        return !closing || m_positions.closeBook();
    // At the close, a book with no place is stored at 0, so it stays marked open.
    if (!m_place && !closing)
        return true;
    return m_positions.rememberOpen(*m_book, m_place.value_or(0));
}

} // namespace settings
