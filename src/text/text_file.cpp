#include "text/text_file.h"

#include "base/ansi_codec.h"
#include "base/regular_file.h"
#include "program_settings.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

#include <uchardet/uchardet.h>

#include <algorithm>

namespace text {
namespace {
const QString 导出页眉 = QStringLiteral("谢谢您使用 Ar-vex朗读助手 V1.2！\r\n\r\n");
const QString 导出页脚 = QStringLiteral("\r\n\r\n欢迎您为本程序提出意见！\r\n作者E-mail：");

// The detector settles on the first few hundred bytes of a Chinese text; on
// bytes that fit no encoding it would otherwise read a whole book for
// seconds.
constexpr qsizetype kDetectorSample = 256 * 1024;

// Every line break as CR LF: a lone LF or a lone CR becomes CR LF, a CR LF
// stays as it is, and every other character is kept.
QString withCrLf(const QString &content)
{
    QString lines;
    lines.reserve(content.size() + content.count(u'\n') + 2);
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (c == u'\n') {
            lines += QStringLiteral("\r\n");
        } else if (c == u'\r') {
            lines += QStringLiteral("\r\n");
            if (i + 1 < content.size() && content[i + 1] == u'\n')
                ++i; // already CR LF
        } else {
            lines += c;
        }
    }
    return lines;
}

qsizetype codeUnitSize(QStringConverter::Encoding encoding)
{
    switch (encoding) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE: return 2;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE: return 4;
    default: return 1;
    }
}

// See 读到零字节为止. Behind a UTF-16 or UTF-32 mark the units are counted
// from the mark, which is one unit long.
qsizetype textEnd(QByteArrayView bytes)
{
    const auto unicode = QStringConverter::encodingForData(bytes);
    const qsizetype unit = unicode ? codeUnitSize(*unicode) : 1;
    if (unit == 1) {
        const qsizetype zero = bytes.indexOf('\0');
        return zero < 0 ? bytes.size() : zero;
    }
    for (qsizetype at = unit; at + unit <= bytes.size(); at += unit) {
        const QByteArrayView codeUnit = bytes.sliced(at, unit);
        if (std::all_of(codeUnit.begin(), codeUnit.end(), [](char byte) { return byte == 0; }))
            return at;
    }
    return bytes.size();
}

// Behind a UTF-32 mark. Qt's decoder hands on a unit beyond U+10FFFF as a
// surrogate pair made of its low bits, which may even be a zero, and a
// surrogate as it stands; here a unit that is no character reads as U+FFFD,
// as a broken sequence does in UTF-8. A unit cut short at the end is left
// out, as Qt leaves it out.
QString decodeUtf32(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QString text;
    text.reserve(bytes.size() / 4);
    for (qsizetype at = 4; at + 4 <= bytes.size(); at += 4) { // after the mark
        const char *unit = bytes.data() + at;
        const char32_t code = encoding == QStringConverter::Utf32BE ? qFromBigEndian<quint32>(unit)
                                                                    : qFromLittleEndian<quint32>(unit);
        const bool character = code <= QChar::LastValidCodePoint && !QChar::isSurrogate(code);
        text.append(QChar::fromUcs4(character ? code : char32_t(QChar::ReplacementCharacter)));
    }
    return text;
}

// True when every byte is ASCII or one of a pair from the GB2312 block
// (first byte 0xA1 to 0xF7, second 0xA1 to 0xFE): what a simplified-Chinese
// GBK text is made of. A Big5 text nearly always has a second byte below
// 0xA1 within a few characters, and a Chinese UTF-8 text a byte that breaks
// the pairs.
bool inGb2312Form(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = quint8(bytes[i]);
        if (byte < 0x80)
            continue;
        if (byte < 0xA1 || byte > 0xF7 || i + 1 == bytes.size())
            return false;
        const auto second = quint8(bytes[++i]);
        if (second < 0xA1 || second == 0xFF)
            return false;
    }
    return true;
}

// uchardet's name for the encoding of the text's first bytes, in capitals;
// empty when it has none.
QByteArray detectedEncoding(QByteArrayView bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    if (!detector)
        return {};
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), kDetectorSample));
    if (uchardet_handle_data(detector.get(), sample.data(), size_t(sample.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get())).toUpper();
}

// A file without a byte-order mark. Of the detector's answers only Big5 is
// followed: UTF-8 is decided by the bytes themselves (the detector calls
// some GBK texts UTF-8 that are none, and some short UTF-8 texts Thai or
// Greek), every GB name is the code page anyway, and the single-byte and
// Japanese or Korean code pages it names for short GBK texts are wrong far
// more often than right for the texts this program reads.
QString decodeWithoutMark(QByteArrayView bytes)
{
    if (ansi::isAscii(bytes))
        return QString::fromLatin1(bytes);
    const bool gb2312Form = inGb2312Form(bytes);
    if (!gb2312Form && bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    if (!gb2312Form && detectedEncoding(bytes) == "BIG5") {
        QStringDecoder big5("Big5");
        if (big5.isValid())
            return ansi::decodeInPieces(big5, bytes);
    }
    return ansi::decode(bytes);
}

} // namespace

std::unique_ptr<QFile> 打开导入文件(const QString &path) { return base::openRegularFile(path); }

std::optional<QByteArray> 读到零字节为止(QFile &file)
{
    if (!file.seek(0))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    bytes.truncate(textEnd(bytes));
    return bytes;
}

QString 导入文件文本(QByteArrayView bytes)
{
    bytes = bytes.first(textEnd(bytes));
    if (const auto unicode = QStringConverter::encodingForData(bytes)) {
        if (codeUnitSize(*unicode) == 4)
            return decodeUtf32(bytes, *unicode);
        QStringDecoder decoder(*unicode); // leaves the mark out
        return decoder.decode(bytes);
    }
    return decodeWithoutMark(bytes);
}

QByteArray 导出文本字节(const QString &content)
{
    return ansi::encode(导出页眉 + withCrLf(content) + 导出页脚 + QString::fromUtf16(settings::build::kContactEmail));
}

bool 整体写入(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace text
