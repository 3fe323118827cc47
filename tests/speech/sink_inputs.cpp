#include "sink_inputs.h"

#include "monitor_recorder.h"
#include "speech/espeak/stream_identity.h"

#include <QRegularExpression>

std::optional<SpeechSinkInput> findSpeechSinkInput(const QString &server)
{
    QStringList args;
    if (!server.isEmpty())
        args << QStringLiteral("-s") << server;
    args << QStringLiteral("list") << QStringLiteral("sink-inputs");
    const auto listing = runTool(QStringLiteral("pactl"), args);
    if (!listing)
        return std::nullopt;
    const QString app = QStringLiteral("application.name = \"%1\"").arg(QLatin1String(speech::kApplicationName));
    const QString media = QStringLiteral("media.name = \"%1\"").arg(QLatin1String(speech::kSpeechMediaName));
    static const QRegularExpression head(QStringLiteral("^(\\d+)"));
    static const QRegularExpression volume(QStringLiteral("front-left: (\\d+) .*front-right: (\\d+) "));
    static const QRegularExpression corked(QStringLiteral("Corked: (\\w+)"));
    for (const QString &block : listing->split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts)) {
        if (!block.contains(app) || !block.contains(media))
            continue;
        SpeechSinkInput found;
        found.index = head.match(block).captured(1).toInt();
        const auto v = volume.match(block);
        if (!v.hasMatch())
            continue;
        found.left = v.captured(1).toUInt();
        found.right = v.captured(2).toUInt();
        found.corked = corked.match(block).captured(1) == QLatin1String("yes");
        return found;
    }
    return std::nullopt;
}
