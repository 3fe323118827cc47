#include "speech/speech_engine.h"

namespace speech {
namespace {

// Stands in until the espeak-ng engine is linked: lists no voice, says nothing.
class SilentEngine final : public SpeechEngine {
public:
    bool prepare() override { return true; }
    QStringList listVoices() override { return {}; }
    bool selectVoice(const QString &) override { return false; }
    bool speak(int, const QString &) override { return false; }
    void stopSpeaking() override {}
    bool speakToFile(int, const QString &, const QString &, const RenderProgress &) override { return false; }
    void setRate(int) override {}
    QString errorString() const override { return QStringLiteral("no speech engine"); }
};

} // namespace

std::unique_ptr<SpeechEngine> createSpeechEngine() { return std::make_unique<SilentEngine>(); }

} // namespace speech
