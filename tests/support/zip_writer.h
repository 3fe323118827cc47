#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include <zip.h>

// Archives made in memory with libzip, for the books the tests and the fuzz
// targets import.
namespace fixtures {

struct ZipEntry {
    QString name;
    QByteArray bytes;
    bool packed = true; // deflated, or stored as it is (an EPUB's mimetype)
};

// The archive holding `entries` in their order; empty when libzip fails.
inline QByteArray zipBytes(const std::vector<ZipEntry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return {};
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(buffer); // ours and the one kept for the archive
        zip_source_free(buffer);
        return {};
    }
    for (const ZipEntry &entry : entries) {
        zip_source_t *data = zip_source_buffer(archive, entry.bytes.constData(), zip_uint64_t(entry.bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), entry.packed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    QByteArray bytes;
    if (zip_close(archive) != 0) {
        zip_discard(archive);
    } else if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        bytes.resize(qsizetype(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        bytes.resize(
            qsizetype(std::max<zip_int64_t>(zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size())), 0)));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

} // namespace fixtures
