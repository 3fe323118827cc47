#include "mandarin/front_end.h"

#include "base/regular_file.h"
#include "mandarin/numbers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <string_view>

#include <sys/stat.h>

namespace mandarin {
namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int toneOf(const QString &reading) { return reading.back().digitValue(); }
QString withTone(const QString &reading, int tone) { return reading.chopped(1) + QChar(u'0' + tone); }

constexpr char32_t kYi = U'一';
constexpr char32_t kBu = U'不';
constexpr char32_t kDe = U'得';

// 一 keeps its own tone where it is a number: counted, in an ordinal, a date.
bool yiIsANumber(char32_t before, char32_t after)
{
    static const std::u32string numeralsBefore = U"第零〇一二三四五六七八九十百千万亿";
    static const std::u32string digitsAfter = U"零〇一二三四五六七八九月号";
    return numeralsBefore.find(before) != std::u32string::npos || digitsAfter.find(after) != std::u32string::npos;
}

// 得 between a verb or an adjective and how it is done ("说得对", "跑得很快")
// is the neutral particle.
bool deIsAParticle(char32_t before, char32_t after)
{
    static const std::u32string degree = U"很太真好更越多挺极这那不快慢清对满像跟够非特";
    return before && before != kBu && degree.find(after) != std::u32string::npos;
}

bool isPersonalPronoun(char32_t c) { return std::u32string_view(U"我你他她您咱").find(c) != std::u32string_view::npos; }

// 数 counts where it follows who counts or an adverb, or begins the sentence;
// after a noun it is one ("人数不多").
bool shuIsAVerbAfter(std::span<const char32_t> run, int at)
{
    if (at < 0)
        return true;
    const char32_t c = run[std::size_t(at)];
    return isPersonalPronoun(c) || std::u32string_view(U"们再又先都也就还没别才").find(c) != std::u32string_view::npos;
}

// A lone polyphone whose reading the words beside it decide, the model's
// weak spots: it reads most of these by the character's commonest reading.
// Null where no rule speaks. The lengths are those of the pieces either side
// (0 at an end).
QString readingByGrammar(std::span<const char32_t> run, int i, int previousLength, int nextLength)
{
    const auto in = [](char32_t c, std::u32string_view set) { return c && set.find(c) != std::u32string_view::npos; };
    static constexpr std::u32string_view numerals = U"一二两三四五六七八九十几半每这那哪第";
    const char32_t c = run[std::size_t(i)];
    const char32_t before = i > 0 ? run[std::size_t(i - 1)] : 0;
    const char32_t after = i + 1 < int(run.size()) ? run[std::size_t(i + 1)] : 0;
    // Who: 我, or 我们 read from its 们.
    const bool afterAPerson = isPersonalPronoun(before)
        || (before == U'们' && i >= 2 && isPersonalPronoun(run[std::size_t(i - 2)]));
    if (c == kDe && deIsAParticle(before, after))
        return QStringLiteral("de5");
    // "你得去": must, before a verb rather than before what was got.
    if (c == kDe && afterAPerson && after && !in(after, U"了到着过的"))
        return QStringLiteral("dei3");
    // "慢慢地走", "高兴地笑": 地 after a word or a doubled syllable says how.
    if (c == U'地' && after && (previousLength > 1 || (i >= 2 && before == run[std::size_t(i - 2)])))
        return QStringLiteral("de5");
    // The same after words the tables do not hold, as they have no polyphone.
    // Not 突然, for "突然地震".
    if (c == U'地' && after && i >= 2) {
        static constexpr std::u32string_view manner[] = {
            U"认真", U"耐心", U"开心", U"飞快", U"努力", U"大声", U"小声", U"轻声", U"仔细", U"小心",
            U"用心", U"专心", U"用力", U"拼命", U"不停", U"不断", U"迅速", U"快速", U"亲切", U"安静",
            U"热情", U"愉快", U"幸福", U"得意", U"生气", U"紧张", U"激动", U"兴奋", U"温柔", U"勇敢",
        };
        const std::u32string_view two(&run[std::size_t(i - 2)], 2);
        if (std::find(std::begin(manner), std::end(manner), two) != std::end(manner))
            return QStringLiteral("de5");
    }
    // "火着了", "睡着了": caught, reached; not before "了解" and the like.
    if (c == U'着' && after == U'了' && nextLength == 1)
        return QStringLiteral("zhao2");
    // "我们处得很好": getting along; not "好处得到".
    if (c == U'处' && after == kDe && i + 2 < int(run.size())
        && (deIsAParticle(c, run[std::size_t(i + 2)]) || run[std::size_t(i + 2)] == U'来'))
        return QStringLiteral("chu3");
    // "数一数", "我数过", "你会数": counting. Not "这个数太大了".
    if (c == U'数') {
        const char32_t afterNext = i + 2 < int(run.size()) ? run[std::size_t(i + 2)] : 0;
        const char32_t beforeLast = i >= 2 ? run[std::size_t(i - 2)] : 0;
        if ((after == kYi && afterNext == c) || (before == kYi && beforeLast == c)
            || (in(after, U"了过到不") && (in(before, U"会能要想") || shuIsAVerbAfter(run, i - 1)))
            || (in(before, U"会能要想") && shuIsAVerbAfter(run, i - 2)))
            return QStringLiteral("shu3");
    }
    // "背起书包", "背不动": carrying. "背着" goes both ways, and so does
    // "背起来": carried, or said by heart.
    if (c == U'背') {
        const std::u32string_view rest(run.data() + i + 1, run.size() - std::size_t(i) - 1);
        if ((after == U'起' && !rest.starts_with(U"起来")) || rest.starts_with(U"不动") || rest.starts_with(U"得动"))
            return QStringLiteral("bei1");
    }
    // "倒了两杯水", "倒杯茶": pouring, before what is poured into.
    if (c == U'倒') {
        std::size_t at = std::size_t(i) + 1;
        if (at < run.size() && in(run[at], U"了上"))
            ++at;
        while (at < run.size() && in(run[at], numerals))
            ++at;
        if (at < run.size() && in(run[at], U"杯碗壶盆瓶"))
            return QStringLiteral("dao4");
    }
    // "教我们", "教孩子": teaching someone.
    if (c == U'教' && (isPersonalPronoun(after) || in(after, U"孩学大人")))
        return QStringLiteral("jiao1");
    // "还你", "还给", "按时还。": giving back; 还 before a verb is "still".
    if (c == U'还' && (isPersonalPronoun(after) || !after))
        return QStringLiteral("huan2");
    // "第三行", "这一行": a line, counted.
    // Not after 这 or 那: "那行" is also "all right, then".
    if (c == U'行' && in(before, numerals) && !in(before, U"这那哪"))
        return QStringLiteral("hang2");
    // "一只鸟", "两只猫" count; "只喝水" is "only".
    if (c == U'只')
        return in(before, numerals) ? QStringLiteral("zhi1") : QStringLiteral("zhi3");
    return {};
}

} // namespace

