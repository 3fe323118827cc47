#include "speech/espeak/sound_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <samplerate.h>
#include <sndfile.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace speech {

namespace {

QString formatName(SoundFileFormat format)
{
    switch (format) {
    case SoundFileFormat::Mp3: return QStringLiteral("MP3");
    case SoundFileFormat::Opus: return QStringLiteral("Opus");
    case SoundFileFormat::Wav: break;
    }
    return QStringLiteral("WAV");
}

int sndfileFormat(SoundFileFormat format)
{
    switch (format) {
    case SoundFileFormat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case SoundFileFormat::Opus: return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case SoundFileFormat::Wav: break;
    }
    return SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
}

// Opus codes only these rates; speech at any other is converted to the
// next one up that holds all of it.
int opusRateFor(int sampleRate)
{
    for (int rate : {8000, 12000, 16000, 24000, 48000})
        if (sampleRate == rate)
            return rate;
    return sampleRate <= SoundFileWriter::kOpusSampleRate ? SoundFileWriter::kOpusSampleRate : 48000;
}

// Whether libsndfile names `format` in one of its lists: the major formats
// or the encodings, each of which holds only what it was built with.
bool listed(int countCommand, int itemCommand, int format)
{
    int count = 0;
    sf_command(nullptr, countCommand, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, itemCommand, &info, sizeof info) == 0 && info.format == format)
            return true;
    }
    return false;
}

// libsndfile spreads its compression level from 0 to 1 over the bit rates
// of the MPEG version the sample rate calls for, and cuts the result down
// to whole kbit/s: the level that lands on `kbps`.
double mp3CompressionFor(int kbps, int sampleRate)
{
    const double top = sampleRate >= 32000 ? 320 : sampleRate >= 16000 ? 160 : 64;
    const double bottom = sampleRate >= 32000 ? 32 : 8;
    return std::clamp((top - kbps - 0.5) / (top - bottom), 0.0, 1.0);
}

// For Opus the level runs from 256 kbit/s down to 6 kbit/s a channel.
double opusCompressionFor(int kbps) { return std::clamp(1.0 - (kbps - 6.0) / 250.0, 0.0, 1.0); }

// A temporary name is ".NAME.nuoou-1a2b3c4d.part": hidden, and marked as
// ours so that only ours are ever cleaned up.
constexpr char kPartTag[] = ".nuoou-";
constexpr qsizetype kRandomDigits = 8;
constexpr char kPartSuffix[] = ".part";
constexpr qsizetype kNameMax = 255; // NAME_MAX of Linux file systems, in bytes
constexpr qsizetype kPartExtra = 1 + qsizetype(sizeof kPartTag - 1) + kRandomDigits + qsizetype(sizeof kPartSuffix - 1);

// `name` cut to at most `limit` bytes, at the start of a UTF-8 character.
QByteArray cutAtCharacter(const QByteArray &name, qsizetype limit)
{
    if (name.size() <= limit)
        return name;
    qsizetype end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool isOurPartName(const QByteArray &name)
{
    const qsizetype tail = kPartExtra - 1; // all but the leading dot
    if (name.size() < 1 + 1 + tail || !name.startsWith('.') || !name.endsWith(kPartSuffix))
        return false;
    const QByteArray mark = name.right(tail);
    if (!mark.startsWith(kPartTag))
        return false;
    const QByteArray digits = mark.mid(sizeof kPartTag - 1, kRandomDigits);
    return std::all_of(digits.begin(), digits.end(), isHex);
}

// A new hidden file beside `target`, by O_EXCL on a random name: it never
// clobbers anything, and it gets the usual permissions (0666 less the umask)
// that the target keeps. The name keeps as much of the target's as NAME_MAX
// leaves room for. Held under flock while it lives, so that a cleanup by
// another copy of the program knows it from a leftover; one that such a
// cleanup removed before the lock was taken is given up for another. Its
// descriptor, or -1 with errno set.
int createBeside(const QFileInfo &target, QString *name)
{
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray stem = cutAtCharacter(QFile::encodeName(target.fileName()), kNameMax - kPartExtra);
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        const QByteArray path = folder + "/." + stem + kPartTag
            + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(kRandomDigits, '0')
            + kPartSuffix;
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
        if (fd < 0)
            continue;
        struct stat status {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &status) != 0) {
            const int why = errno;
            ::close(fd);
            ::unlink(path.constData());
            errno = why;
            fd = -1;
            break;
        }
        if (status.st_nlink == 0) {
            ::close(fd);
            fd = -1;
            continue;
        }
        *name = QFile::decodeName(path);
    }
    if (fd < 0)
        name->clear();
    return fd;
}

