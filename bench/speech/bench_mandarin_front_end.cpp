// What the Mandarin front end costs next to espeak-ng itself: the time to
// turn a megabyte of Chinese text into pinyin, against the time espeak-ng
// takes to synthesise that pinyin, on the same sentences and voice, once for
// plain sentences and once for sentences full of numbers, dates and signs.
// The target: below a tenth. And numbers said in words take time in
// proportion to the text: a text of nothing but digits and signs, per
// megabyte at 4 MB against 1 MB. First of all, the first sentence of a book
// read in a fresh process, tables and polyphone model loaded on the way,
// against espeak-ng's synthesis of it, and the model's memory.
#include "bench_timing.h"
#include "mandarin/front_end.h"
#include "mandarin/numbers.h"
#include "mandarin/polyphone_model.h"
#include "process_memory.h"
#include "speech/espeak/espeak_synthesizer.h"

#include <QFile>
#include <QStringList>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Sentences as a novel has them, polyphones and tone changes included.
const QStringList kSentences = {
    QStringLiteral("第一章 夜色渐深，他翻开那本旧书，轻声读了起来。"),
    QStringLiteral("我们去银行取钱了，行长说这个地方不太方便。"),
    QStringLiteral("他长得很高，还没还钱，就觉得有点不好意思。"),
    QStringLiteral("一个人走在路上，看一看两边的东西，心里很快乐。"),
    QStringLiteral("音乐会结束以后，大家一起回家睡觉。"),
};

// Sentences as news and notices have them.
const QStringList kNumberSentences = {
    QStringLiteral("2026年12月13日，营收增长了10%，约1/3的人用了3.5元的券。"),
    QStringLiteral("会议于2026-12-13 10:05:30开始，比分是3:2，气温-5℃。"),
    QStringLiteral("请拨打13800138000或010-12345678，到1201室领取¥100。"),
    QStringLiteral("车速50km/h，重2kg，3+5=8，20%～30%的人在1990-2000年出生。"),
    QStringLiteral("第1234章写的是No.1选手，他用MP3听了2个小时。"),
};

// `sentences` repeated to a megabyte of UTF-8.
QStringList megabyteOf(const QStringList &sentences, qsizetype *bytes)
{
    QStringList megabyte;
    *bytes = 0;
    for (int i = 0; *bytes < 1024 * 1024; ++i) {
        megabyte << sentences[i % sentences.size()];
        *bytes += megabyte.back().toUtf8().size();
    }
    return megabyte;
}