struct MandarinFrontEnd::Syllable {
    QString reading;
    bool alone = false;   // a character outside any word, which the tone rules may change
    bool settled = false; // the user's own reading, or one the grammar decides: the model leaves it
};

qsizetype MandarinReading::sourcePosition(qsizetype spokenPosition) const
{
    const auto after = std::upper_bound(pieces.begin(), pieces.end(), spokenPosition,
                                        [](qsizetype at, const SpokenPiece &p) { return at < p.spoken; });
    if (after == pieces.begin())
        return 0;
    const SpokenPiece &p = *std::prev(after);
    if (spokenPosition >= p.spoken + p.spokenLength)
        return p.source + p.sourceLength;
    return p.passedThrough ? p.source + (spokenPosition - p.spoken) : p.source;
}

MandarinFrontEnd::MandarinFrontEnd(QString correctionsFile, Model model)
    : m_correctionsFile(std::move(correctionsFile))
{
    // The built-in model is read on a thread of its own: by the first
    // sentence, which waits for the tables anyway, it is mostly there. The
    // front end waits for that thread when it goes, so no reading of Qt's
    // resources outlives the program's end.
    if (model == Model::None)
        setModel(nullptr);
    else
        m_loading = std::async(std::launch::async, [] { return &PolyphoneModel::builtIn(); });
}

const MandarinDictionary &MandarinFrontEnd::builtIn()
{
    static const MandarinDictionary dictionary = [] {
        MandarinDictionary d;
        d.add(resourceText(QStringLiteral(":/mandarin/pinyin_pro_readings.txt")));
        d.add(resourceText(QStringLiteral(":/mandarin/our_readings.txt")));
        return d;
    }();
    return dictionary;
}

