#include "fuzz_check.h"
#include "text/byte_list.h"

#include <algorithm>

namespace {

bool onlyDigitsAndCommas(QByteArrayView list)
{
    return std::all_of(list.begin(), list.end(), [](char c) { return (c >= '0' && c <= '9') || c == ','; });
}

// Numbers and nothing else: digits, with single commas between them.
bool plainNumbers(QByteArrayView list)
{
    return !list.isEmpty() && onlyDigitsAndCommas(list) && list.front() != ',' && list.back() != ','
        && !list.contains(",,");
}

} // namespace

// The saved text's byte list may have been edited by hand into anything.
// Whatever it reads as, the list written from that reads back the same, at
// the byte level and at the text level, and holds only digits and commas;
// only a piece that is no number ends the text, never a zero.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView list(data, qsizetype(size));

    const QByteArray bytes = text::数字串到字节集(list);
    if (plainNumbers(list))
        fuzz::require(bytes.size() == list.count(',') + 1, "every number is a byte, a zero too");
    const QByteArray written = text::字节集到数字串(bytes);
    fuzz::require(onlyDigitsAndCommas(written), "a list holds only digits and commas");
    fuzz::require(text::数字串到字节集(written) == bytes, "bytes come back from their list");

    const QString content = text::数字串到文本(list);
    fuzz::require(!content.contains(u'\r'), "every line break is LF in the text");
    const QByteArray writtenText = text::文本到数字串(content);
    fuzz::require(onlyDigitsAndCommas(writtenText), "a text's list holds only digits and commas");
    fuzz::require(text::数字串到文本(writtenText) == content, "a text comes back from its list");
    return 0;
}
