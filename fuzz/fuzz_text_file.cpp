#include "fuzz_check.h"
#include "text/text_file.h"

#include <algorithm>

// Any file at all may be imported. Its bytes always decode, whatever the
// detector makes of them; the text ends where the file's text ends, so it
// holds no zero; and a file of ASCII bytes reads as exactly those letters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const QString content = text::导入文件文本(bytes);
    fuzz::require(!content.contains(QChar(0)), "the text ends at the file's first zero");
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c != 0 && uchar(c) < 0x80; }))
        fuzz::require(content == QString::fromLatin1(bytes), "ASCII reads as ASCII");
    return 0;
}
