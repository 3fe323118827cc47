#pragma once

// What the fuzz targets share.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Stops the target when a promise of the code under test does not hold,
// naming the promise, so a find says what went wrong and not only where.
inline void require(bool holds, const char *promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// The fuzzer's bytes as text, the way text reaches the program from a file
// or the clipboard: malformed UTF-8 becomes replacement characters.
inline QString utf8Text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzz
