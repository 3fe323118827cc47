#include "speech/espeak/render_farm.h"

#include "speech/espeak/render_records.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace speech {
namespace {

namespace records = render_records;

// Samples of pieces finished ahead of their turn held at most, before no
// more pieces are handed out: about 16 MB.
constexpr std::size_t kHeldSamplesMax = 8 * 1024 * 1024;

QString failedBecause(const QString &reason) { return QStringLiteral("生成声音的进程出错：%1").arg(reason); }

// Writing to a render process that has died must fail with EPIPE, not end
// the program with SIGPIPE: the signal is held on this thread meanwhile and
// any that came is taken back before it is let through again.
class PipeSignalHold {
public:
    PipeSignalHold()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_before);
    }
    ~PipeSignalHold()
    {
        const timespec now{};
        while (sigtimedwait(&m_pipe, nullptr, &now) > 0) {}
        pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
    }
    PipeSignalHold(const PipeSignalHold &) = delete;
    PipeSignalHold &operator=(const PipeSignalHold &) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_before;
};

using records::Record;

// One render process and the pipes to it.
class Lane {
public:
    Lane() = default;
    Lane(const Lane &) = delete;
    Lane &operator=(const Lane &) = delete;
    ~Lane() { end(); }

    bool start(const QString &helper, const QList<QByteArray> &arguments, QString *error)
    {
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return startFailed(error);
        m_in = in[1];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            return startFailed(error);
        }
        m_out = out[0];
        if (::pipe2(err, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(out[1]);
            return startFailed(error);
        }
        m_err = err[0];
        // Room for a few blocks of samples: a process need not wait for the
        // program to read each one (the kernel may give less; that is fine).
        ::fcntl(m_out, F_SETPIPE_SZ, 1 << 20);
        ::fcntl(m_out, F_SETFL, O_NONBLOCK);
        ::fcntl(m_err, F_SETFL, O_NONBLOCK);

        const QByteArray program = QFile::encodeName(helper);
        std::vector<char *> argv{const_cast<char *>(program.constData())};
        for (const QByteArray &argument : arguments)
            argv.push_back(const_cast<char *>(argument.constData()));
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        const int spawned = posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        if (spawned != 0) {
            m_pid = -1;
            errno = spawned;
            return startFailed(error);
        }
        return true;
    }

    int out() const { return m_out; }
    int err() const { return m_err; }
    bool hasSampleRate() const { return m_sampleRate != 0; }

    // The pieces sent and not yet done, in the order the process says them.
    // A process has the next piece waiting while it says one, so it never
    // idles for the program's answer between the two.
    std::deque<std::size_t> pieces;
    static constexpr std::size_t kPiecesInFlight = 2;
    // Near the end a second piece waits only where no process is left
    // without one: queued behind a busy process it would leave an idle one
    // with nothing to do while it waits.
    bool wantsPiece(std::size_t piecesLeft, std::size_t laneCount) const
    {
        return pieces.empty() || (pieces.size() < kPiecesInFlight && piecesLeft > laneCount);
    }
    std::optional<std::size_t> piece() const
    {
        return pieces.empty() ? std::nullopt : std::optional<std::size_t>(pieces.front());
    }

    bool send(std::size_t index, const QString &text, bool sentenceEnd)
    {
        const QByteArray utf8 = text.toUtf8();
        const records::PieceRequest request{std::uint32_t(utf8.size()), std::uint8_t(sentenceEnd)};
        pieces.push_back(index);
        return records::writeAll(m_in, &request, sizeof request)
            && records::writeAll(m_in, utf8.constData(), std::size_t(utf8.size()));
    }

    // Whether the process still has its output open.
    bool outputOpen() const { return !m_outClosed; }
    void readErrors()
    {
        readAvailable(m_err, m_errors);
        if (m_errors.size() > 4096)
            m_errors = m_errors.right(4096);
    }

