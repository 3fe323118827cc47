#include "base/text_to_int.h"

#include <limits>

namespace base {
namespace {

// The blanks C's isspace() knows in the "C" locale; full-width or other
// Unicode spaces are not skipped, as strtol would not skip them either.
constexpr bool isBlank(char16_t c) noexcept { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

} // namespace

qint32 textToInt(QStringView text) noexcept
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i].unicode()))
        ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Accumulated in 64 bits and capped just past the 32-bit range, so any
    // run of digits, however long, can neither overflow nor lose the limit.
    constexpr qint64 cap = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > cap)
            magnitude = cap;
    }

    if (negative)
        return qint32(-magnitude); // -cap is exactly INT32_MIN
    return qint32(qMin(magnitude, cap - 1));
}

} // namespace base
