// The desktop's media controls, which DesktopMedia keeps: play, pause, stop
// and the chapters from a panel's media widget or a headset.
#include "app/desktop_media.h"
#include "app/main_window.h"
#include "app/move_keys.h"
#include "runtime/window_ops.h"

namespace app {

// Builds the desktop's media controls from the platform's maker, when it has one, and gives
// DesktopMedia one hook per media button, each mapped onto the window's own reading actions.
void 主窗口::setUpDesktopMedia(const Platform &platform)
{
    if (platform.makeMediaControls)
        m_mediaControls = platform.makeMediaControls();
    // This is used by pause: it is true only while an engine exists and is actually speaking.
    const auto speaking = [this] {
        return m_state.语音对象 && m_state.语音对象->state() == speech::SpeechEngine::State::Speaking;
    };
    m_media = new DesktopMedia(m_mediaControls.get(),
                               {
                                   .play =
                                       [this] {
                                           // Play takes the first case that holds. A paused engine
                                           // resumes. A reading already under way is left alone. A
                                           // book with a kept place goes on from there. Otherwise
                                           // the box is read as the read button would read it.
                                           if (m_state.语音对象
                                               && m_state.语音对象->state() == speech::SpeechEngine::State::Paused)
                                               m_along->pauseOrResume();
                                           else if (m_reading->reading())
                                               return;
                                           else if (m_book->readingPlace().place())
                                               m_along->goOn();
                                           else
                                               朗读_被单击();
                                       },
                                   .pause =
                                       [this, speaking] {
                                           // pauseOrResume would resume a paused engine, so this
                                           // check keeps a pause press from starting speech again.
                                           if (speaking())
                                               m_along->pauseOrResume();
                                       },
                                   .stop =
                                       [this] {
                                           // A stop with nothing being read is ignored.
                                           if (m_reading->reading())
                                               停止_被单击();
                                       },
                                   .nextChapter = [this] { m_moves->move(text::Move::NextChapter); },
                                   .previousChapter = [this] { m_moves->move(text::Move::PreviousChapter); },
                                   .raise = [this] { runtime::bringToFront(*this); },
                                   .chapters = [this] { return m_book->chapters(文本内容()); },
                                   .bookTitle = [this] { return m_book->title(文本内容()); },
                               },
                               this);
}

} // namespace app
