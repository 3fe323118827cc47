#include "speech/espeak/render_records.h"

#include <cerrno>

#include <unistd.h>

namespace speech::render_records {

namespace {

// Moves all `size` bytes with read() or write(), however many calls it takes.
template <typename Byte, typename Call>
bool moveAll(int fd, Byte *data, std::size_t size, Call call)
{
    while (size > 0) {
        const ssize_t n = call(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace

bool writeAll(int fd, const void *data, std::size_t size)
{
    return moveAll(fd, static_cast<const char *>(data), size, ::write);
}

bool readAll(int fd, void *data, std::size_t size) { return moveAll(fd, static_cast<char *>(data), size, ::read); }

bool writeFailure(int fd, const QString &reason)
{
    const QByteArray text = reason.toUtf8();
    const std::int32_t tag = kPieceFailed;
    const auto length = std::uint32_t(text.size());
    return writeAll(fd, &tag, sizeof tag) && writeAll(fd, &length, sizeof length)
        && writeAll(fd, text.constData(), text.size());
}

} // namespace speech::render_records
