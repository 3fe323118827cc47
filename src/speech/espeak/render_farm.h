#pragma once

#include "speech/espeak/synthesizer.h"
#include "text_chunker/text_chunker.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace speech {

// Renders a long text on every core. espeak-ng keeps one synthesiser per
// process, so the pieces go to render processes of our own (nuoou-render,
// beside the program), one per core, and their samples come back joined in
// the order of the text. Every piece starts from the same synthesiser state,
// so the samples are the same however many processes share the work.
// Processes are started for each render and ended with it; none outlives
// the thread that started it.
class RenderFarm {
public:
    // `lanes`: how many processes at most; 0 for one per core.
    RenderFarm(QString helper, QString dataDir, QString pronunciationFile, int lanes = 0);

    // Whether the render process is there to be started.
    bool available() const;
    int lanes() const { return m_lanes; }

    struct Voice {
        QByteArray id;
        int rateStep = 0;
    };
    // Told after each piece, in order, once all its samples went to the sink.
    using PieceDone = std::function<void(const TextPiece &piece)>;
    // Asked often; true ends the render at once.
    using Stopped = std::function<bool()>;

    // Synthesises `pieces` of `text` with `voice`, handing the samples to
    // `sink` in the order of the pieces, at `sampleRate`. False when it was
    // stopped, the sink refused samples, or a render process failed (with
    // the reason in `error`).
    bool render(const QString &text, const std::vector<TextPiece> &pieces, const Voice &voice, int sampleRate,
                const SampleSink &sink, const PieceDone &pieceDone, const Stopped &stopped, QString *error) const;

    // The pieces a render is cut into: short enough that a piece finished
    // ahead of its turn is cheap to hold, long enough to keep every process
    // busy.
    static constexpr qsizetype kPieceMin = 400;
    static constexpr qsizetype kPieceMax = 1600;

private:
    QString m_helper;
    QString m_dataDir;
    QString m_pronunciationFile;
    int m_lanes = 1;
};

} // namespace speech
