#include "skin_engine/skin_block.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstring>

namespace skin {

QByteArray makeSkinBlock(QStringView styleSheet)
{
    const QByteArray sheet = styleSheet.toUtf8();
    QByteArray block(kHeaderBytes, '\0');
    std::memcpy(block.data(), kMagic, sizeof kMagic);
    qToLittleEndian<quint16>(kVersion, block.data() + 4);
    qToLittleEndian<quint32>(quint32(sheet.size()), block.data() + 6);
    return block + sheet;
}

std::optional<QString> readSkinBlock(QByteArrayView block)
{
    if (block.size() < kHeaderBytes || std::memcmp(block.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    if (qFromLittleEndian<quint16>(block.data() + 4) != kVersion)
        return std::nullopt;
    const QByteArrayView sheet = block.sliced(kHeaderBytes);
    if (qFromLittleEndian<quint32>(block.data() + 6) != quint64(sheet.size()) || sheet.contains('\0'))
        return std::nullopt;
    // A byte order mark at the start is a character of the sheet like any
    // other: dropped, the sheet read would not be the one written.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(sheet);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace skin
