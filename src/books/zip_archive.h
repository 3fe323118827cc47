#pragma once

#include "books/import_job.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct zip;

// A ZIP archive read from memory. Entries are only ever unpacked into
// memory, so names with ".." or a leading "/" can do no harm; they are left
// out all the same, as no book refers to them.
namespace books {

class ZipArchive {
public:
    // The archive in `bytes`, which must outlive it, or nothing with the
    // reason in `job`: not a whole archive, too many entries, or entries that
    // unpack to more than the limits allow (a zip bomb).
    static std::unique_ptr<ZipArchive> open(const QByteArray &bytes, ImportJob &job);
    ~ZipArchive();

    bool contains(const QString &name) const { return m_entries.contains(name); }
    // The names of the entries, in the archive's order.
    const QStringList &names() const { return m_names; }
    // The unpacked size the archive gives for an entry.
    qint64 size(const QString &name) const;

    // An entry's bytes, unpacked; nothing when it is missing or cannot be
    // unpacked (the reason in `job`), or when the job was cancelled.
    std::optional<QByteArray> read(const QString &name, ImportJob &job);

private:
    struct Entry {
        qint64 index = 0;
        qint64 size = 0;
    };
    explicit ZipArchive(zip *archive);

    zip *m_archive;
    QHash<QString, Entry> m_entries;
    QStringList m_names;
};

// Whether `name` is a path that stays inside the archive: relative, with no
// "." or ".." parts and no empty ones.
bool isPlainEntryName(const QString &name);

} // namespace books
