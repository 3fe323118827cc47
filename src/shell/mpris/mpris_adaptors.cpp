/*
 * Answers the MPRIS properties from the values kept in the controls object, and turns each MPRIS
 * method call into one of its signals; neither adaptor keeps state of its own. Both reach the
 * object's private fields as its friends.
 */
#include "shell/mpris/mpris_adaptors.h"

#include "shell/mpris/mpris_media_controls.h"

namespace shell {
namespace {

// Ids of our own: paths under /org/mpris are MPRIS's.
const QString kTrackPathPrefix = QStringLiteral("/nuoou_reader/track/");

// Typed text has neither book nor chapter, and a widget showing no title
// at all looks as though nothing were read.
const QString kUntitledText = QStringLiteral("朗读的文字");

// The chapter is shown before the book, and the fixed text only when both are empty: book "A" with
// no chapter shows "A".
QString shownTitle(const MediaControls::Track &track)
{
    if (!track.chapter.isEmpty())
        return track.chapter;
    if (!track.book.isEmpty())
        return track.book;
    return kUntitledText;
}

} // namespace

// Passing the controls as parent makes the adaptor its child, so it goes with that object and is
// exported when the object is registered with ExportAdaptors.
MprisRootAdaptor::MprisRootAdaptor(MprisMediaControls *controls)
    : QDBusAbstractAdaptor(controls)
    , m_controls(*controls)
{}

QString MprisRootAdaptor::identity() const { return QStringLiteral("糯鸥语音朗读助手"); }

QString MprisRootAdaptor::desktopEntry() const { return QStringLiteral("nuoou-reader"); }

void MprisRootAdaptor::Raise() { emit m_controls.raiseRequested(); }

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisMediaControls *controls)
    : QDBusAbstractAdaptor(controls)
    , m_controls(*controls)
{}

// Stopped breaks out to the final return, which also answers any value the switch does not name.
QString MprisPlayerAdaptor::playbackStatus() const
{
    switch (m_controls.m_state) {
    case MediaControls::ReadingState::Reading: return QStringLiteral("Playing");
    case MediaControls::ReadingState::Paused: return QStringLiteral("Paused");
    case MediaControls::ReadingState::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    const MediaControls::Track &track = m_controls.m_track;
    // The track id changes whenever m_trackNumber does: number 3 gives "/nuoou_reader/track/3".
    // The album entry is present only when there is a book.
    QVariantMap shown{
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(QDBusObjectPath(kTrackPathPrefix + QString::number(m_controls.m_trackNumber)))},
        {QStringLiteral("xesam:title"), shownTitle(track)},
    };
    if (!track.book.isEmpty())
        shown.insert(QStringLiteral("xesam:album"), track.book);
    return shown;
}

bool MprisPlayerAdaptor::canGoNext() const { return m_controls.m_canGoNext; }

bool MprisPlayerAdaptor::canGoPrevious() const { return m_controls.m_canGoPrevious; }

void MprisPlayerAdaptor::Play() { emit m_controls.playRequested(); }

void MprisPlayerAdaptor::Pause() { emit m_controls.pauseRequested(); }

void MprisPlayerAdaptor::PlayPause() { emit m_controls.playPauseRequested(); }

void MprisPlayerAdaptor::Stop() { emit m_controls.stopRequested(); }

// MPRIS: with CanGoNext (CanGoPrevious) false, the call has no effect.
void MprisPlayerAdaptor::Next()
{
    // The same flag the CanGoNext property reports, so a call the desktop should not make is
    // dropped here.
    if (m_controls.m_canGoNext)
        emit m_controls.nextRequested();
}

void MprisPlayerAdaptor::Previous()
{
    if (m_controls.m_canGoPrevious)
        emit m_controls.previousRequested();
}

} // namespace shell
