/*
 * Implements WavWriter's write-then-rename scheme. open() creates a hidden, uniquely named
 * temporary file beside the target and hands its descriptor to libsndfile. write() appends samples
 * and notes whether any of them rise above silence. commit() closes the temporary and renames it
 * over the target. Every failure goes through fail(), which leaves the writer with no open file
 * and no temporary on disk.
 */
#include "speech/espeak/wav_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace speech {

WavWriter::~WavWriter() { discard(); }

// Always returns false, so callers can write `return fail(...)`; the reason stays in m_error for
// errorString() after discard() has cleaned up.
bool WavWriter::fail(const QString &why)
{
    m_error = why;
    discard();
    return false;
}

bool WavWriter::open(const QString &path, int sampleRate)
{
    discard();
    m_error.clear();
    m_heardSound = false;
    const QFileInfo target(path);
    m_target = target.absoluteFilePath();

    // O_EXCL on a random name: never clobbers anything, and the file gets
    // the usual permissions (0666 less the umask) that the target keeps.
    int fd = -1;
    // Only a name collision (EEXIST) is retried, with up to 16 random names; any other error ends
    // the loop with fd still negative.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        m_temporary = target.absolutePath()
            + QStringLiteral("/.%1.%2.part")
                  .arg(target.fileName())
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        fd = ::open(QFile::encodeName(m_temporary).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        m_temporary.clear();
        return fail(QStringLiteral("无法在文件夹 %1 中新建文件：%2").arg(target.absolutePath(), why));
    }

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
    // With SF_TRUE, libsndfile takes the descriptor and closes it in sf_close, so only the failure
    // branch closes it here.
    m_file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!m_file) {
        ::close(fd);
        return fail(QStringLiteral("无法写入文件：%1").arg(QString::fromUtf8(sf_strerror(nullptr))));
    }
    sf_command(m_file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    return true;
}

bool WavWriter::write(const std::int16_t *samples, std::size_t count)
{
    if (!m_file)
        return false;
    const auto n = static_cast<sf_count_t>(count);
    if (sf_write_short(m_file, samples, n) != n)
        return fail(QStringLiteral("无法写入文件：%1").arg(QString::fromUtf8(sf_strerror(m_file))));
    // The scan stops at the first loud sample, and later writes skip it once m_heardSound is set:
    // 33 or −33 counts as sound, while 32 does not.
    for (std::size_t i = 0; i < count && !m_heardSound; ++i)
        m_heardSound = std::abs(int(samples[i])) > kSilenceLevel;
    return true;
}

bool WavWriter::commit()
{
    if (!m_file)
        return false;
    sf_write_sync(m_file);
    const int closed = sf_close(m_file);
    m_file = nullptr;
    if (closed != 0)
        return fail(QStringLiteral("无法写完文件：%1").arg(QString::fromUtf8(sf_error_number(closed))));
    // If the rename fails, fail() removes the temporary, so the target keeps whatever it held
    // before.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(QStringLiteral("无法保存为 %1：%2").arg(m_target, QString::fromLocal8Bit(std::strerror(errno))));
    // Cleared so that a later discard(), including the destructor's, has nothing left to remove.
    m_temporary.clear();
    return true;
}

void WavWriter::discard()
{
    if (m_file) {
        sf_close(m_file);
        m_file = nullptr;
    }
    if (!m_temporary.isEmpty()) {
        QFile::remove(m_temporary);
        m_temporary.clear();
    }
}

} // namespace speech
