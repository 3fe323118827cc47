// Speech rendered to WAV, MP3 and Opus files: the name's extension picks the
// format, each file decodes to as long as the WAV of the same text, its
// title, album, artist and track land in the tags, and a cancelled or failed
// render leaves nothing behind, whatever the format.
#include "speech/espeak/espeak_engine.h"
#include "speech/espeak/sound_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

using speech::SoundFileFormat;
using speech::SoundFileWriter;
using speech::SoundTags;

Q_DECLARE_METATYPE(SoundFileFormat)
Q_DECLARE_METATYPE(SoundTags)

namespace {

const QString kChinese = QStringLiteral("今天天气很好，我们一起去公园散步吧。");
constexpr int kSpeechRate = 22050; // what espeak-ng hands out

// A file as libsndfile decodes it, every sample read.
struct Decoded {
    int major = 0; // SF_FORMAT_WAVEX, SF_FORMAT_MPEG, SF_FORMAT_OGG…
    int subtype = 0;
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    QString title; // each empty when there is none
    QString album;
    QString artist;
    QString track;
    double seconds() const { return double(samples.size()) / rate; }
};

std::optional<Decoded> decode(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    Decoded d;
    d.major = info.format & SF_FORMAT_TYPEMASK;
    d.subtype = info.format & SF_FORMAT_SUBMASK;
    d.rate = info.samplerate;
    d.channels = info.channels;
    const auto string = [file](int kind) { return QString::fromUtf8(sf_get_string(file, kind)); };
    d.title = string(SF_STR_TITLE);
    d.album = string(SF_STR_ALBUM);
    d.artist = string(SF_STR_ARTIST);
    d.track = string(SF_STR_TRACKNUMBER);
    std::vector<float> block(4096 * std::max(1, info.channels));
    sf_count_t got = 0;
    while ((got = sf_readf_float(file, block.data(), 4096)) > 0)
        d.samples.insert(d.samples.end(), block.begin(), block.begin() + got * info.channels);
    const int error = sf_error(file);
    sf_close(file);
    if (error != SF_ERR_NO_ERROR)
        return std::nullopt;
    return d;
}

double peak(const std::vector<float> &samples)
{
    double top = 0;
    for (float s : samples)
        top = std::max(top, double(std::abs(s)));
    return top;
}

QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The three formats, by the extension of a file name, and how libsndfile
// reads them back.
struct FormatCase {
    const char *extension;
    int major;
    int subtype;
    int rate;
};
// WAV is written as RF64 that falls back to RIFF; libsndfile reads what that
// leaves as WAVE_FORMAT_EXTENSIBLE.
constexpr int kWav = SF_FORMAT_WAVEX;
constexpr FormatCase kFormats[] = {
    {"wav", kWav, SF_FORMAT_PCM_16, kSpeechRate},
    {"mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, kSpeechRate},
    {"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, SoundFileWriter::kOpusSampleRate},
};

void addFormatColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("subtype");
    QTest::addColumn<int>("rate");
}

QTestData &addFormatRow(const FormatCase &format, const QString &base, const QString &what = {})
{
    const QString extension = QLatin1String(format.extension);
    return QTest::newRow(qPrintable(what.isEmpty() ? extension : extension + QStringLiteral(", ") + what))
        << base + QLatin1Char('.') + extension << format.major << format.subtype << format.rate;
}

void addFormatRows()
{
    addFormatColumns();
    for (const FormatCase &format : kFormats)
        addFormatRow(format, QStringLiteral("speech"));
}

// Tags as a chapter export gives them: Chinese, and a title too long for
// ID3v1's 30 bytes.
const SoundTags kChapterTags{QStringLiteral("第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀"), QStringLiteral("红楼梦"),
                             QStringLiteral("普通话（女声）"), 3, 120};

// What a player reads back of the tags.
void compareTags(const Decoded &file, const SoundTags &tags)
{
    QCOMPARE(file.title, tags.title);
    QCOMPARE(file.album, tags.album);
    QCOMPARE(file.artist, tags.artist);
    QCOMPARE(file.track, tags.track());
}

// What players look at first in an MP3's ID3v2 tag: its version, and the
// text encoding of each frame (0 ISO-8859-1, 1 UTF-16, 3 UTF-8). Nothing
// when the file does not start with a tag.
struct Id3Head {
    int version = 0;
    QList<int> encodings;
};

std::optional<Id3Head> id3HeadOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray header = file.read(10);
    if (header.size() < 10 || !header.startsWith("ID3"))
        return std::nullopt;
    int size = 0; // seven bits a byte
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (header[i] & 0x7F);
    const QByteArray frames = file.read(size);
    Id3Head head{header[3], {}};
    // Frames of a four-letter name, a size and two bytes of flags; the
    // padding after them is zeros.
    for (qsizetype at = 0; at + 10 < frames.size() && frames[at] != '\0';) {
        const auto length = qsizetype(qFromBigEndian<quint32>(frames.constData() + at + 4));
        head.encodings.push_back(frames[at + 10]);
        at += 10 + length;
    }
    return head;
}

constexpr double kTone = 440;

// A sine of kTone Hz at the synthesiser's rate.
std::vector<std::int16_t> toneOf(double seconds)
{
    std::vector<std::int16_t> tone(std::size_t(kSpeechRate * seconds));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::int16_t(std::lround(12000 * std::sin(2 * std::numbers::pi * kTone * double(i) / kSpeechRate)));
    return tone;
}

// MP3 pads its first and last frames (about 0.1 s at 22 050 Hz); Opus is cut
// to its exact length by its granule positions.
constexpr double kPaddingSeconds = 0.15;

} // namespace

class EngineFileFormatsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_engine = speech::EspeakBackend().makeEngine();
        QVERIFY2(m_engine->prepare(), qPrintable(m_engine->errorString()));
        QVERIFY(m_reference.isValid());
        const QString wav = m_reference.filePath(QStringLiteral("reference.wav"));
        const auto job = m_engine->startExport(kChinese, wav);
        QVERIFY2(job->wait(), qPrintable(job->errorString()));
        const auto decoded = decode(wav);
        QVERIFY(decoded);
        m_referenceSeconds = decoded->seconds();
        QVERIFY2(m_referenceSeconds > 1, qPrintable(QString::number(m_referenceSeconds)));
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() { m_dir.reset(); }

    // This computer's libsndfile (Debian 12's 1.2.0) writes all three.
    void everyFormatIsWritable_data()
    {
        QTest::addColumn<SoundFileFormat>("format");
        QTest::newRow("wav") << SoundFileFormat::Wav;
        QTest::newRow("mp3") << SoundFileFormat::Mp3;
        QTest::newRow("opus") << SoundFileFormat::Opus;
    }
    void everyFormatIsWritable()
    {
        QFETCH(SoundFileFormat, format);
        QString why;
        QVERIFY2(SoundFileWriter::canWrite(format, &why), qPrintable(why));
        QVERIFY(why.isEmpty());
    }

    void renderDecodesAsLongAsWav_data() { addFormatRows(); }
    void renderDecodesAsLongAsWav()
    {
        QFETCH(QString, name);
        QFETCH(int, major);
        QFETCH(int, subtype);
        QFETCH(int, rate);
        const QString path = m_dir->filePath(name);
        const auto job = m_engine->startExport(kChinese, path, kChapterTags);
        QVERIFY2(job->wait(), qPrintable(job->errorString()));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{name});
        const auto file = decode(path);
        QVERIFY2(file, qPrintable(path + QStringLiteral(" does not decode")));
        compareTags(*file, kChapterTags);
        QCOMPARE(file->major, major);
        QCOMPARE(file->subtype, subtype);
        QCOMPARE(file->rate, rate);
        QCOMPARE(file->channels, 1);
        QVERIFY2(std::abs(file->seconds() - m_referenceSeconds) < kPaddingSeconds,
                 qPrintable(QStringLiteral("%1 s against %2 s as WAV").arg(file->seconds()).arg(m_referenceSeconds)));
        QVERIFY2(peak(file->samples) > 0.05, qPrintable(QString::number(peak(file->samples))));
        // Bit rates meant for a voice: MP3 at its constant 48 kbit/s, Opus
        // about 24 kbit/s (it varies with the sound); WAV is plain 16-bit.
        const double kbps = QFileInfo(path).size() * 8 / 1000.0 / file->seconds();
        if (major == SF_FORMAT_MPEG)
            QVERIFY2(kbps > 40 && kbps < 56, qPrintable(QString::number(kbps)));
        if (major == SF_FORMAT_OGG)
            QVERIFY2(kbps > 12 && kbps < 40, qPrintable(QString::number(kbps)));
    }

    // Only ".mp3", ".opus" and ".ogg" ask for something other than WAV.
    void extensionPicksFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("major");
        QTest::newRow("capital MP3") << QStringLiteral("LOUD.MP3") << int(SF_FORMAT_MPEG);
        QTest::newRow("ogg") << QStringLiteral("speech.ogg") << int(SF_FORMAT_OGG);
        QTest::newRow("Opus in capitals") << QStringLiteral("speech.Opus") << int(SF_FORMAT_OGG);
        QTest::newRow("unknown extension") << QStringLiteral("speech.txt") << kWav;
        QTest::newRow("no extension") << QStringLiteral("speech") << kWav;
        QTest::newRow("mp3 inside the name") << QStringLiteral("speech.mp3.wave") << kWav;
    }
    void extensionPicksFormat()
    {
        QFETCH(QString, name);
        QFETCH(int, major);
        const QString path = m_dir->filePath(name);
        const auto job = m_engine->startExport(QStringLiteral("你好。"), path);
        QVERIFY2(job->wait(), qPrintable(job->errorString()));
        const auto file = decode(path);
        QVERIFY(file);
        QCOMPARE(file->major, major);
    }

    // A tone through the writer keeps its length and its pitch: Opus gets it
    // converted to 24 kHz, the others as it comes. The tags, Chinese or
    // not, each alone or all of them, read back as they were given.
    void toneKeepsLengthPitchAndTags_data()
    {
        addFormatColumns();
        QTest::addColumn<SoundTags>("tags");
        for (const FormatCase &format : kFormats) {
            addFormatRow(format, QStringLiteral("tone"), QStringLiteral("no title")) << SoundTags{};
            addFormatRow(format, QStringLiteral("tone"), QStringLiteral("Chinese title"))
                << SoundTags{.title = QStringLiteral("第一章 春天的故事")};
            addFormatRow(format, QStringLiteral("tone"), QStringLiteral("album alone"))
                << SoundTags{.album = QStringLiteral("Dream of the Red Chamber")};
            addFormatRow(format, QStringLiteral("tone"), QStringLiteral("track without a count"))
                << SoundTags{.trackNumber = 7};
            addFormatRow(format, QStringLiteral("tone"), QStringLiteral("all tags")) << kChapterTags;
            addFormatRow(format, QStringLiteral("tone"), QStringLiteral("beyond the BMP")) << SoundTags{
                QString::fromUcs4(U"𠀀𠀁 第一章", 6), QStringLiteral("𪚥"), QStringLiteral("Ünïcødé"), 120, 120};
        }
    }
    void toneKeepsLengthPitchAndTags()
    {
        QFETCH(QString, name);
        QFETCH(int, major);
        QFETCH(int, subtype);
        QFETCH(int, rate);
        QFETCH(SoundTags, tags);
        const std::vector<std::int16_t> tone = toneOf(2.0);
        const QString path = m_dir->filePath(name);
        SoundFileWriter writer;
        QVERIFY2(writer.open(path, kSpeechRate, tags), qPrintable(writer.errorString()));
        // In uneven pieces, as the synthesiser hands them out.
        for (std::size_t at = 0; at < tone.size();) {
            const std::size_t n = std::min<std::size_t>(tone.size() - at, 1 + at % 3001);
            QVERIFY2(writer.write(tone.data() + at, n), qPrintable(writer.errorString()));
            at += n;
        }
        QVERIFY(writer.heardSound());
        QVERIFY2(writer.commit(), qPrintable(writer.errorString()));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{name});

        const auto file = decode(path);
        QVERIFY(file);
        QCOMPARE(file->subtype, subtype);
        QCOMPARE(file->rate, rate);
        compareTags(*file, tags);
        // An MP3's tag is ID3v2.3 with its texts in UTF-16, which players
        // everywhere read, one frame for each text; no tag when there is
        // nothing to say.
        if (major == SF_FORMAT_MPEG) {
            const auto id3 = id3HeadOf(path);
            const qsizetype texts = std::ranges::count_if(
                QStringList{tags.title, tags.album, tags.artist, tags.track()},
                [](const QString &text) { return !text.isEmpty(); });
            QCOMPARE(id3.has_value(), texts > 0);
            if (id3) {
                QCOMPARE(id3->version, 3);
                QCOMPARE(id3->encodings, QList<int>(texts, 1));
            }
        }
        QVERIFY2(std::abs(file->seconds() - 2.0) < kPaddingSeconds, qPrintable(QString::number(file->seconds())));
        // Upward zero crossings over the middle second, away from the
        // encoders' ramps at either end.
        int crossings = 0;
        for (int i = rate / 2; i < rate * 3 / 2; ++i)
            crossings += file->samples[i - 1] < 0 && file->samples[i] >= 0;
        QVERIFY2(std::abs(crossings - kTone) <= 3, qPrintable(QString::number(crossings)));
        QVERIFY2(peak(file->samples) > 0.3, qPrintable(QString::number(peak(file->samples))));
    }

    void cancelledRenderLeavesNothing_data() { addFormatRows(); }
    void cancelledRenderLeavesNothing()
    {
        QFETCH(QString, name);
        QString book;
        for (int i = 0; i < 400; ++i)
            book += kChinese;
        std::vector<double> shares;
        const auto job = m_engine->startExport(book, m_dir->filePath(name));
        const bool ok = job->wait([&](double share) {
            shares.push_back(share);
            return share <= 0; // cancel once anything was rendered
        });
        QVERIFY(!ok);
        QVERIFY(!shares.empty());
        QCOMPARE(entriesOf(m_dir->path()), QStringList());
    }

    void missingFolderFails_data() { addFormatRows(); }
    void missingFolderFails()
    {
        QFETCH(QString, name);
        const auto job = m_engine->startExport(kChinese, m_dir->filePath(QStringLiteral("missing/") + name));
        QVERIFY(!job->wait());
        const QString folder = QFileInfo(m_dir->path()).absoluteFilePath() + QStringLiteral("/missing");
        QVERIFY2(job->errorString().startsWith(QStringLiteral("无法在文件夹 %1 中新建文件：").arg(folder)),
                 qPrintable(job->errorString()));
        QCOMPARE(entriesOf(m_dir->path()), QStringList());
    }

    // An MP3's tag goes in front of its frames once they are all written,
    // and moves them back by its size: a disk with room for the frames but
    // not for the tag fails the file, says why, and leaves no piece of it.
    void mp3FullBeforeItsTagLeavesNothing()
    {
        const QString full = m_dir->filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(full));
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=64k"), QStringLiteral("tmpfs"), full})
            != 0)
            QSKIP("a small full disk needs a tmpfs mounted, which only root can");
        const auto unmount = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), full});
        });
        // Some 48 KB of MP3 at 48 kbit/s fit into the 64 KB; a title of
        // 12 000 characters, 24 KB in UTF-16, does not fit beside them.
        const std::vector<std::int16_t> tone = toneOf(8.0);
        SoundTags tags = kChapterTags;
        tags.title = kChapterTags.title.repeated(12000 / kChapterTags.title.size());
        SoundFileWriter writer;
        QVERIFY2(writer.open(full + QStringLiteral("/tone.mp3"), kSpeechRate, tags), qPrintable(writer.errorString()));
        QVERIFY2(writer.write(tone.data(), tone.size()), qPrintable(writer.errorString()));
        QVERIFY(!writer.commit());
        QVERIFY2(writer.errorString().startsWith(QStringLiteral("无法写入文件的标签：")),
                 qPrintable(writer.errorString()));
        QCOMPARE(entriesOf(full), QStringList());
    }

private:
    std::unique_ptr<speech::SpeechEngine> m_engine;
    QTemporaryDir m_reference;
    double m_referenceSeconds = 0;
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(EngineFileFormatsTest)
#include "tst_engine_file_formats.moc"
