// What the Mandarin front end costs next to espeak-ng itself: the time to
// turn a megabyte of Chinese text into pinyin, against the time espeak-ng
// takes to synthesise that pinyin, on the same sentences and voice. The
// target: below a tenth.
#include "bench_timing.h"
#include "speech/espeak/espeak_synthesizer.h"
#include "speech/espeak/mandarin_front_end.h"

#include <QStringList>

#include <cstdio>

namespace {

// Sentences as a novel has them, polyphones and tone changes included.
const QStringList kSentences = {
    QStringLiteral("第一章 夜色渐深，他翻开那本旧书，轻声读了起来。"),
    QStringLiteral("我们去银行取钱了，行长说这个地方不太方便。"),
    QStringLiteral("他长得很高，还没还钱，就觉得有点不好意思。"),
    QStringLiteral("一个人走在路上，看一看两边的东西，心里很快乐。"),
    QStringLiteral("音乐会结束以后，大家一起回家睡觉。"),
};

} // namespace

int main()
{
    // The tables load once per process, at the first Chinese text.
    const double loading = bestSeconds(1, [] { speech::MandarinFrontEnd::builtIn(); });

    speech::EspeakSynthesizer synth;
    QString error;
    if (!synth.initialize(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const auto voices = synth.voices();
    const auto mandarin = std::find_if(voices.begin(), voices.end(),
                                       [](const speech::Voice &v) { return v.name == QStringLiteral("普通话"); });
    if (mandarin == voices.end() || !synth.selectVoice(*mandarin))
        return 1;

    // A megabyte of UTF-8, read sentence by sentence as the engine reads it.
    QStringList megabyte;
    qsizetype bytes = 0;
    for (int i = 0; bytes < 1024 * 1024; ++i) {
        megabyte << kSentences[i % kSentences.size()];
        bytes += megabyte.back().toUtf8().size();
    }
    speech::MandarinFrontEnd frontEnd;
    qsizetype spokenSize = 0;
    const double frontEndPerMegabyte = bestSeconds(3, [&] {
        spokenSize = 0;
        for (const QString &sentence : megabyte)
            spokenSize += frontEnd.read(sentence).spoken.size();
    });

    // espeak-ng on the pinyin of each sentence (which the front end passes
    // through untouched), scaled to the same megabyte.
    qsizetype sampleBytes = 0;
    QStringList pinyin;
    for (const QString &sentence : kSentences) {
        sampleBytes += sentence.toUtf8().size();
        pinyin << frontEnd.read(sentence).spoken;
    }
    std::size_t samples = 0;
    const double espeakSample = bestSeconds(2, [&] {
        for (const QString &p : pinyin)
            synth.synthesize(p, true,
                             [&](const std::int16_t *, std::size_t count) {
                                 samples += count;
                                 return true;
                             },
                             {});
    });
    const double espeakPerMegabyte = espeakSample * double(bytes) / double(sampleBytes);

    std::printf("voice %s; %lld sentences, %.2f MB of UTF-8, %lld characters of pinyin\n\n", qPrintable(mandarin->name),
                static_cast<long long>(megabyte.size()), bytes / 1048576.0, static_cast<long long>(spokenSize));
    std::printf("%-44s %10.3f ms\n", "loading the reading tables, once", loading * 1000);
    std::printf("%-44s %10.3f s\n", "front end, per MB", frontEndPerMegabyte);
    std::printf("%-44s %10.3f s\n", "espeak-ng synthesis, per MB", espeakPerMegabyte);
    reportAtMost("front end / espeak-ng synthesis", frontEndPerMegabyte / espeakPerMegabyte, "", 0.1);
    return 0;
}
