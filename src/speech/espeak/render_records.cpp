#include "speech/espeak/render_records.h"

#include <cerrno>

#include <unistd.h>

namespace speech::render_records {

bool writeAll(int fd, const void *data, std::size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool readAll(int fd, void *data, std::size_t size)
{
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool writeFailure(int fd, const QString &reason)
{
    const QByteArray text = reason.toUtf8();
    const std::int32_t tag = kPieceFailed;
    const auto length = std::uint32_t(text.size());
    return writeAll(fd, &tag, sizeof tag) && writeAll(fd, &length, sizeof length)
        && writeAll(fd, text.constData(), text.size());
}

} // namespace speech::render_records