void MandarinFrontEnd::refreshCorrections()
{
    if (m_correctionsFile.isEmpty())
        return;
    FileStamp stamp;
    if (struct stat status; ::stat(QFile::encodeName(m_correctionsFile).constData(), &status) == 0)
        stamp = {qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size),
                 qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
    if (stamp == m_correctionsStamp)
        return;
    m_correctionsStamp = stamp;
    m_corrections = MandarinDictionary();
    const QString name = QFileInfo(m_correctionsFile).fileName();
    const base::FileBytes file = base::readRegularFile(m_correctionsFile, kMaxCorrectionsBytes);
    if (file.problem == base::FileProblem::Missing)
        return;
    if (!file.ok()) {
        // Said once per change of the file; reading goes on with the tables.
        QString why = base::describe(file.problem);
        if (file.problem == base::FileProblem::TooLarge)
            why += QStringLiteral("（最多 %1 MB）").arg(kMaxCorrectionsBytes >> 20);
        std::fprintf(stderr, "%s 未读取，只用内置的读音：%s\n", qPrintable(name), why.toLocal8Bit().constData());
        return;
    }
    m_corrections.add(QString::fromUtf8(file.bytes), [&name](int number, QStringView line) {
        std::fprintf(stderr, "%s 第 %d 行看不懂，已跳过：%s\n", qPrintable(name), number,
                     line.toString().toLocal8Bit().constData());
    });
}

const QStringList *MandarinFrontEnd::wordReadings(const QString &word) const
{
    const QStringList *corrected = m_corrections.word(word);
    return corrected ? corrected : m_builtIn->word(word);
}

QStringList MandarinFrontEnd::characterReadings(char32_t character) const
{
    // Asked for every character of the text: no string is made for the
    // corrections' sake when there are none.
    if (!m_corrections.hasWords())
        return m_builtIn->readingsOf(character);
    if (const QStringList *corrected = m_corrections.word(QString::fromUcs4(&character, 1)))
        return *corrected;
    return m_builtIn->readingsOf(character);
}

namespace {

// Where the model's view ends: it was trained on lines of up to a few
// hundred characters, and a line longer than kLongLine is cut at its
// sentences' ends.
constexpr std::size_t kLongLine = 200;
bool endsLine(const std::vector<char32_t> &text, std::size_t at, std::size_t begin)
{
    static const std::u32string_view ends = U"。！？!?；;…";
    return text[at] == U'\n' || (at - begin >= kLongLine && ends.find(text[at]) != std::u32string_view::npos);
}

} // namespace

// The model's reading of one character, and its scores of the others.
struct MandarinFrontEnd::Guess {
    QString reading; // null where the model was not asked
    float score = 0;
    std::vector<std::pair<QString, float>> others;

    // How far the model prefers its reading to `reading`: infinite for one
    // it does not know.
    float marginOver(const QString &other) const
    {
        for (const auto &[name, value] : others)
            if (name == other)
                return score - value;
        return INFINITY;
    }
};

std::vector<MandarinFrontEnd::Guess> MandarinFrontEnd::guesses(const std::vector<char32_t> &text,
                                                               const std::vector<bool> &readable) const
{
    std::vector<Guess> out(text.size());
    if (!m_model || m_model->isEmpty())
        return out;
    std::vector<int> positions;
    std::size_t begin = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !endsLine(text, at, begin)) {
            // A character the user corrected keeps the correction.
            if (readable[at] && !m_model->candidates(text[at]).empty()
                && !(m_corrections.hasWords() && m_corrections.word(QString::fromUcs4(&text[at], 1))))
                positions.push_back(int(at - begin));
            continue;
        }
        if (!positions.empty() && at - begin >= std::size_t(std::max(m_arbitration.shortestLine, 0))) {
            const std::span<const char32_t> sentence(text.data() + begin, at - begin);
            const std::vector<float> scores = m_model->scores(sentence, positions);
            for (std::size_t p = 0; p < positions.size(); ++p) {
                const float *logits = &scores[p * std::size_t(m_model->readingCount())];
                Guess &guess = out[begin + std::size_t(positions[p])];
                guess.score = -INFINITY;
                for (int reading : m_model->candidates(sentence[std::size_t(positions[p])])) {
                    guess.others.emplace_back(m_model->reading(reading), logits[reading]);
                    if (logits[reading] > guess.score) {
                        guess.score = logits[reading];
                        guess.reading = m_model->reading(reading);
                    }
                }
            }
            positions.clear();
        }
        begin = at + 1;
    }
    return out;
}