    // The next record the process wrote, or Incomplete when it is not all
    // there yet, or Failed for a record past a bound. Each record is read
    // straight into one buffer, exactly to its end, so its samples are
    // copied once on their way from the pipe; they stay valid until the
    // next call.
    Record nextRecord()
    {
        if (m_recordDone) {
            m_have = 0;
            m_recordDone = false;
        }
        for (;;) {
            const auto length = records::recordLength(received(), hasSampleRate());
            if (!length.refused.isEmpty())
                return {Record::Failed, 0, nullptr, 0, length.refused};
            if (m_have >= length.bytes)
                break;
            if (qsizetype(m_record.size()) < length.bytes)
                m_record.resize(std::size_t(length.bytes));
            const ssize_t n = ::read(m_out, m_record.data() + m_have, std::size_t(length.bytes - m_have));
            if (n > 0) {
                m_have += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || errno != EAGAIN)
                m_outClosed = true;
            return {};
        }
        m_recordDone = true;
        const Record record = records::takeRecord(received(), hasSampleRate());
        if (record.kind == Record::SampleRate)
            m_sampleRate = record.sampleRate;
        return record;
    }
    // Why the process ended, once its output closed.
    QString whyItEnded()
    {
        readErrors();
        int status = 0;
        if (!reap(&status, 2000))
            return QStringLiteral("进程不再回应");
        if (WIFSIGNALED(status))
            return QStringLiteral("进程被信号 %1 终止").arg(WTERMSIG(status));
        const QString said = QString::fromUtf8(m_errors).trimmed();
        return said.isEmpty() ? QStringLiteral("进程意外退出（%1）").arg(WEXITSTATUS(status)) : said;
    }

    // Lets the process end on its own after its last piece, or ends it.
    void finish()
    {
        closeInput();
        int status = 0;
        if (!reap(&status, 2000))
            end();
    }

    // Ends the process at once (its children go with it).
    void end()
    {
        closeInput();
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
            m_pid = -1;
        }
        closeFd(m_out);
        closeFd(m_err);
    }

