#include "base/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

// Small enough that a file cut short is noticed soon, large enough that
// the calls cost nothing beside the copying.
constexpr qint64 kPieceBytes = 1 << 20;

// Closes the descriptor it holds, however the reading ends.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

// read() through interruptions.
ssize_t readSome(int fd, char *into, qint64 size)
{
    ssize_t n = 0;
    do
        n = ::read(fd, into, size_t(size));
    while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

QString describe(FileProblem problem)
{
    switch (problem) {
    case FileProblem::None: return {};
    case FileProblem::Missing: return QStringLiteral("文件不存在");
    case FileProblem::NotAFile: return QStringLiteral("不是普通文件");
    case FileProblem::TooLarge: return QStringLiteral("文件太大");
    case FileProblem::Changed: return QStringLiteral("读取时文件被改动");
    case FileProblem::Unreadable: break;
    }
    return QStringLiteral("无法读取");
}

namespace {

// A descriptor open for reading (close-on-exec, blocking again) on the
// regular file at `path`, or -1.
int openDescriptor(const QString &path, FileProblem *problem)
{
    const auto refuse = [problem](FileProblem why) {
        if (problem)
            *problem = why;
        return -1;
    };
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A link whose target is gone is there all the same: only what is
        // not there at all may be made afresh.
        struct stat link {};
        const bool missing = (errno == ENOENT || errno == ENOTDIR) && ::lstat(name.constData(), &link) != 0;
        return refuse(missing ? FileProblem::Missing : FileProblem::Unreadable);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return refuse(FileProblem::Unreadable);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return refuse(FileProblem::NotAFile);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return refuse(FileProblem::Unreadable);
    }
    if (problem)
        *problem = FileProblem::None;
    return fd;
}

} // namespace

std::unique_ptr<QFile> openRegularFile(const QString &path, FileProblem *problem)
{
    const int fd = openDescriptor(path, problem);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (problem)
            *problem = FileProblem::Unreadable;
        return nullptr;
    }
    return file;
}

FileBytes readRegularFile(const QString &path, qint64 maxBytes, const std::function<void()> &afterPiece)
{
    FileBytes result;
    const Descriptor fd(openDescriptor(path, &result.problem));
    if (fd.get() < 0)
        return result;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return {{}, FileProblem::Unreadable};
    const qint64 size = status.st_size;
    if (size > maxBytes)
        return {{}, FileProblem::TooLarge};

    // Exactly the size the file had when it was opened, and not a byte
    // more: memory stays bounded however the file changes meanwhile.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const ssize_t n = readSome(fd.get(), bytes.data() + done, std::min(kPieceBytes, size - done));
        if (n < 0)
            return {{}, FileProblem::Unreadable};
        if (n == 0)
            return {{}, FileProblem::Changed};
        done += n;
        if (afterPiece)
            afterPiece();
    }
    char beyond = 0;
    const ssize_t more = readSome(fd.get(), &beyond, 1);
    if (more != 0)
        return {{}, more < 0 ? FileProblem::Unreadable : FileProblem::Changed};
    result.bytes = std::move(bytes);
    return result;
}

} // namespace base