// Cleans each folder once per process, at its first export: a leftover is
// there from before, or from a copy that ended since.
void removeLeftoversOnce(const QString &folder)
{
    static std::mutex mutex;
    static QSet<QString> cleaned;
    {
        std::lock_guard lock(mutex);
        if (cleaned.contains(folder))
            return;
        cleaned.insert(folder);
    }
    const QStringList removed = SoundFileWriter::removeLeftovers(folder);
    if (!removed.isEmpty())
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("已删除以前导出时中断留下的临时文件（文件夹 %1）：%2")
                         .arg(folder, removed.join(QStringLiteral("、")))
                         .toLocal8Bit()
                         .constData());
}

// The tags as libsndfile writes them into a WAV (INFO: INAM, IPRD, IART,
// ITRK) and an Opus (Vorbis comments: TITLE, ALBUM, ARTIST, TRACKNUMBER).
// Neither has a string for the count of tracks, so it goes into the track
// number as "3/120", which players read as track 3 (RIFF INFO has no
// field for it; Vorbis comments would have TRACKTOTAL, which libsndfile does
// not write). INFO texts carry no encoding: ours are UTF-8.
bool setStrings(SNDFILE *file, const SoundTags &tags)
{
    const std::pair<int, QString> strings[] = {
        {SF_STR_TITLE, tags.title},
        {SF_STR_ALBUM, tags.album},
        {SF_STR_ARTIST, tags.artist},
        {SF_STR_TRACKNUMBER, tags.track()},
    };
    for (const auto &[kind, text] : strings)
        if (!text.isEmpty() && sf_set_string(file, kind, text.toUtf8().constData()) != 0)
            return false;
    return true;
}

} // namespace

SoundFileWriter::SoundFileWriter() = default;

SoundFileWriter::~SoundFileWriter() { discard(); }

SoundFileFormat SoundFileWriter::formatFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp3"))
        return SoundFileFormat::Mp3;
    if (suffix == QLatin1String("opus") || suffix == QLatin1String("ogg"))
        return SoundFileFormat::Opus;
    return SoundFileFormat::Wav;
}

bool SoundFileWriter::canWrite(SoundFileFormat format, QString *why)
{
    const int wanted = sndfileFormat(format);
    SF_INFO probe{};
    probe.samplerate = format == SoundFileFormat::Opus ? kOpusSampleRate : 22050;
    probe.channels = 1;
    probe.format = wanted;
    const bool can = listed(SFC_GET_FORMAT_MAJOR_COUNT, SFC_GET_FORMAT_MAJOR, wanted & SF_FORMAT_TYPEMASK)
        && listed(SFC_GET_FORMAT_SUBTYPE_COUNT, SFC_GET_FORMAT_SUBTYPE, wanted & SF_FORMAT_SUBMASK)
        && sf_format_check(&probe);
    if (!can && why)
        *why =
            QStringLiteral("这台电脑的 libsndfile 不支持 %1 文件，请改存为 WAV 文件（.wav）").arg(formatName(format));
    return can;
}

bool SoundFileWriter::fail(const QString &why)
{
    m_error = why;
    discard();
    return false;
}

bool SoundFileWriter::open(const QString &path, int sampleRate, const SoundTags &tags)
{
    discard();
    m_error.clear();
    m_heardSound = false;
    m_samplesSinceWriteBack = 0;
    m_format = formatFor(path);
    QString unsupported;
    if (!canWrite(m_format, &unsupported))
        return fail(unsupported);
    const QFileInfo target(path);
    m_target = target.absoluteFilePath();

    removeLeftoversOnce(target.absolutePath());
    const int fd = createBeside(target, &m_temporary);
    if (fd >= 0) {
        m_lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0); // the file's lock outlives libsndfile's descriptor
        if (m_lock < 0) {
            const int why = errno;
            ::close(fd);
            errno = why;
        }
    }
    if (m_lock < 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        return fail(QStringLiteral("无法在文件夹 %1 中新建文件：%2").arg(target.absolutePath(), why));
    }

    SF_INFO info{};
    info.samplerate = m_format == SoundFileFormat::Opus ? opusRateFor(sampleRate) : sampleRate;
    info.channels = 1;
    info.format = sndfileFormat(m_format);
    m_file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!m_file) {
        ::close(fd);
        return fail(QStringLiteral("无法写入文件：%1").arg(QString::fromUtf8(sf_strerror(nullptr))));
    }
    if (!setUpEncoder(info.samplerate))
        return false;
    // Tags go in before the first sample, while libsndfile still takes them.
    if (m_format == SoundFileFormat::Mp3)
        m_mp3Tags = tags;
    else if (!setStrings(m_file, tags))
        return fail(QStringLiteral("无法写入文件的标签：%1").arg(QString::fromUtf8(sf_strerror(m_file))));

    if (info.samplerate != sampleRate) {
        int error = 0;
        m_converter = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &error);
        if (!m_converter)
            return fail(QStringLiteral("无法转换采样率：%1").arg(QString::fromUtf8(src_strerror(error))));
        m_ratio = double(info.samplerate) / double(sampleRate);
    }
    return true;
}