// Digits and signs alone, `megabytes` of them as one text.
QString digitsAndSigns(int megabytes)
{
    static const QString pattern = QStringLiteral("12:30 -5℃ 2026-12-13 1/3 ¥100 3+5=8 20%~30% 13800138000 1,234 ");
    QString text;
    while (text.toUtf8().size() < megabytes * 1024 * 1024 - pattern.size() * 3)
        text += pattern.repeated(1024);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    // The tables load once per process at the first Chinese text, the model
    // from the first front end made on, beside them: the first sentence read
    // at once waits for both, one read after a person's click mostly for the
    // tables. Each fresh process is a copy of this one, the best of eleven;
    // then each is loaded again on its own.
    if (argc == 2) {
        const bool before = std::strcmp(argv[1], "--tables-alone") == 0;
        mandarin::MandarinFrontEnd frontEnd(
            {}, before ? mandarin::MandarinFrontEnd::Model::None : mandarin::MandarinFrontEnd::Model::BuiltIn);
        // A person's click after the engine is made.
        if (std::strcmp(argv[1], "--after-a-click") == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::printf("%.9f\n", bestSeconds(1, [&] { frontEnd.read(kSentences[0]); }));
        return 0;
    }
    const auto freshProcess = [&](const char *option) {
        double best = INFINITY;
        for (int i = 0; i < 11; ++i) {
            const std::string command = std::string(argv[0]) + " " + option;
            if (std::FILE *child = popen(command.c_str(), "r")) {
                double seconds = INFINITY;
                if (std::fscanf(child, "%lf", &seconds) == 1)
                    best = std::min(best, seconds);
                pclose(child);
            }
        }
        return best;
    };
    const double firstSentence = freshProcess("--with-model");
    const double firstSentenceAfterClick = freshProcess("--after-a-click");
    const double firstSentenceBefore = freshProcess("--tables-alone");
    const double firstSentenceWarm = bestSeconds(5, [] { mandarin::MandarinFrontEnd().read(kSentences[0]); });
    mandarin::MandarinFrontEnd withoutModel({}, mandarin::MandarinFrontEnd::Model::None);
    const double firstSentenceTablesOnly = bestSeconds(5, [&] { withoutModel.read(kSentences[0]); });
    const long long residentBefore = residentBytes();
    mandarin::PolyphoneModel model;
    const double loadingModel = bestSeconds(1, [&] { model.load(QStringLiteral(":/mandarin/model")); });
    const long long modelResident = residentBytes() - residentBefore;
    const double loading = bestSeconds(1, [] {
        mandarin::MandarinDictionary tables;
        for (const char *name : {":/mandarin/pinyin_pro_readings.txt", ":/mandarin/our_readings.txt"}) {
            QFile file(QString::fromLatin1(name));
            if (file.open(QIODevice::ReadOnly))
                tables.add(QString::fromUtf8(file.readAll()));
        }
    });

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

    // Each megabyte read sentence by sentence, as the engine reads it, and
    // espeak-ng on the pinyin of each sentence (which the front end passes
    // through untouched), scaled to the same megabyte.
    mandarin::MandarinFrontEnd frontEnd;
    const auto measure = [&](const char *name, const QStringList &sentences) {
        qsizetype bytes = 0;
        const QStringList megabyte = megabyteOf(sentences, &bytes);
        qsizetype spokenSize = 0;
        const double frontEndPerMegabyte = bestSeconds(3, [&] {
            spokenSize = 0;
            for (const QString &sentence : megabyte)
                spokenSize += frontEnd.read(sentence).spoken.size();
        });
        qsizetype sampleBytes = 0;
        QStringList pinyin;
        for (const QString &sentence : sentences) {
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
        std::printf("\n%s: %lld sentences, %.2f MB of UTF-8, %lld characters of pinyin\n", name,
                    static_cast<long long>(megabyte.size()), bytes / 1048576.0, static_cast<long long>(spokenSize));
        std::printf("%-44s %10.3f s\n", "front end, per MB", frontEndPerMegabyte);
        std::printf("%-44s %10.3f s\n", "espeak-ng synthesis, per MB", espeakPerMegabyte);
        reportAtMost("front end / espeak-ng synthesis", frontEndPerMegabyte / espeakPerMegabyte, "", 0.1);
    };

    std::size_t firstSamples = 0;
    const QString firstPinyin = frontEnd.read(kSentences[0]).spoken;
    const double firstSynthesis = bestSeconds(2, [&] {
        synth.synthesize(firstPinyin, true,
                         [&](const std::int16_t *, std::size_t count) {
                             firstSamples += count;
                             return true;
                         },
                         {});
    });
    std::printf("voice %s\n", qPrintable(mandarin->name));
    std::printf("%-44s %10.3f ms\n", "loading the polyphone model, once", loadingModel * 1000);
    std::printf("%-44s %10.3f ms\n", "loading the reading tables, once", loading * 1000);
    std::printf("%-44s %10.3f ms\n", "first sentence, at once in a fresh process", firstSentence * 1000);
    std::printf("%-44s %10.3f ms\n", "the same 0.1 s after the front end is made", firstSentenceAfterClick * 1000);
    std::printf("%-44s %10.3f ms\n", "the same, word tables alone (before)", firstSentenceBefore * 1000);
    std::printf("%-44s %10.3f ms\n", "the same sentence again", firstSentenceWarm * 1000);
    std::printf("%-44s %10.3f ms\n", "the same sentence, word tables alone", firstSentenceTablesOnly * 1000);
    std::printf("%-44s %10.3f ms\n", "espeak-ng synthesis of it", firstSynthesis * 1000);
    // Before the model, the first sentence waited for the tables alone.
    std::printf("%-44s %10.3f\n", "first sentence at once, with the model / before",
                firstSentence / firstSentenceBefore);
    reportAtMost("first sentence after a click, with / before", firstSentenceAfterClick / firstSentenceBefore, "", 1.1);
    std::printf("%-44s %10.2f MB (%.2f MB resident)\n", "polyphone model in memory", double(model.memory()) / 1048576.0,
                double(modelResident) / 1048576.0);
    measure("plain sentences", kSentences);
    measure("numbers, dates and signs", kNumberSentences);

    // One text of digits and signs alone, said in words at 1 MB and at 4 MB.
    double perMegabyte[2] = {};
    const int sizes[2] = {1, 4};
    for (int i = 0; i < 2; ++i) {
        const QString text = digitsAndSigns(sizes[i]);
        const double megabytes = text.toUtf8().size() / 1048576.0;
        qsizetype said = 0;
        perMegabyte[i] = bestSeconds(3, [&] { said = mandarin::sayNumbers(text).said.size(); }) / megabytes;
        std::printf("%-44s %10.3f s  (%.2f MB, %lld characters said)\n",
                    i == 0 ? "digits and signs in words, per MB at 1 MB" : "digits and signs in words, per MB at 4 MB",
                    perMegabyte[i], megabytes, static_cast<long long>(said));
    }
    reportAtMost("per MB at 4 MB / per MB at 1 MB", perMegabyte[1] / perMegabyte[0], "", 1.5);
    return 0;
}
