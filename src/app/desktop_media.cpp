#include "app/desktop_media.h"
#include "text/reading_moves.h"

namespace app {

using State = speech::SpeechEngine::State;
using ReadingState = shell::MediaControls::ReadingState;

DesktopMedia::DesktopMedia(shell::MediaControls *controls, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_controls(controls)
    , m_hooks(std::move(hooks))
{
    if (!m_controls)
        return;
    // Each request is answered after the desktop's call returned: what it
    // starts may show a message box, whose loop would hold the call (and
    // the headset's next press) until a person closed it.
    const auto later = [this](auto signal, std::function<void()> action) {
        connect(m_controls, signal, this, std::move(action), Qt::QueuedConnection);
    };
    later(&shell::MediaControls::playRequested, [this] { m_hooks.play(); });
    later(&shell::MediaControls::pauseRequested, [this] { m_hooks.pause(); });
    later(&shell::MediaControls::playPauseRequested, [this] {
        if (m_reading && m_lastState == State::Speaking)
            m_hooks.pause();
        else
            m_hooks.play();
    });
    later(&shell::MediaControls::stopRequested, [this] { m_hooks.stop(); });
    later(&shell::MediaControls::nextRequested, [this] { m_hooks.nextChapter(); });
    later(&shell::MediaControls::previousRequested, [this] { m_hooks.previousChapter(); });
    later(&shell::MediaControls::raiseRequested, [this] { m_hooks.raise(); });
    m_controls->setReadingState(ReadingState::Stopped);
    m_controls->setTrack({});
}

void DesktopMedia::stateChanged(State state)
{
    if (!m_controls)
        return;
    const bool reading = state == State::Speaking || state == State::Paused;
    m_lastState = state;
    const bool started = reading && !m_reading;
    m_reading = reading;
    if (started) {
        // The box is read-only while a reading is under way: its chapters
        // stay as found here until it ends.
        m_chapters = m_hooks.chapters();
        m_book = m_hooks.bookTitle();
        m_chapterShown.reset();
        m_controls->setTrack({m_book, {}});
    }
    m_controls->setReadingState(!reading                     ? ReadingState::Stopped
                                    : state == State::Paused ? ReadingState::Paused
                                                             : ReadingState::Reading);
    m_controls->setCanGoPrevious(reading);
    if (!reading) {
        m_controls->setCanGoNext(false);
        m_chapters.clear();
    } else if (started) {
        m_controls->setCanGoNext(m_chapters.size() > 1);
    }
}

void DesktopMedia::heard(qsizetype position)
{
    if (m_controls && m_reading && !m_chapters.empty())
        showChapterAt(position);
}

void DesktopMedia::showChapterAt(qsizetype position)
{
    const std::size_t at = text::chapterAt(m_chapters, position);
    if (m_chapterShown == at)
        return;
    m_chapterShown = at;
    // A book without headings is one chapter titled by its first line:
    // that is no chapter to show.
    const bool hasHeadings = m_chapters.size() > 1 || text::isChapterHeading(m_chapters[at].title);
    m_controls->setTrack({m_book, hasHeadings ? m_chapters[at].title : QString()});
    m_controls->setCanGoNext(at + 1 < m_chapters.size());
}

} // namespace app
