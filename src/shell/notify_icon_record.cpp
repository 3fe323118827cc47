#include "shell/notify_icon_record.h"

#include "base/ansi_codec.h"

#include <cstring>

namespace shell {
namespace {

// Bytes of the ANSI character starting at `at`: one below 0x80, four when
// a digit byte follows the lead byte, two otherwise.
qsizetype characterBytes(QByteArrayView bytes, qsizetype at)
{
    if (quint8(bytes[at]) < 0x80)
        return 1;
    if (at + 1 < bytes.size() && bytes[at + 1] >= '0' && bytes[at + 1] <= '9')
        return 4;
    return 2;
}

// The longest run of whole characters from the start that fits in `room`.
qsizetype fittingBytes(QByteArrayView bytes, qsizetype room)
{
    qsizetype end = 0;
    while (end < bytes.size()) {
        const qsizetype next = end + characterBytes(bytes, end);
        if (next > room)
            break;
        end = next;
    }
    return std::min(end, bytes.size());
}

} // namespace

std::unique_ptr<托盘图标记录> 新建托盘图标记录()
{
    auto record = std::make_unique<托盘图标记录>();
    record->szTip = std::make_unique<char[]>(托盘图标记录::kTipBytes);
    record->szInfo = std::make_unique<char[]>(托盘图标记录::kInfoBytes);
    record->szInfoTitle = std::make_unique<char[]>(托盘图标记录::kInfoTitleBytes);
    return record;
}

void 释放托盘图标记录(std::unique_ptr<托盘图标记录> &record)
{
    if (!record)
        return;
    record->szTip.reset();
    record->szInfo.reset();
    record->szInfoTitle.reset();
    record.reset();
}

void 复制到数组(char *array, int size, QStringView text)
{
    if (!array || size <= 0)
        return;
    const QByteArray bytes = ansi::encode(text);
    const qsizetype copied = fittingBytes(bytes, size - 1);
    std::memcpy(array, bytes.constData(), copied);
    array[copied] = '\0';
}

QString 数组文本(const char *array, int size)
{
    if (!array)
        return {};
    const auto *end = static_cast<const char *>(std::memchr(array, '\0', size));
    return ansi::decode(QByteArrayView(array, end ? end - array : size));
}

} // namespace shell
