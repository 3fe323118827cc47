/*
 * Records the state and the error text; a new error replaces the old one even when the state was
 * already Error, in which case no signal is raised.
 */
#include "speech/speech_engine.h"

namespace speech {

void SpeechEngine::setState(State state, const QString &error)
{
    if (state == State::Error)
        m_error = error;
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace speech
