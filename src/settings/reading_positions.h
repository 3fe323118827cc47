#pragma once

#include <QString>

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

    // Why the last remember() failed.
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};

} // namespace settings
