/*
 * Opens a ZIP archive held in memory with libzip, checks every entry against the job's limits up
 * front, and later unpacks single entries into byte arrays on demand. open() walks all entries
 * once and refuses the whole archive if the entry count, one entry's size, the running total or a
 * packing ratio is too high. It indexes the usable entries by decoded name, with their libzip
 * index and declared size. read() then unpacks by that index and requires the data to be exactly
 * the declared size.
 */
#include "books/zip_archive.h"

#include <QStringDecoder>

#include <zip.h>

namespace books {

namespace {

// Any invalid UTF-8 sequence sends the whole name to GB18030.
QString entryName(const char *raw)
{
    // Names are UTF-8 in every book format; archives made on Chinese Windows
    // carry names in the code page.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString name = utf8(QByteArrayView(raw));
    if (utf8.hasError())
        name = QStringDecoder("GB18030")(QByteArrayView(raw));
    return name;
}

QString unpackedTooLargeMessage() { return QStringLiteral("文件解压后太大（可能是恶意的压缩包），无法导入"); }

} // namespace

// For example, "OEBPS/ch1.xhtml" and the folder entry "OEBPS/" pass, while "/a", "a\b", "a//b" and
// "a/../b" fail: only the last part of the split may be empty.
bool isPlainEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // A folder's own entry ends in "/": its last part is empty.
        if (part == u"." || part == u".." || (part.isEmpty() && i + 1 < parts.size()))
            return false;
    }
    return true;
}

ZipArchive::ZipArchive(zip *archive)
    : m_archive(archive)
{}

// zip_discard closes the archive without writing anything back and frees the source it owns.
ZipArchive::~ZipArchive() { zip_discard(m_archive); }

std::unique_ptr<ZipArchive> ZipArchive::open(const QByteArray &bytes, ImportJob &job)
{
    const QString broken = QStringLiteral("文件不完整或已损坏，无法打开其中的内容");
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0, libzip neither copies nor frees the buffer, which is why the bytes must
    // outlive the archive.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_error_fini(&error);
    if (!source) {
        job.fail(broken);
        return nullptr;
    }
    zip_error_init(&error);
    zip *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        // A source that failed to open is still the caller's to free; once the archive opens, it
        // owns the source.
        zip_source_free(source);
        job.fail(broken);
        return nullptr;
    }
    // Wrapped at once, so every early return below discards the archive through the destructor.
    std::unique_ptr<ZipArchive> result(new ZipArchive(archive));

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count > job.limits().entries) {
        job.fail(QStringLiteral("压缩包里的文件太多（超过 %1 个），无法导入").arg(job.limits().entries));
        return nullptr;
    }
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Raw names are requested so that entryName chooses the decoding.
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            job.fail(broken);
            return nullptr;
        }
        // A size the archive doesn't give counts as 0, and larger values are clamped so the sums
        // below stay in qint64.
        const qint64 size = (stat.valid & ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(stat.size, INT64_MAX)) : 0;
        const qint64 packed = (stat.valid & ZIP_STAT_COMP_SIZE)
            ? qint64(std::min<zip_uint64_t>(stat.comp_size, INT64_MAX))
            : 0;
        // The total includes every entry, also those skipped below for their names.
        total += size;
        // The ratio test applies only above ratioFromBytes, and packed counts as at least 1. With
        // a ratio limit of 100, for example, 200 000 000 bytes from 1 000 000 packed gives 200 and
        // is refused.
        const bool packsTooWell = size > job.limits().ratioFromBytes
            && size / std::max<qint64>(packed, 1) > job.limits().ratio;
        if (size > job.limits().entryBytes || total > job.limits().totalBytes || packsTooWell) {
            job.fail(unpackedTooLargeMessage());
            return nullptr;
        }
        const QString name = entryName(stat.name);
        // Unsafe paths, folder entries and repeated names are skipped rather than refused; for a
        // repeated name the first entry is kept.
        if (!isPlainEntryName(name) || name.endsWith(u'/') || result->m_entries.contains(name))
            continue;
        result->m_entries.insert(name, {i, size});
        result->m_names.append(name);
    }
    return result;
}

qint64 ZipArchive::size(const QString &name) const { return m_entries.value(name).size; }

std::optional<QByteArray> ZipArchive::read(const QString &name, ImportJob &job)
{
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd()) {
        job.damaged(QStringLiteral("书里缺少“%1”").arg(name));
        return std::nullopt;
    }
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(found->index), 0);
    if (!file) {
        job.damaged(QStringLiteral("“%1”无法解压").arg(name));
        return std::nullopt;
    }
    // The size the archive gives bounds what is unpacked: an entry that
    // claims little and unpacks to more is cut off and refused.
    const qint64 size = found->size;
    QByteArray bytes;
    // The buffer is sized once to the declared size and never grows.
    bytes.resize(size);
    qint64 done = 0;
    constexpr qint64 kPiece = qint64(1) << 20;
    bool ok = true;
    while (ok) {
        if (job.cancelled()) {
            zip_fclose(file);
            return std::nullopt;
        }
        // Reads in pieces of at most 1 MiB so that cancel is checked between them. Once the
        // declared size is filled, want is 0 and a one-byte probe follows: 0 bytes means the entry
        // ends exactly there, and more means it unpacks to more than it claims. A 3 MiB entry, for
        // example, takes three full reads and then the probe.
        const qint64 want = std::min(kPiece, size - done);
        char extra;
        const zip_int64_t got = want > 0 ? zip_fread(file, bytes.data() + done, zip_uint64_t(want))
                                         : zip_fread(file, &extra, 1);
        if (got < 0)
            ok = false;
        else if (want == 0)
            ok = got == 0 ? (done == size) : false;
        else if (got == 0)
            ok = false;
        else
            done += got;
        if (ok && want == 0)
            break;
    }
    zip_fclose(file);
    if (!ok) {
        job.damaged(QStringLiteral("“%1”无法解压").arg(name));
        return std::nullopt;
    }
    return bytes;
}

} // namespace books
