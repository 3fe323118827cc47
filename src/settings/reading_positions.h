#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace settings {

// How far each imported text file was read, so reading can go on where it
// stopped. A file is its absolute path together with its size in bytes: the
// same path with another size is another text, and has no position.
//
// The positions live in a small file of their own ("reading-positions.ini"
// in the program directory), the most recently remembered first, at most
// kMaxEntries of them. Nothing is cached: every call reads the file, and every
// change replaces it in one step, so a failed write leaves the old file whole.
class ReadingPositions {
public:
    static constexpr int kMaxEntries = 100;

    // A book as the main window holds it: the file it came from and a digest
    // of the text the positions count in (see textDigest()), which tells
    // whether another copy of the text, the saved one say, is the same book.
    struct Book {
        QString path;
        qint64 size = 0;
        QByteArray digest;
    };
    struct OpenBook {
        Book book;
        qsizetype position = 0;
    };
    // How the chapters of a book are found, as the chapter list names the
    // rule (a word of lower-case letters, digits and '-', at most
    // kMaxRuleName long) and, for a person's own, its pattern. No name is
    // the built-in rule.
    struct ChapterRule {
        QString name;
        QString pattern;

        friend bool operator==(const ChapterRule &, const ChapterRule &) = default;
    };
    static constexpr qsizetype kMaxRuleName = 32;

    explicit ReadingPositions(QString iniPath);

    const QString &path() const { return m_path; }

    // The character offset into the box's text reached in the file; nothing
    // when it was never remembered, or when the positions file is missing,
    // unreadable or has no readable entry for it.
    std::optional<qsizetype> positionOf(const QString &filePath, qint64 fileSize) const;

    // Puts the file first with its new position, dropping the oldest entry
    // beyond kMaxEntries. False, with errorString() saying why, when the
    // positions file could not be read or replaced (the old one is then left
    // as it was) or when the size or position is negative.
    bool remember(const QString &filePath, qint64 fileSize, qsizetype position);

    // As remember(), and marks the book as the one the box holds, so the next
    // start can open it again at its place; no other entry keeps the mark.
    bool rememberOpen(const Book &book, qsizetype position);
    // The paths of the files most recently remembered, newest first, at most
    // `count` of them.
    QStringList recentPaths(int count) const;
    // The book the box held when it was last marked open, with its place.
    std::optional<OpenBook> openBook() const;
    // The most recent book whose text has this digest, with its place.
    std::optional<OpenBook> bookWithDigest(const QByteArray &digest) const;
    // The chapter rule kept for the file; the built-in one (no name) when
    // there is none or it cannot be read.
    ChapterRule chapterRuleOf(const QString &filePath, qint64 fileSize) const;
    // Keeps the rule with the book's entry, which stays where it is among
    // the others, with its place and its mark; a book without an entry gets
    // one, the newest, at the start of the text. A rule without a name
    // takes the kept one away. False, with errorString(), as for remember(),
    // or for a name that is not a word as above.
    bool setChapterRule(const Book &book, const ChapterRule &rule);

    // The box holds no book any more: the mark goes, the positions stay.
    // True when there was no mark or the file was replaced without it.
    bool closeBook();

    // Why the last remember() failed.
    QString errorString() const { return m_error; }

private:
    bool store(const Book &book, qsizetype position, bool open);
    bool write(const QByteArray &content);

    QString m_path;
    QString m_error;
};

// A short fingerprint of a text (hex SHA-1 of its UTF-16, or of its length
// and samples of it for a text of megabytes), for
// ReadingPositions::Book::digest.
QByteArray textDigest(QStringView text);

} // namespace settings
