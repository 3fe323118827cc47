#include "speech/espeak/espeak_synthesizer.h"

#include "speech/espeak/rate_scale.h"
#include "speech/espeak/sample_slower.h"

#include <QFile>
#include <QStringList>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>
#include <optional>

struct audio_object;

// espeak-ng 1.51 makes its own audio device (libpcaudio) in every output
// mode, even one that only hands samples back, and pcaudio opens a
// PulseAudio stream to try it: a hung server held the start for 30 s. Our
// sound goes to PulseAudio through a stream of our own, so this process's
// definition, which the dynamic linker prefers to libpcaudio's, makes none.
// espeak-ng takes "no device" as a computer without sound; later versions
// make one only for ENOUTPUT_MODE_SPEAK_AUDIO and never call this.
extern "C" __attribute__((visibility("default"))) audio_object *
create_audio_device_object(const char * /*device*/, const char * /*application*/, const char * /*description*/)
{
    return nullptr;
}

namespace speech {
namespace {

// Length of the sample blocks espeak-ng hands back: short enough for sound
// to start quickly and for a stop to cut synthesis promptly.
constexpr int kBlockMilliseconds = 40;

// The one espeak-ng of this process and what is currently set on it.
struct EspeakProcess {
    std::mutex mutex;
    bool tried = false;
    bool ready = false;
    QString error;
    int sampleRate = 0;
    // The data folder espeak-ng settled on, and the voices it can speak with.
    QString dataPath;
    std::vector<Voice> voices;
    QByteArray voice;
    int wordsPerMinute = -1;
};

EspeakProcess &espeakProcess()
{
    static EspeakProcess process;
    return process;
}

bool isWordCharacter(char32_t c) { return QChar::isLetterOrNumber(c); }

// Where espeak-ng's words lie in the text it was given to say, and in the
// text that was asked for. espeak-ng counts code points of its UTF-8 input,
// from 1; positions here are UTF-16 units, from 0.
class WordPlaces {
public:
    WordPlaces(const QString &asked, const QString &spoken, const mandarin::MandarinReading *reading)
        : m_asked(asked)
        , m_reading(reading)
    {
        m_starts.reserve(std::size_t(spoken.size()) + 1);
        for (qsizetype i = 0; i < spoken.size(); ++i) {
            if (!(spoken.at(i).isLowSurrogate() && i > 0 && spoken.at(i - 1).isHighSurrogate()))
                m_starts.push_back(i);
        }
        m_starts.push_back(spoken.size());
    }

    // The word that espeak-ng names by its code points [from, from + count)
    // of its input, in the text asked for: trimmed down to its letters and
    // digits; empty when it has none.
    std::pair<qsizetype, qsizetype> find(int from, int count) const
    {
        const auto at = [&](qint64 point) {
            return m_starts[std::size_t(std::clamp<qint64>(point, 0, qint64(m_starts.size()) - 1))];
        };
        const qsizetype spokenBegin = at(from);
        const qsizetype spokenEnd = std::max(at(qint64(from) + std::max(count, 1)), spokenBegin + 1);
        qsizetype begin = spokenBegin;
        qsizetype end = spokenEnd;
        if (m_reading) {
            // A syllable stands for its character as a whole.
            begin = m_reading->sourcePosition(spokenBegin);
            end = std::max(m_reading->sourcePosition(spokenEnd), m_reading->sourcePosition(spokenEnd - 1) + 1);
        }
        end = std::min(end, m_asked.size());
        if (end < m_asked.size() && end > 0 && m_asked.at(end).isLowSurrogate()
            && m_asked.at(end - 1).isHighSurrogate())
            ++end;
        while (begin < end && !isWordCharacter(mandarin::codePointAt(m_asked, begin).value))
            begin += pointLength(begin);
        while (end > begin && !isWordCharacter(pointBefore(end)))
            end -= pointLength(end - 1);
        return {begin, end - begin};
    }

private:
    char32_t pointBefore(qsizetype end) const
    {
        const QChar c = m_asked.at(end - 1);
        if (c.isLowSurrogate() && end >= 2 && m_asked.at(end - 2).isHighSurrogate())
            return QChar::surrogateToUcs4(m_asked.at(end - 2), c);
        return c.unicode();
    }
    qsizetype pointLength(qsizetype i) const
    {
        const QChar c = m_asked.at(i);
        if (c.isHighSurrogate() && i + 1 < m_asked.size() && m_asked.at(i + 1).isLowSurrogate())
            return 2;
        if (c.isLowSurrogate() && i > 0 && m_asked.at(i - 1).isHighSurrogate())
            return 2;
        return 1;
    }