private:
    static bool startFailed(QString *error)
    {
        *error = failedBecause(QStringLiteral("无法启动（%1）").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    static void closeFd(int &fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    void closeInput() { closeFd(m_in); }

    void readAvailable(int fd, QByteArray &buffer)
    {
        char block[4096];
        for (;;) {
            const ssize_t n = ::read(fd, block, sizeof block);
            if (n > 0)
                buffer.append(block, n);
            else if (!(n < 0 && errno == EINTR))
                return;
        }
    }

    QByteArrayView received() const { return QByteArrayView(m_record.data(), m_have); }

    // Waits up to `milliseconds` for the process to end.
    bool reap(int *status, int milliseconds)
    {
        if (m_pid <= 0)
            return false;
        for (int waited = 0; waited <= milliseconds; waited += 10) {
            const pid_t done = ::waitpid(m_pid, status, WNOHANG);
            if (done == m_pid) {
                m_pid = -1;
                return true;
            }
            if (done < 0 && errno != EINTR)
                return false;
            ::usleep(10'000);
        }
        return false;
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_outClosed = false;
    std::int32_t m_sampleRate = 0;
    std::vector<char> m_record; // one record, exactly as long as it is
    qsizetype m_have = 0;
    bool m_recordDone = false;
    QByteArray m_errors;
};

} // namespace

RenderFarm::RenderFarm(QString helper, QString dataDir, QString pronunciationFile, int lanes)
    : m_helper(std::move(helper))
    , m_dataDir(std::move(dataDir))
    , m_pronunciationFile(std::move(pronunciationFile))
    , m_lanes(lanes > 0 ? lanes : std::max(1, QThread::idealThreadCount()))
{}

bool RenderFarm::available() const
{
    const QFileInfo helper(m_helper);
    return helper.isFile() && helper.isExecutable();
}

bool RenderFarm::render(const QString &text, const std::vector<TextPiece> &pieces, const Voice &voice, int sampleRate,
                        const SampleSink &sink, const PieceDone &pieceDone, const Stopped &stopped,
                        QString *error) const
{
    if (pieces.empty())
        return true;
    const PipeSignalHold pipeSignal;
    const QList<QByteArray> arguments{QFile::encodeName(m_dataDir), QFile::encodeName(m_pronunciationFile), voice.id,
                                      QByteArray::number(voice.rateStep)};
    const std::size_t laneCount = std::min(std::size_t(m_lanes), pieces.size());
    std::vector<std::unique_ptr<Lane>> lanes;
    for (std::size_t i = 0; i < laneCount; ++i) {
        lanes.push_back(std::make_unique<Lane>());
        if (!lanes.back()->start(m_helper, arguments, error))
            return false;
    }

    // Pieces are handed out in order; the one whose turn it is goes
    // straight to the sink, those finished ahead of it wait here.
    std::size_t handedOut = 0;
    std::size_t next = 0;
    // Kept in the blocks they came in: a growing vector would copy them over
    // and over, and a long render holds half its samples here for a while.
    std::map<std::size_t, std::vector<std::vector<std::int16_t>>> held;
    std::size_t heldSamples = 0;
    std::set<std::size_t> finished;

    const auto fail = [&](const QString &reason) {
        *error = failedBecause(reason);
        return false;
    };
    // Moves on past every piece that is complete, and lets the samples of
    // the one now due through.
    const auto advance = [&] {
        while (next < pieces.size()) {
            if (const auto h = held.find(next); h != held.end()) {
                for (const auto &block : h->second) {
                    heldSamples -= block.size();
                    if (!sink(block.data(), block.size()))
                        return false;
                }
                held.erase(h);
            }
            if (!finished.erase(next))
                break;
            if (pieceDone)
                pieceDone(pieces[next]);
            ++next;
        }
        return true;
    };

    while (next < pieces.size()) {
        if (stopped && stopped())
            return false;
        for (auto &lane : lanes) {
            if (handedOut >= pieces.size() || !lane->wantsPiece(pieces.size() - handedOut, lanes.size())
                || heldSamples >= kHeldSamplesMax)
                continue;
            const TextPiece &piece = pieces[handedOut];
            if (!lane->send(handedOut, text.mid(piece.begin, piece.end - piece.begin), piece.sentenceEnd))
                return fail(lane->whyItEnded());
            ++handedOut;
        }

        std::vector<pollfd> watched;
        for (const auto &lane : lanes) {
            watched.push_back({lane->out(), POLLIN, 0});
            watched.push_back({lane->err(), POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), 100) < 0 && errno != EINTR)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));

        for (auto &lane : lanes) {
            lane->readErrors();
            for (Record record = lane->nextRecord(); record.kind != Record::Incomplete; record = lane->nextRecord()) {
                switch (record.kind) {
                case Record::SampleRate:
                    if (record.sampleRate != sampleRate)
                        return fail(QStringLiteral("采样率不符（%1 Hz）").arg(record.sampleRate));
                    break;
                case Record::Samples: {
                    const auto piece = lane->piece();
                    if (!piece)
                        return fail(QStringLiteral("收到了没有要求的声音"));
                    if (*piece == next) {
                        if (!sink(record.samples, record.count))
                            return false;
                    } else {
                        held[*piece].emplace_back(record.samples, record.samples + record.count);
                        heldSamples += record.count;
                    }
                    break;
                }
                case Record::Done:
                    if (!lane->piece())
                        return fail(QStringLiteral("收到了没有要求的声音"));
                    finished.insert(lane->pieces.front());
                    lane->pieces.pop_front();
                    if (!advance())
                        return false;
                    break;
                case Record::Failed: return fail(record.reason);
                case Record::Incomplete: break;
                }
            }
            if (!lane->outputOpen() && next < pieces.size())
                return fail(lane->whyItEnded());
        }
    }
    for (auto &lane : lanes)
        lane->finish();
    return true;
}

} // namespace speech
