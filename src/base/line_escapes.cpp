/*
 * Turns a value into one line of text and back again. escapeLine doubles each backslash and writes
 * risky characters as a backslash, u and four lowercase hex digits. unescapeLine reverses this and
 * gives nothing for any other backslash form.
 */
#include "base/line_escapes.h"

namespace base {
namespace {

// Gives -1 for a character that is not a hex digit, which makes unescapeLine refuse the text.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

QString escapeLine(const QString &value)
{
    QString out;
    out.reserve(value.size());
    const qsizetype last = value.size() - 1;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const bool pairedHigh = c.isHighSurrogate() && i < last && value[i + 1].isLowSurrogate();
        const bool pairedLow = c.isLowSurrogate() && i > 0 && value[i - 1].isHighSurrogate();
        if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.isSurrogate() && !pairedHigh && !pairedLow)
                   || c == QChar::ByteOrderMark || (c == u' ' && (i == 0 || i == last))) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<QString> unescapeLine(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'\\') {
            out += u'\\';
            i += 1;
        } else if (i + 5 < text.size() && text[i + 1] == u'u') {
            char16_t code = 0;
            for (const QChar digit : text.sliced(i + 2, 4)) {
                const int value = hexValue(digit);
                if (value < 0)
                    return std::nullopt;
                code = char16_t(code * 16 + value);
            }
            // Units are added one at a time, so two escaped surrogate halves join again.
            out += QChar(code);
            i += 5;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

} // namespace base