std::vector<MandarinFrontEnd::Syllable> MandarinFrontEnd::readRun(std::span<const char32_t> run,
                                                                  std::span<const Guess> guesses) const
{
    const int n = int(run.size());
    const int longest = std::max(m_builtIn->longestWord(), m_corrections.longestWord());

    // The fewest pieces from each position to the end; among equals, the
    // most characters the user corrected, then the longest first word.
    struct Cut {
        int pieces = 0;
        int corrected = 0;
        int length = 0;
    };
    std::vector<Cut> best(std::size_t(n) + 1);
    for (int i = n - 1; i >= 0; --i) {
        Cut &here = best[std::size_t(i)];
        here.pieces = n + 1;
        for (int length = std::min(longest, n - i); length >= 1; --length) {
            const QString piece = QString::fromUcs4(&run[std::size_t(i)], length);
            const bool corrected = m_corrections.word(piece) != nullptr;
            if (length > 1 && !corrected && !m_builtIn->word(piece))
                continue;
            const Cut &rest = best[std::size_t(i + length)];
            const Cut cut{rest.pieces + 1, rest.corrected + (corrected ? length : 0), length};
            if (cut.pieces < here.pieces || (cut.pieces == here.pieces && cut.corrected > here.corrected))
                here = cut;
        }
    }

    std::vector<Syllable> syllables;
    int previousLength = 0;
    for (int i = 0; i < n; i += best[std::size_t(i)].length) {
        const int length = best[std::size_t(i)].length;
        if (length == 1) {
            // The user's reading of the character wins over the grammar too.
            const bool corrected = m_corrections.hasWords()
                && m_corrections.word(QString::fromUcs4(&run[std::size_t(i)], 1));
            const int nextLength = i + 1 < n ? best[std::size_t(i + 1)].length : 0;
            const QString grammar = corrected ? QString() : readingByGrammar(run, i, previousLength, nextLength);
            syllables.push_back({grammar.isNull() ? characterReadings(run[std::size_t(i)]).front() : grammar, true,
                                 corrected || !grammar.isNull()});
            previousLength = 1;
            continue;
        }
        const QString word = QString::fromUcs4(&run[std::size_t(i)], length);
        const bool corrected = m_corrections.word(word) != nullptr;
        for (const QString &reading : *wordReadings(word))
            syllables.push_back({reading, false, corrected});
        previousLength = length;
    }

    for (int i = 0; i < n; ++i) {
        Syllable &s = syllables[std::size_t(i)];
        const Guess &guess = guesses[std::size_t(i)];
        if (guess.reading.isNull() || s.settled || guess.reading == s.reading)
            continue;
        if (guess.marginOver(s.reading) < (s.alone ? m_arbitration.alone : m_arbitration.insideWord))
            continue;
        if (m_arbitration.keepNeutralTone && toneOf(s.reading) == 5 && guess.reading.chopped(1) == s.reading.chopped(1))
            continue;
        s.reading = guess.reading;
    }
    return syllables;
}

void MandarinFrontEnd::changeTones(std::span<const char32_t> run, std::vector<Syllable> *out)
{
    std::vector<Syllable> &syllables = *out;
    const int n = int(run.size());
    // Decided on the tones as written.
    std::vector<int> tones(syllables.size());
    std::transform(syllables.begin(), syllables.end(), tones.begin(),
                   [](const Syllable &s) { return toneOf(s.reading); });
    for (int i = 0; i < n; ++i) {
        Syllable &s = syllables[std::size_t(i)];
        const char32_t before = i > 0 ? run[std::size_t(i - 1)] : 0;
        const char32_t after = i + 1 < n ? run[std::size_t(i + 1)] : 0;
        const int next = i + 1 < n ? tones[std::size_t(i + 1)] : 0;
        if (s.alone && (run[std::size_t(i)] == kYi || run[std::size_t(i)] == kBu)) {
            const bool 一 = run[std::size_t(i)] == kYi;
            if (before && before == after)
                s.reading = withTone(s.reading, 5); // 看一看, 好不好
            else if (!after || (一 && yiIsANumber(before, after)))
                continue;
            else if (next == 4 || (一 && next == 5))
                s.reading = withTone(s.reading, 2);
            else
                s.reading = withTone(s.reading, 4);
        } else if (tones[std::size_t(i)] == 3 && next == 3) {
            s.reading = withTone(s.reading, 2); // 你好: ni2 hao3
        }
    }
}

