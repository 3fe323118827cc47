// nuoou-render: one render process of the program. espeak-ng keeps one
// synthesiser per process, so a long render runs several of these, one per
// core (see RenderFarm).
//
//   nuoou-render DATA-DIR PRONUNCIATION-FILE VOICE-ID RATE-STEP
//
// Pieces come in on standard input and their samples go out on standard
// output (see render_records.h); a failure to start is told on standard
// error, with exit code 2.
//
// Each piece is synthesised in a child forked from the set-up process, so
// every piece starts from the same synthesiser state: espeak-ng carries its
// voice's flutter and noise from one call to the next, and a piece would
// otherwise sound a little different depending on what came before it and
// on which process said it.
#include "speech/espeak/espeak_synthesizer.h"
#include "speech/espeak/render_records.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace records = speech::render_records;

// Ends this process with the one that started it, however that one ends.
bool dieWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    return ::getppid() == parent;
}

int cannotStart(const QString &why)
{
    std::fprintf(stderr, "%s\n", why.toUtf8().constData());
    return 2;
}

// Samples go out in blocks of this many: the program wakes once per block,
// not once per 40 ms of speech.
constexpr std::size_t kBlockSamples = records::kBlockSamplesMax;

// In blocks no longer than the program takes.
bool sendSamples(const std::vector<std::int16_t> &samples)
{
    for (std::size_t at = 0; at < samples.size(); at += kBlockSamples) {
        const std::size_t count = std::min(kBlockSamples, samples.size() - at);
        const auto tag = std::int32_t(count);
        if (!records::writeAll(STDOUT_FILENO, &tag, sizeof tag)
            || !records::writeAll(STDOUT_FILENO, samples.data() + at, count * sizeof samples.front()))
            return false;
    }
    return true;
}

// In the forked child: says the piece and ends.
[[noreturn]] void sayPiece(speech::EspeakSynthesizer &synth, const QString &text, bool sentenceEnd)
{
    std::vector<std::int16_t> block;
    block.reserve(kBlockSamples);
    bool sent = true;
    const auto sink = [&](const std::int16_t *samples, std::size_t count) {
        block.insert(block.end(), samples, samples + count);
        if (block.size() >= kBlockSamples) {
            sent = sendSamples(block);
            block.clear();
        }
        return sent;
    };
    const bool said = synth.synthesize(text, sentenceEnd, sink, {}) && sendSamples(block);
    ::_exit(said ? 0 : 3);
}

QString whyItEnded(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("合成进程被信号 %1 终止").arg(WTERMSIG(status));
    return QStringLiteral("合成语音时出错");
}

// Says one piece in a child of its own; false once the program is gone.
bool renderPiece(speech::EspeakSynthesizer &synth, const QString &text, bool sentenceEnd)
{
    const pid_t self = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!dieWithParent(self))
            ::_exit(1);
        sayPiece(synth, text, sentenceEnd);
    }
    if (child < 0)
        return records::writeFailure(STDOUT_FILENO, QStringLiteral("无法启动合成进程"));
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return records::writeAll(STDOUT_FILENO, &records::kPieceDone, sizeof records::kPieceDone);
    return records::writeFailure(STDOUT_FILENO, whyItEnded(status));
}

} // namespace

int main(int argc, char **argv)
{
    if (!dieWithParent(::getppid()))
        return 1;
    if (argc != 5)
        return cannotStart(QStringLiteral("用法：nuoou-render 数据目录 读音文件 声音 语速档"));
    const QString dataDir = QString::fromLocal8Bit(argv[1]);
    const QString pronunciationFile = QString::fromLocal8Bit(argv[2]);
    const QByteArray voiceId = argv[3];
    const int rateStep = std::atoi(argv[4]);

    speech::EspeakSynthesizer synth(dataDir, pronunciationFile);
    QString error;
    if (!synth.initialize(&error))
        return cannotStart(error);
    const auto voices = synth.voices();
    const auto voice = std::find_if(voices.begin(), voices.end(), [&](const auto &v) { return v.id == voiceId; });
    if (voice == voices.end() || !synth.selectVoice(*voice))
        return cannotStart(QStringLiteral("没有这个声音：%1").arg(QString::fromUtf8(voiceId)));
    synth.setRateStep(rateStep);
    // Loads the voice, the reading tables and the polyphone model here, once,
    // for every child.
    synth.phonemes(QStringLiteral("中文"));

    const auto rate = std::int32_t(synth.sampleRate());
    if (!records::writeAll(STDOUT_FILENO, &rate, sizeof rate))
        return 1;
    records::PieceRequest request;
    while (records::readAll(STDIN_FILENO, &request, sizeof request)) {
        QByteArray text(qsizetype(request.textBytes), Qt::Uninitialized);
        if (!records::readAll(STDIN_FILENO, text.data(), request.textBytes)
            || !renderPiece(synth, QString::fromUtf8(text), request.sentenceEnd != 0))
            return 1;
    }
    return 0;
}
