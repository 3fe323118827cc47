#include "base/text_to_int.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

// textToInt reads a number the way strtol does in the "C" locale, held to
// 32 bits: the same blanks skipped, the same sign, the same digits, nothing
// after them counted. So strtoll is its measure, on the text with every
// character that is not ASCII (and every zero, which would end the C string)
// made the letter x: to both, such a character is no blank, sign or digit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::utf8Text(data, size);
    std::string ascii(std::size_t(text.size()), 'x');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != 0 && c < 0x80)
            ascii[std::size_t(i)] = char(c);
    }
    const long long measure = std::strtoll(ascii.c_str(), nullptr, 10);
    const long long expected = std::clamp<long long>(measure, std::numeric_limits<qint32>::min(),
                                                     std::numeric_limits<qint32>::max());
    fuzz::require(base::textToInt(text) == expected, "the number at the start, held at the 32-bit limits");
    return 0;
}
