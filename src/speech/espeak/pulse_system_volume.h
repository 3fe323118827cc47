#pragma once

#include "speech/espeak/speech_stream_share.h"
#include "speech/system_volume.h"

#include <memory>

namespace speech {

class PulseConnection;

// The volume of the speech stream in the PulseAudio server's mixer, linear
// in PulseAudio's volume scale. It shares `share` with the engine's output,
// so it finds the stream while speech sounds and hands the level to the
// next stream otherwise. open() never keeps the window waiting on a server
// that does not answer: it gives up within 100 ms, while the attempt goes on
// for the next open().
class PulseSystemVolume final : public SystemVolume {
    Q_OBJECT
public:
    explicit PulseSystemVolume(std::shared_ptr<SpeechStreamShare> share, QObject *parent = nullptr);
    ~PulseSystemVolume() override;

    bool open() override;
    bool isOpen() const override;
    void setLevels(int left, int right) override;

private:
    struct Listener;

    // Outlives the connection, whose callbacks reach it.
    std::shared_ptr<SpeechStreamShare> m_share;
    std::unique_ptr<PulseConnection> m_connection;
    // The last open() reached the mixer.
    bool m_opened = false;
};

} // namespace speech
