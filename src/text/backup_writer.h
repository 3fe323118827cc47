#pragma once

#include "text/saved_text.h"

#include <QString>

#include <future>

namespace text {

// Writes the saved text one store after another on a thread of their own,
// so the window goes on while a book is written. Whatever waits here (a
// store whose outcome matters, a restore) comes after every store before it.
class BackupWriter {
public:
    explicit BackupWriter(备份文件 file);
    // Finishes what was handed over.
    ~BackupWriter();
    BackupWriter(const BackupWriter &) = delete;
    BackupWriter &operator=(const BackupWriter &) = delete;

    const 备份文件 &file() const { return m_file; }

    // Stores `text.sliced(from, length)` and returns at once. The text is
    // shared, not copied: a reading hands over the text it speaks.
    void storeLater(QString text, qsizetype from, qsizetype length);
    // Stores the text after what is waiting; true when the file was replaced.
    bool store(const QString &text);
    // Returns once every store handed over has ended.
    void finish();

private:
    备份文件 m_file;
    std::future<bool> m_last;
};

} // namespace text
