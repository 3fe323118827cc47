#pragma once

#include "base/ansi_codec.h"

#include <QString>

// A book of about 10 MB in the code page, Chinese with some Latin, line by
// line, as the benchmarks read, store and show it.
inline QString tenMegabyteBook()
{
    const QString line = QStringLiteral("第一章 夜色渐深，他翻开那本旧书，轻声读了起来。Chapter one.\n");
    return line.repeated(10'000'000 / ansi::encode(line).size() + 1);
}