    const QString &m_asked;
    const mandarin::MandarinReading *m_reading;
    std::vector<qsizetype> m_starts; // of each code point of the spoken text, and its end
};

struct SynthCall {
    const SampleSink *sink = nullptr;
    const MarkSink *marks = nullptr;
    const WordPlaces *places = nullptr;
    // Samples of the slowed speech per sample espeak-ng makes.
    double stretch = 1.0;
    qsizetype reachedEnd = 0; // of the last word reported
    bool stopped = false;
};

void takeWords(SynthCall &call, const espeak_EVENT *events)
{
    for (const espeak_EVENT *e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD)
            continue;
        const auto [position, length] = call.places->find(e->text_position - 1, e->length);
        // A word said in parts (a number read out in words) is reported
        // once, and the text is heard in its order.
        if (length <= 0 || position < call.reachedEnd)
            continue;
        call.reachedEnd = position + length;
        const double sample = std::max(0, e->sample) * call.stretch;
        (*call.marks)(WordMark{position, length, static_cast<std::size_t>(sample)});
    }
}

// Runs on the synthesising thread, inside espeak_Synth.
int onSamples(short *wav, int count, espeak_EVENT *events)
{
    auto *call = events ? static_cast<SynthCall *>(events->user_data) : nullptr;
    if (!call || call->stopped)
        return 1;
    if (call->marks && *call->marks)
        takeWords(*call, events);
    if (wav && count > 0 && !(*call->sink)(wav, static_cast<std::size_t>(count))) {
        call->stopped = true;
        return 1;
    }
    return 0;
}

QString statusText(espeak_ng_STATUS status)
{
    char text[512] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

std::vector<EspeakVoiceEntry> listed(const espeak_VOICE *const *voices)
{
    std::vector<EspeakVoiceEntry> entries;
    for (; voices && *voices; ++voices) {
        const espeak_VOICE *v = *voices;
        // `languages` is a priority byte, a name, and so on; the first name
        // is the voice's own language.
        const char *language = v->languages && v->languages[0] ? v->languages + 1 : "";
        entries.push_back({QString::fromUtf8(v->name ? v->name : ""),
                           QString::fromUtf8(v->identifier ? v->identifier : ""), QString::fromUtf8(language)});
    }
    return entries;
}

// The program's voices of the data folder `dataPath`, or why there are none.
std::vector<Voice> speakingVoices(const QString &dataPath, QString *none)
{
    const auto all = listed(espeak_ListVoices(nullptr));
    espeak_VOICE wanted{};
    wanted.languages = "variant";
    const auto variants = listed(espeak_ListVoices(&wanted));
    QStringList missing;
    auto voices = buildVoiceCatalogue(all, variants, mbrolaVoiceInstalled, [&](const QString &identifier) {
        const QString file = missingDictionaryFile(dataPath, identifier);
        if (!file.isEmpty() && !missing.contains(file))
            missing << file;
        return file.isEmpty();
    });
    if (!voices.empty())
        return voices;
    if (missing.isEmpty()) {
        *none = QStringLiteral("语音数据不全，里面没有任何声音");
        return voices;
    }
    // Mandarin's and Cantonese's dictionaries first: they are the ones
    // missed most.
    std::sort(missing.begin(), missing.end(), [](const QString &a, const QString &b) {
        const auto rank = [](const QString &f) {
            return f == QLatin1String("cmn_dict") ? 0 : f == QLatin1String("yue_dict") ? 1 : 2;
        };
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    constexpr qsizetype kNamed = 3;
    *none = QStringLiteral("语音数据不全，缺少 ") + missing.mid(0, kNamed).join(QStringLiteral("、"))
        + (missing.size() > kNamed ? QStringLiteral(" 等") : QString());
    return voices;
}

} // namespace

EspeakSynthesizer::EspeakSynthesizer(QString dataDir, QString pronunciationFile)
    : m_dataDir(std::move(dataDir))
    , m_mandarin(std::move(pronunciationFile))
{}

QString EspeakSynthesizer::spokenText(const QString &text)
{
    return m_readsPinyin ? m_mandarin.read(text).spoken : text;
}

bool EspeakSynthesizer::initialize(QString *error)
{
    EspeakProcess &p = espeakProcess();
    std::lock_guard lock(p.mutex);
    if (!p.tried) {
        p.tried = true;
        const QByteArray dir = QFile::encodeName(m_dataDir);
        espeak_ng_InitializePath(dir.isEmpty() ? nullptr : dir.constData());
        // With an error context espeak-ng reports missing or broken data
        // instead of ending the process.
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        if (status == ENS_OK)
            status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, kBlockMilliseconds, nullptr);
        espeak_ng_ClearErrorContext(&context);
        if (status == ENS_OK) {
            espeak_SetSynthCallback(onSamples);
            p.sampleRate = espeak_ng_GetSampleRate();
            p.ready = p.sampleRate > 0;
        }
        if (!p.ready) {
            p.error = QStringLiteral("语音数据缺失或损坏：%1").arg(statusText(status));
        } else {
            const char *path = nullptr;
            espeak_Info(&path);
            p.dataPath = QFile::decodeName(path ? path : "");
            p.voices = speakingVoices(p.dataPath, &p.error);
            p.ready = !p.voices.empty();
        }
    }
    m_sampleRate = p.sampleRate;
    if (!p.ready && error)
        *error = p.error;
    return p.ready;
}

std::vector<Voice> EspeakSynthesizer::voices()
{
    EspeakProcess &p = espeakProcess();
    std::lock_guard lock(p.mutex);
    return p.ready ? p.voices : std::vector<Voice>{};
}

bool EspeakSynthesizer::selectVoice(const Voice &voice)
{
    EspeakProcess &p = espeakProcess();
    std::lock_guard lock(p.mutex);
    if (!p.ready)
        return false;
    if (espeak_ng_SetVoiceByName(voice.id.constData()) != ENS_OK) {
        p.voice.clear();
        return false;
    }
    p.voice = m_voice = voice.id;
    m_readsPinyin = isMandarinVoice(voice.id);
    // A new voice brings its own speed: set ours again.
    p.wordsPerMinute = -1;
    return true;
}

void EspeakSynthesizer::setRateStep(int step)
{
    m_wordsPerMinute = wordsPerMinute(step);
    m_sampleSpeed = sampleSpeed(step);
}

bool EspeakSynthesizer::synthesize(const QString &text, bool sentenceEnd, const SampleSink &sink, const MarkSink &marks)
{
    // Before the lock: the front end may read the user's corrections.
    std::optional<mandarin::MandarinReading> reading;
    if (m_readsPinyin)
        reading = m_mandarin.read(text);
    const QString &spoken = reading ? reading->spoken : text;
    std::optional<WordPlaces> places;
    if (marks)
        places.emplace(text, spoken, reading ? &*reading : nullptr);
    QByteArray utf8 = spoken.toUtf8();
    utf8.replace('\0', ' ');
    EspeakProcess &p = espeakProcess();
    std::lock_guard lock(p.mutex);
    if (!p.ready)
        return false;
    // Another synthesiser of this process may have used espeak-ng since.
    if (p.voice != m_voice && !m_voice.isEmpty()) {
        if (espeak_ng_SetVoiceByName(m_voice.constData()) != ENS_OK)
            return false;
        p.voice = m_voice;
        p.wordsPerMinute = -1;
    }
    const int wpm = m_wordsPerMinute > 0 ? m_wordsPerMinute : espeakRATE_NORMAL;
    if (p.wordsPerMinute != wpm) {
        espeak_ng_SetParameter(espeakRATE, wpm, 0);
        p.wordsPerMinute = wpm;
    }

    // Below espeak-ng's slowest speed its samples are slowed down on their
    // way to the sink; a new slower for each text, so the same text always
    // comes out as the same samples.
    std::optional<SampleSlower> slower;
    SampleSink slowed;
    if (m_sampleSpeed < 1.0) {
        slower.emplace(p.sampleRate, m_sampleSpeed, sink);
        slowed = [&](const std::int16_t *samples, std::size_t count) { return slower->write(samples, count); };
    }

    SynthCall call{slower ? &slowed : &sink, &marks, places ? &*places : nullptr, slower ? 1.0 / m_sampleSpeed : 1.0};
    const unsigned flags = espeakCHARS_UTF8 | (sentenceEnd ? espeakENDPAUSE : 0u);
    const espeak_ERROR result = espeak_Synth(utf8.constData(), static_cast<size_t>(utf8.size()) + 1, 0, POS_CHARACTER,
                                             0, flags, nullptr, &call);
    if (result != EE_OK || call.stopped)
        return false;
    return !slower || slower->finish();
}

QString EspeakSynthesizer::phonemes(const QString &text)
{
    const QByteArray utf8 = spokenText(text).toUtf8();
    EspeakProcess &p = espeakProcess();
    std::lock_guard lock(p.mutex);
    if (!p.ready)
        return {};
    if (p.voice != m_voice && !m_voice.isEmpty()) {
        espeak_ng_SetVoiceByName(m_voice.constData());
        p.voice = m_voice;
        p.wordsPerMinute = -1;
    }
    const void *cursor = utf8.constData();
    QStringList clauses;
    while (cursor) {
        const char *clause = espeak_TextToPhonemes(&cursor, espeakCHARS_UTF8, espeakPHONEMES_SHOW);
        if (clause && *clause)
            clauses << QString::fromUtf8(clause).trimmed();
    }
    return clauses.join(u' ');
}

} // namespace speech
