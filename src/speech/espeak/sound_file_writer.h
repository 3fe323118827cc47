#pragma once

#include "speech/sound_tags.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

struct sf_private_tag;
struct SRC_STATE_tag;

namespace speech {

// The kinds of sound file a render writes, chosen by the file name.
enum class SoundFileFormat {
    Wav,  // 16-bit PCM, RF64 past 4 GiB
    Mp3,  // MPEG-1/2 layer III, constant bit rate
    Opus, // Opus in an Ogg container
};

// Writes mono 16-bit speech as a sound file through libsndfile, in the
// format the file name's extension asks for (see formatFor). The samples go
// to a hidden temporary file beside the target, which only commit() renames
// into place, so the target never holds half a file. A process killed while
// writing leaves that file behind: the first file written into a folder
// removes such leftovers there (see removeLeftovers), and says so on
// standard error.
//
// WAV is RF64 that falls back to plain RIFF WAV while the file stays under
// RIFF's 4 GiB. Opus takes only a few sample rates, so other rates are
// converted (libsamplerate) to kOpusSampleRate on the way in. An MP3's tag is
// TagLib's, put in before the rename.
class SoundFileWriter {
public:
    SoundFileWriter();
    ~SoundFileWriter(); // discards an uncommitted file
    SoundFileWriter(const SoundFileWriter &) = delete;
    SoundFileWriter &operator=(const SoundFileWriter &) = delete;

    // ".mp3" is MP3, ".opus" and ".ogg" are Opus, whatever the case of the
    // letters; any other name, or none, is WAV.
    static SoundFileFormat formatFor(const QString &path);
    // Whether this computer's libsndfile writes `format`: built without an
    // encoder, it leaves the format out of its lists. When it does not,
    // `why` (if given) says so for a person.
    static bool canWrite(SoundFileFormat format, QString *why = nullptr);

    // Starts the file with `tags` in it, those that are not empty: in the
    // INFO list of a WAV, the ID3 tag of an MP3, the comments of an Opus.
    bool open(const QString &path, int sampleRate, const SoundTags &tags = {});
    bool write(const std::int16_t *samples, std::size_t count);
    bool commit();
    void discard();

    SoundFileFormat format() const { return m_format; }
    // Whether any sample written since open() stands out of silence.
    bool heardSound() const { return m_heardSound; }
    // Samples this far from zero, or less, are silence: about −60 dBFS.
    static constexpr int kSilenceLevel = 32;

    // Bit rates for speech, in kbit/s: mono voice needs far less than music.
    static constexpr int kMp3BitRate = 48;
    static constexpr int kOpusBitRate = 24;
    // The rate Opus is written at when the speech comes at another: enough
    // for everything up to 12 kHz, which holds all the synthesiser makes.
    static constexpr int kOpusSampleRate = 24000;

    QString errorString() const { return m_error; }

    // Removes the temporary files of writers that ended before committing or
    // discarding (killed) from `folder`: only regular files named as ours,
    // never one a live writer holds. The names it removed.
    static QStringList removeLeftovers(const QString &folder);

private:
    bool fail(const QString &why);
    bool setUpEncoder(int sampleRate);
    bool writeConverted(const std::int16_t *samples, std::size_t count, bool last);
    bool tagMp3();
    bool written() const;
    void startWriteBack(std::size_t samples);

    sf_private_tag *m_file = nullptr;
    SRC_STATE_tag *m_converter = nullptr; // only while rates are converted
    double m_ratio = 1;
    std::vector<float> m_in;
    std::vector<float> m_out;
    SoundFileFormat m_format = SoundFileFormat::Wav;
    QString m_target;
    QString m_temporary;
    int m_lock = -1;     // holds the temporary file's flock until it is renamed or removed
    SoundTags m_mp3Tags; // an MP3's tags, which commit() puts in front of its frames
    QString m_error;
    bool m_heardSound = false;
    std::size_t m_samplesSinceWriteBack = 0;
};

} // namespace speech
