#pragma once

#include "shell/media_controls.h"

#include <QDBusConnection>
#include <QString>

namespace shell {

class MprisRootAdaptor;
class MprisPlayerAdaptor;

// The desktop's media controls through MPRIS on the session bus: the
// program is a media player named "nuoou_reader" whose track is the piece
// being read. Without a bus (or with the names taken) the program runs on
// without media controls, which it says once on standard error.
class MprisMediaControls final : public MediaControls {
    Q_OBJECT
public:
    // Tests hand in a bus of their own.
    explicit MprisMediaControls(const QDBusConnection &bus = QDBusConnection::sessionBus());
    ~MprisMediaControls() override;

    // The name the desktop finds the program by: the player's own, or one
    // with this process's id when another copy holds that; empty when the
    // program is not on a bus.
    QString busName() const { return m_busName; }

    void setReadingState(ReadingState state) override;
    void setTrack(const Track &track) override;
    void setCanGoNext(bool can) override;
    void setCanGoPrevious(bool can) override;

private:
    friend class MprisRootAdaptor;
    friend class MprisPlayerAdaptor;

    // Tells the desktop a property of the player interface changed.
    void announce(const char *property);

    QDBusConnection m_bus;
    QString m_busName;
    MprisPlayerAdaptor *m_player = nullptr; // a child
    ReadingState m_state = ReadingState::Stopped;
    Track m_track;
    // A new track needs a new id: a widget that sees the same id keeps
    // what it knew of the track.
    quint64 m_trackNumber = 1;
    bool m_canGoNext = false;
    bool m_canGoPrevious = false;
};

} // namespace shell
