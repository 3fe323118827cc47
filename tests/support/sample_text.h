#pragma once

#include <QString>

// The saved-text slot's format for a Chinese book of `bytes` bytes: decimal
// numbers from 0x81 up, three digits and a comma each, the same for the
// same `seed`.
inline QString sampleByteList(qsizetype bytes, quint32 seed = 12345)
{
    QString out;
    out.reserve(bytes * 4);
    quint32 x = seed;
    for (qsizetype i = 0; i < bytes; ++i) {
        x = x * 1103515245u + 12345u;
        if (i)
            out += u',';
        out += QString::number(0x81 + (x >> 16) % 0x7E);
    }
    return out;
}
