#include "text/byte_list.h"

#include "base/ansi_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace text {
namespace {

struct DecimalByte {
    char digits[3];
    quint8 length;
};

constexpr std::array<DecimalByte, 256> makeDecimalBytes()
{
    std::array<DecimalByte, 256> table{};
    for (int value = 0; value < 256; ++value) {
        auto &entry = table[value];
        if (value >= 100)
            entry = {{char('0' + value / 100), char('0' + value / 10 % 10), char('0' + value % 10)}, 3};
        else if (value >= 10)
            entry = {{char('0' + value / 10), char('0' + value % 10), 0}, 2};
        else
            entry = {{char('0' + value), 0, 0}, 1};
    }
    return table;
}

constexpr auto kDecimalBytes = makeDecimalBytes();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A piece such as "97", "-56", "+3" or "3.9"; anything else is no number.
// Only the integer part's value modulo 256 matters, so pieces of any length
// are read without overflow.
std::optional<quint8> pieceToByte(QByteArrayView piece)
{
    qsizetype i = 0;
    const bool negative = !piece.isEmpty() && piece[0] == '-';
    if (!piece.isEmpty() && (piece[0] == '-' || piece[0] == '+'))
        ++i;
    const qsizetype digitsStart = i;
    unsigned value = 0;
    for (; i < piece.size() && isDigit(piece[i]); ++i)
        value = (value * 10 + unsigned(piece[i] - '0')) & 0xFF;
    const bool hasInteger = i > digitsStart;
    if (i < piece.size() && piece[i] == '.') {
        const qsizetype fractionStart = ++i;
        while (i < piece.size() && isDigit(piece[i]))
            ++i;
        if (!hasInteger && i == fractionStart)
            return std::nullopt;
    } else if (!hasInteger) {
        return std::nullopt;
    }
    if (i != piece.size())
        return std::nullopt;
    return quint8(negative ? (256 - value) & 0xFF : value);
}

// Line breaks in the code page's bytes. Its multi-byte characters never hold
// a 10 or a 13, so the bytes can be looked at one by one.
QByteArray withCrLfBreaks(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.count('\n') + bytes.count('\r'));
    const char *at = bytes.begin();
    const char *const end = bytes.end();
    while (true) {
        const char *const lineEnd = std::find_if(at, end, [](char byte) { return byte == '\r' || byte == '\n'; });
        out.append(at, lineEnd - at);
        if (lineEnd == end)
            return out;
        out.append("\r\n", 2);
        at = lineEnd + (*lineEnd == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
    }
}

QByteArray withLfBreaks(QByteArray bytes)
{
    if (!bytes.contains('\r'))
        return bytes;
    char *const begin = bytes.data();
    char *const end = begin + bytes.size();
    char *out = begin;
    for (char *at = begin; at != end;) {
        char *const lineEnd = std::find(at, end, '\r');
        std::memmove(out, at, size_t(lineEnd - at)); // out never runs ahead of at
        out += lineEnd - at;
        if (lineEnd == end)
            break;
        *out++ = '\n';
        at = lineEnd + (lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
    }
    bytes.truncate(out - begin);
    return bytes;
}

} // namespace

QByteArray 字节集到数字串(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    QByteArray list(bytes.size() * 4, Qt::Uninitialized);
    char *out = list.data();
    for (const char byte : bytes) {
        const auto &decimal = kDecimalBytes[quint8(byte)];
        std::memcpy(out, decimal.digits, 3);
        out += decimal.length;
        *out++ = ',';
    }
    list.truncate(out - list.constData() - 1); // no comma after the last number
    return list;
}

QByteArray 数字串到字节集(QByteArrayView list)
{
    QByteArray bytes;
    if (list.isEmpty())
        return bytes;
    bytes.reserve(list.size() / 2 + 1);
    qsizetype start = 0;
    while (true) {
        qsizetype end = list.indexOf(',', start);
        if (end < 0)
            end = list.size();
        const auto byte = pieceToByte(list.sliced(start, end - start));
        if (!byte)
            break;
        bytes.append(char(*byte));
        if (end == list.size())
            break;
        start = end + 1;
    }
    return bytes;
}

bool 写出数字串(QStringView text, const std::function<bool(QByteArrayView piece)> &put)
{
    // Pieces small enough to stay in the cache from the conversion to the
    // list. GB18030 converts each character on its own, so pieces convert as
    // the whole would, as long as none ends inside a surrogate pair or
    // between the CR and the LF of one line break.
    constexpr qsizetype kPiece = 64 * 1024;
    bool first = true;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min(kPiece, text.size() - at);
        const QChar last = text[at + n - 1];
        if (at + n < text.size() && (last.isHighSurrogate() || last == u'\r'))
            ++n;
        QByteArray list = 字节集到数字串(withCrLfBreaks(ansi::encode(text.sliced(at, n))));
        if (!first && !list.isEmpty())
            list.prepend(',');
        if (!list.isEmpty() && !put(list))
            return false;
        first = first && list.isEmpty();
        at += n;
    }
    return true;
}

QByteArray 文本到数字串(QStringView text)
{
    QByteArray list;
    写出数字串(text, [&list](QByteArrayView piece) {
        list.append(piece);
        return true;
    });
    return list;
}

QString 数字串到文本(QByteArrayView list) { return ansi::decode(withLfBreaks(数字串到字节集(list))); }

} // namespace text
