/*
 * Puts the program on the bus as an MPRIS player. The constructor makes both adaptors, exports
 * them at the fixed object path and claims a bus name. Each setter stores its value before
 * announcing it, because announce() reads the value back through the player adaptor's property.
 * When no name was won, m_busName stays empty, which makes announce() and the destructor do
 * nothing while the setters still keep their values.
 */
#include "shell/mpris/mpris_media_controls.h"

#include "shell/mpris/mpris_adaptors.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QVariantMap>

namespace shell {
namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.nuoou_reader");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

void sayNoMediaControls(const QString &why)
{
    qWarning("%s", qPrintable(QStringLiteral("桌面的媒体控制不可用：") + why));
}

} // namespace

MprisMediaControls::MprisMediaControls(const QDBusConnection &bus)
    : m_bus(bus)
{
    // Exported with the object below, so made first.
    new MprisRootAdaptor(this);
    m_player = new MprisPlayerAdaptor(this);
    // Without a bus the adaptors exist but nothing is exported, and m_busName stays empty.
    if (!m_bus.isConnected()) {
        sayNoMediaControls(QStringLiteral("没有会话总线"));
        return;
    }
    if (!m_bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        sayNoMediaControls(QStringLiteral("%1 已有别的对象").arg(kObjectPath));
        return;
    }
    // MPRIS's way for a second copy of a player: its own name, told apart
    // by the process.
    const QString instanceName = kBusName + QStringLiteral(".instance")
        + QString::number(QCoreApplication::applicationPid());
    // The plain name is tried first, then the one with the process id: pid 4242 gives
    // "org.mpris.MediaPlayer2.nuoou_reader.instance4242".
    for (const QString &name : {kBusName, instanceName}) {
        if (m_bus.registerService(name)) {
            m_busName = name;
            return;
        }
    }
    // Both names were refused, so the bus's last error is reported and the object path is given up
    // again.
    sayNoMediaControls(m_bus.lastError().message());
    m_bus.unregisterObject(kObjectPath);
}

MprisMediaControls::~MprisMediaControls()
{
    if (m_busName.isEmpty())
        return;
    m_bus.unregisterService(m_busName);
    m_bus.unregisterObject(kObjectPath);
}

void MprisMediaControls::setReadingState(ReadingState state)
{
    if (state == m_state)
        return;
    m_state = state;
    announce("PlaybackStatus");
}

void MprisMediaControls::setTrack(const Track &track)
{
    if (track == m_track)
        return;
    m_track = track;
    // The id grows only when the track really differs, so setting an equal track keeps the
    // widget's id.
    ++m_trackNumber;
    announce("Metadata");
}

void MprisMediaControls::setCanGoNext(bool can)
{
    if (can == m_canGoNext)
        return;
    m_canGoNext = can;
    announce("CanGoNext");
}

void MprisMediaControls::setCanGoPrevious(bool can)
{
    if (can == m_canGoPrevious)
        return;
    m_canGoPrevious = can;
    announce("CanGoPrevious");
}

// Widgets and `playerctl --follow` learn of changes only from this signal;
// they do not ask again.
void MprisMediaControls::announce(const char *property)
{
    if (m_busName.isEmpty())
        return;
    QDBusMessage changed = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface name, a map from the changed property to its value
    // as the adaptor reads it, and an empty list of invalidated properties. The name passed in
    // must be one of the adaptor's Q_PROPERTY names, or the value read is an invalid QVariant.
    changed << kPlayerInterface << QVariantMap{{QString::fromLatin1(property), m_player->property(property)}}
            << QStringList();
    m_bus.send(changed);
}

} // namespace shell
