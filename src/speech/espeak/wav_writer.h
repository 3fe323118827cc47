#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

struct sf_private_tag;

namespace speech {

// Writes mono 16-bit speech as a WAV file through libsndfile: RF64 that
// falls back to plain RIFF WAV while the file stays under RIFF's 4 GiB. The
// samples go to a hidden temporary file beside the target, which only
// commit() renames into place, so the target never holds half a file.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter(); // discards an uncommitted file
    WavWriter(const WavWriter &) = delete;
    WavWriter &operator=(const WavWriter &) = delete;

    bool open(const QString &path, int sampleRate);
    bool write(const std::int16_t *samples, std::size_t count);
    bool commit();
    void discard();

    // Whether any sample written since open() stands out of silence.
    bool heardSound() const { return m_heardSound; }
    // Samples this far from zero, or less, are silence: about −60 dBFS.
    static constexpr int kSilenceLevel = 32;

    QString errorString() const { return m_error; }

private:
    bool fail(const QString &why);

    sf_private_tag *m_file = nullptr;
    QString m_target;
    QString m_temporary;
    QString m_error;
    bool m_heardSound = false;
};

} // namespace speech
