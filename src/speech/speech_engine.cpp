#include "speech/speech_engine.h"

#include "speech/render_ticket.h"

namespace speech {

std::unique_ptr<RenderJob> SpeechEngine::startRender(int flags, const QString &text, const QString &path)
{
    auto ticket = std::make_shared<RenderTicket>();
    const bool ok = speakToFile(flags, text, path);
    ticket->complete(ok, ok ? QString() : errorString());
    return std::make_unique<RenderJob>(ticket);
}

} // namespace speech
