/*
 * Finds the program's speech stream by running pactl twice: once to turn a sink name into the
 * server's index for it, then to list sink inputs. Each listed block is kept only if it names the
 * program's application and speech media, plays on that sink when one is named, and shows both
 * channel volumes.
 */
#include "sink_inputs.h"

#include "monitor_recorder.h"
#include "speech/espeak/stream_identity.h"

#include <QRegularExpression>

namespace {

// The index the server gives the sink named `name`.
std::optional<int> sinkIndex(const QStringList &serverArgs, const QString &name)
{
    const auto sinks = runTool(
        QStringLiteral("pactl"),
        serverArgs + QStringList{QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    if (!sinks)
        return std::nullopt;
    // Each line is tab-separated with the index first and the name second; a line "3<TAB>x<TAB>…"
    // gives 3 for the name x.
    for (const QString &line : sinks->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = false;
        const int index = fields.value(0).toInt(&ok);
        if (ok && fields.value(1) == name)
            return index;
    }
    return std::nullopt;
}

} // namespace

std::optional<SpeechSinkInput> findSpeechSinkInput(const QString &server, const QString &sink)
{
    QStringList serverArgs;
    if (!server.isEmpty())
        serverArgs << QStringLiteral("-s") << server;
    // The sandbox's sink applies only when neither argument is given; a server given alone leaves
    // the name empty, so streams on any of its sinks count.
    const QString sinkName = sink.isEmpty() && server.isEmpty() ? sandboxSink() : sink;
    std::optional<int> onSink;
    if (!sinkName.isEmpty()) {
        onSink = sinkIndex(serverArgs, sinkName);
        // A named sink the server lacks finds nothing rather than widening the search to every
        // sink.
        if (!onSink)
            return std::nullopt;
    }
    const auto listing = runTool(QStringLiteral("pactl"),
                                 serverArgs + QStringList{QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!listing)
        return std::nullopt;
    const QString app = QStringLiteral("application.name = \"%1\"").arg(QLatin1String(speech::kApplicationName));
    const QString media = QStringLiteral("media.name = \"%1\"").arg(QLatin1String(speech::kSpeechMediaName));
    static const QRegularExpression head(QStringLiteral("^(\\d+)"));
    static const QRegularExpression volume(QStringLiteral("front-left: (\\d+) .*front-right: (\\d+) "));
    static const QRegularExpression corked(QStringLiteral("Corked: (\\w+)"));
    static const QRegularExpression playsOn(QStringLiteral("^\\s*Sink: (\\d+)$"), QRegularExpression::MultilineOption);
    // Splitting on the header leaves each block starting with the input's number, which head
    // reads.
    for (const QString &block : listing->split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts)) {
        if (!block.contains(app) || !block.contains(media))
            continue;
        if (onSink && playsOn.match(block).captured(1) != QString::number(*onSink))
            continue;
        SpeechSinkInput found;
        found.index = head.match(block).captured(1).toInt();
        const auto v = volume.match(block);
        // A block without both channel volumes is passed over and the search goes on.
        if (!v.hasMatch())
            continue;
        found.left = v.captured(1).toUInt();
        found.right = v.captured(2).toUInt();
        // Anything but "yes", a missing line included, counts as not corked.
        found.corked = corked.match(block).captured(1) == QLatin1String("yes");
        return found;
    }
    return std::nullopt;
}
