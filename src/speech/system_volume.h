#pragma once

#include <QObject>

namespace speech {

// The volume of the program's own speech in the system's mixer, as a mixer
// application shows it. Levels run 0 … 65000 per side, 65000 being 100 %.
// A level set while no speech sounds is kept for the speech that starts next.
class SystemVolume : public QObject {
    Q_OBJECT
public:
    static constexpr int kFullLevel = 65000;

    using QObject::QObject;

    // Reaches the mixer; false when it cannot be reached.
    virtual bool open() = 0;
    virtual bool isOpen() const = 0;

    // A level below 0 leaves that side as it is; above 65000 counts as
    // 65000.
    virtual void setLevels(int left, int right) = 0;

signals:
    // Someone outside the program (a mixer) changed the speech's volume;
    // never raised for the program's own changes.
    void volumeChanged(int left, int right);
};

} // namespace speech