bool SoundFileWriter::setUpEncoder(int sampleRate)
{
    switch (m_format) {
    case SoundFileFormat::Wav: sf_command(m_file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE); return true;
    case SoundFileFormat::Mp3: {
        // The mode first: libsndfile reads the level by it.
        int mode = SF_BITRATE_MODE_CONSTANT;
        sf_command(m_file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
        double level = mp3CompressionFor(kMp3BitRate, sampleRate);
        if (sf_command(m_file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) != SF_TRUE)
            return fail(QStringLiteral("无法设定 MP3 的码率：%1").arg(QString::fromUtf8(sf_strerror(m_file))));
        return true;
    }
    case SoundFileFormat::Opus: {
        double level = opusCompressionFor(kOpusBitRate);
        if (sf_command(m_file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level) != SF_TRUE)
            return fail(QStringLiteral("无法设定 Opus 的码率：%1").arg(QString::fromUtf8(sf_strerror(m_file))));
        return true;
    }
    }
    return true;
}

// The encoders of MP3 and Opus count samples as written even when the
// file took none of their bytes (a full disk); the error stays behind.
bool SoundFileWriter::written() const { return sf_error(m_file) == SF_ERR_NO_ERROR; }

// A long render writes gigabytes. Their way to the disk starts as they are
// written, not all at the end: commit() waits for the disk, and that wait
// would otherwise be the length of the whole file's write with every core
// idle.
void SoundFileWriter::startWriteBack(std::size_t samples)
{
    constexpr std::size_t kSamplesPerWriteBack = 4 * 1024 * 1024; // 8 MB of input
    m_samplesSinceWriteBack += samples;
    if (m_samplesSinceWriteBack < kSamplesPerWriteBack)
        return;
    m_samplesSinceWriteBack = 0;
    ::sync_file_range(m_lock, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool SoundFileWriter::write(const std::int16_t *samples, std::size_t count)
{
    if (!m_file)
        return false;
    for (std::size_t i = 0; i < count && !m_heardSound; ++i)
        m_heardSound = std::abs(int(samples[i])) > kSilenceLevel;
    if (m_converter)
        return writeConverted(samples, count, false);
    const auto n = static_cast<sf_count_t>(count);
    if (sf_write_short(m_file, samples, n) != n || !written())
        return fail(QStringLiteral("无法写入文件：%1").arg(QString::fromUtf8(sf_strerror(m_file))));
    startWriteBack(count);
    return true;
}

// Passes the samples through the rate converter into the file; `last`
// drains what the converter still holds (its filter runs a little behind).
bool SoundFileWriter::writeConverted(const std::int16_t *samples, std::size_t count, bool last)
{
    m_in.resize(count);
    if (count > 0)
        src_short_to_float_array(samples, m_in.data(), int(count));
    constexpr std::size_t kBlock = 4096;
    m_out.resize(kBlock);
    std::size_t used = 0;
    for (;;) {
        SRC_DATA data{};
        data.data_in = m_in.data() + used;
        data.input_frames = long(count - used);
        data.data_out = m_out.data();
        data.output_frames = long(kBlock);
        data.end_of_input = last ? 1 : 0;
        data.src_ratio = m_ratio;
        if (const int error = src_process(m_converter, &data); error != 0)
            return fail(QStringLiteral("无法转换采样率：%1").arg(QString::fromUtf8(src_strerror(error))));
        used += std::size_t(data.input_frames_used);
        const sf_count_t made = data.output_frames_gen;
        if (made > 0 && (sf_write_float(m_file, m_out.data(), made) != made || !written()))
            return fail(QStringLiteral("无法写入文件：%1").arg(QString::fromUtf8(sf_strerror(m_file))));
        // Done once all input is taken and the converter has nothing more
        // to give for it.
        if (used >= count && made == 0)
            return true;
    }
}

bool SoundFileWriter::commit()
{
    if (!m_file)
        return false;
    if (m_converter && !writeConverted(nullptr, 0, true))
        return false;
    sf_write_sync(m_file);
    const int closed = sf_close(m_file);
    m_file = nullptr;
    if (closed != 0)
        return fail(QStringLiteral("无法写完文件：%1").arg(QString::fromUtf8(sf_error_number(closed))));
    if (m_format == SoundFileFormat::Mp3 && !m_mp3Tags.isEmpty() && !tagMp3())
        return false;
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        return fail(QStringLiteral("无法保存为 %1：%2").arg(m_target, QString::fromLocal8Bit(std::strerror(errno))));
    m_temporary.clear();
    discard(); // lets the converter go
    return true;
}

// libsndfile would hand an MP3's strings to LAME, which writes them as
// ISO-8859-1 (an ID3v1 tag, or ID3v2 frames for texts longer than 30 bytes
// or a track with a count): Chinese came back as mojibake. So an MP3 gets no
// strings from libsndfile; once its frames are all written, and the Xing
// header LAME puts in the first one as the file closes, TagLib puts an
// ID3v2.3 tag of UTF-16 text frames in front of them, which players
// everywhere read.
bool SoundFileWriter::tagMp3()
{
    const QByteArray name = QFile::encodeName(m_temporary);
    const qint64 untagged = QFileInfo(m_temporary).size();
    qint64 tagSize = 0;
    bool saved = false;
    {
        TagLib::MPEG::File file(name.constData(), false);
        if (file.isValid() && !file.readOnly()) {
            TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
            const std::pair<const char *, QString> frames[] = {
                {"TIT2", m_mp3Tags.title},
                {"TALB", m_mp3Tags.album},
                {"TPE1", m_mp3Tags.artist},
                {"TRCK", m_mp3Tags.track()}, // "3/120": Tag::setTrack takes only the 3
            };
            for (const auto &[id, text] : frames) {
                if (text.isEmpty())
                    continue;
                auto *frame = new TagLib::ID3v2::TextIdentificationFrame(TagLib::ByteVector(id), TagLib::String::UTF16);
                frame->setText(TagLib::String(text.toStdString(), TagLib::String::UTF8));
                tag->addFrame(frame); // the tag owns it
            }
            saved = file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3,
                              TagLib::File::DoNotDuplicate);
            tagSize = tag->header()->completeTagSize();
        }
    } // the file closes here, and writes what it still held
    if (!saved)
        return fail(QStringLiteral("无法写入文件的标签：TagLib 打不开或存不下这个 MP3 文件"));
    // TagLib moves the frames back by the tag's size without checking its
    // writes: on a full disk the file comes out short.
    if (QFileInfo(m_temporary).size() != untagged + tagSize)
        return fail(QStringLiteral("无法写入文件的标签：文件没能写完整，磁盘可能已满"));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        return fail(QStringLiteral("无法写入文件的标签：%1").arg(why));
    return true;
}

void SoundFileWriter::discard()
{
    m_mp3Tags = {};
    if (m_file) {
        sf_close(m_file);
        m_file = nullptr;
    }
    if (m_converter) {
        src_delete(m_converter);
        m_converter = nullptr;
    }
    m_ratio = 1;
    if (!m_temporary.isEmpty()) {
        QFile::remove(m_temporary);
        m_temporary.clear();
    }
    if (m_lock >= 0) {
        ::close(m_lock);
        m_lock = -1;
    }
}

QStringList SoundFileWriter::removeLeftovers(const QString &folder)
{
    QStringList removed;
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return removed;
    const QStringList names = QDir(folder).entryList({QStringLiteral(".*.part")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : names) {
        const QByteArray name = QFile::encodeName(entry);
        if (!isOurPartName(name))
            continue;
        // Only a regular file of ours, never what a link points at, and only
        // when no writer holds it.
        struct stat seen {};
        if (::fstatat(dir, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)
            || seen.st_uid != ::getuid())
            continue;
        const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dir, name.constData(), 0) == 0)
            removed << entry;
        ::close(fd); // a writer that opened this name meanwhile sees it unlinked, and takes another
    }
    ::close(dir);
    return removed;
}

} // namespace speech
