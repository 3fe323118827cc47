#pragma once

#include <QObject>

#include <memory>

namespace speech {

class PulseConnection;

// The volume of the program's own speech stream in the sound server, as a
// mixer application shows it. Levels run 0 … 65000 per side, 65000 being
// 100 %, linear in PulseAudio's volume scale. A level set while no speech
// sounds is kept for the stream that starts next.
class SystemVolume : public QObject {
    Q_OBJECT
public:
    static constexpr int kFullLevel = 65000;

    explicit SystemVolume(QObject *parent = nullptr);
    ~SystemVolume() override;

    // Reaches the sound server; false when it cannot be reached. The
    // program's speech has one stream, whatever `deviceKind` asks for.
    bool open(int deviceKind = 4);
    bool isOpen() const;

    // A level below 0 leaves that side as it is; above 65000 counts as
    // 65000.
    void setLevels(int left, int right);
    // Nothing to follow up: changes reach the server on their own.
    void followUp(int) {}

signals:
    // Someone outside the program (a mixer) changed the speech stream's
    // volume; never raised for the program's own changes.
    void volumeChanged(int left, int right);

private:
    std::unique_ptr<PulseConnection> m_connection;
};

} // namespace speech
