#include "text/backup_writer.h"

namespace text {

BackupWriter::BackupWriter(备份文件 file)
    : m_file(std::move(file))
{}

BackupWriter::~BackupWriter() { finish(); }

void BackupWriter::storeLater(QString text, qsizetype from, qsizetype length)
{
    // Each store waits for the one before it, so the file ends up holding
    // the last text handed over, whatever the threads do.
    m_last = std::async(std::launch::async,
                        [file = m_file, before = std::move(m_last), text = std::move(text), from, length]() mutable {
                            if (before.valid())
                                before.wait();
                            return file.保存备份文本(QStringView(text).sliced(from, length));
                        });
}

bool BackupWriter::store(const QString &text)
{
    finish();
    return m_file.保存备份文本(text);
}

void BackupWriter::finish()
{
    if (m_last.valid())
        m_last.get();
}

} // namespace text