void MandarinFrontEnd::prepare()
{
    if (!m_builtIn)
        m_builtIn = &builtIn();
    if (!m_modelChosen)
        setModel(m_loading.valid() ? m_loading.get() : &PolyphoneModel::builtIn());
    refreshCorrections();
}

std::vector<QString> MandarinFrontEnd::readingsBeforeToneChanges(QStringView text)
{
    prepare();
    std::vector<char32_t> characters;
    std::vector<bool> readable;
    for (qsizetype at = 0; at < text.size();) {
        const auto [c, length] = codePointAt(text, at);
        characters.push_back(c);
        readable.push_back(isChineseCharacter(c) && !characterReadings(c).isEmpty());
        at += length;
    }
    const std::vector<Guess> all = guesses(characters, readable);
    std::vector<QString> out(characters.size());
    for (std::size_t at = 0; at < characters.size();) {
        std::size_t end = at;
        while (end < characters.size() && readable[end])
            ++end;
        if (end == at) {
            ++at;
            continue;
        }
        const std::vector<Syllable> syllables = readRun({characters.data() + at, end - at},
                                                        {all.data() + at, end - at});
        for (std::size_t i = 0; i < syllables.size(); ++i)
            out[at + i] = syllables[i].reading;
        at = end;
    }
    return out;
}

MandarinReading MandarinFrontEnd::read(QStringView written)
{
    prepare();
    // Numbers, dates and signs become the words said for them first, and are
    // read below as any other Chinese.
    const SaidNumbers numbers = sayNumbers(written);
    const QStringView text = numbers.said;
    MandarinReading out;
    // A syllable and what stands beside it stay two words for espeak-ng.
    const auto joins = [](QChar c) { return !c.isSpace() && !c.isPunct() && !c.isSymbol(); };
    const auto keepApart = [&](QChar next) {
        if (!out.spoken.isEmpty() && joins(out.spoken.back()) && joins(next))
            out.spoken += u' ';
    };

    std::vector<char32_t> characters;
    std::vector<bool> readable;
    std::vector<qsizetype> places; // where each code point starts, and the end
    for (qsizetype at = 0; at < text.size();) {
        const auto [c, length] = codePointAt(text, at);
        characters.push_back(c);
        readable.push_back(isChineseCharacter(c) && !characterReadings(c).isEmpty());
        places.push_back(at);
        at += length;
    }
    places.push_back(text.size());
    const std::vector<Guess> all = guesses(characters, readable);

    const std::size_t count = characters.size();
    for (std::size_t at = 0; at < count;) {
        const std::size_t from = at;
        while (at < count && !readable[at])
            ++at;
        if (at > from) {
            const qsizetype begin = places[from], length = places[at] - begin;
            keepApart(text[begin]);
            out.pieces.push_back({out.spoken.size(), length, begin, length, true});
            out.spoken += text.mid(begin, length);
        }
        const std::size_t runBegin = at;
        while (at < count && readable[at])
            ++at;
        if (at == runBegin)
            continue;
        const std::span<const char32_t> run(characters.data() + runBegin, at - runBegin);
        std::vector<Syllable> syllables = readRun(run, {all.data() + runBegin, at - runBegin});
        changeTones(run, &syllables);
        for (std::size_t i = 0; i < syllables.size(); ++i) {
            const std::size_t c = runBegin + i;
            keepApart(syllables[i].reading.front());
            out.pieces.push_back(
                {out.spoken.size(), syllables[i].reading.size(), places[c], places[c + 1] - places[c], false});
            out.spoken += syllables[i].reading;
        }
    }
    for (SpokenPiece &p : out.pieces) {
        const auto [begin, end] = numbers.sourceRange(p.source, p.source + p.sourceLength);
        p.source = begin;
        p.sourceLength = end - begin;
    }
    return out;
}

} // namespace mandarin
