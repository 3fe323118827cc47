/*
 * Maps speed-slider positions to engine rates and status captions, all measured from the middle
 * position 25.
 */
#include "speech/reading/speed.h"

namespace reading {

int 朗读速率(int position)
{
    const int offset = position - kNormalPosition;
    // For example, position 50 gives 25 / 3 = 8, and position 2 gives −23 / 2 = −11, truncated
    // toward zero.
    if (offset > 0)
        return offset / 3;
    if (offset < 0)
        return offset / 2;
    return 0;
}

QString 速度状态文本(int position)
{
    return QString::fromUtf16(速度标题前缀) + QString::number(position - kNormalPosition);
}

QString 速度标题(int position)
{
    const QString caption = 速度状态文本(position);
    return caption == QStringLiteral("朗读速度：0") ? QString::fromUtf16(正常速度标题) : caption;
}

} // namespace reading
