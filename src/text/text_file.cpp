#include "text/text_file.h"

#include "base/ansi_codec.h"
#include "program_settings.h"

#include <QSaveFile>

namespace text {
namespace {
const QString 导出页眉 = QStringLiteral("谢谢您使用 Ar-vex朗读助手 V1.2！\r\n\r\n");
const QString 导出页脚 = QStringLiteral("\r\n\r\n欢迎您为本程序提出意见！\r\n作者E-mail：");
} // namespace

std::unique_ptr<QFile> 打开导入文件(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

std::optional<QByteArray> 读到零字节为止(QFile &file)
{
    if (!file.seek(0))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

QByteArray 导出文本字节(const QString &content)
{
    return ansi::encode(导出页眉 + content + 导出页脚 + QString::fromUtf16(settings::build::kContactEmail));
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
