/*
 * Turns Chinese text into the pinyin string espeak-ng reads, and keeps a map from each spoken
 * position back to the written one. read() first rewrites numbers and signs as words, then walks
 * the result: stretches that are not readable Chinese pass through unchanged, and each run of
 * readable characters goes to readRun(). readRun() cuts the run into dictionary words and applies
 * the tone changes for 一, 不, 得 and a third tone before a third tone. Readings come first from the
 * user's corrections file, reloaded when its time or size changes, then from built-in tables
 * shared by every instance. Each spoken piece records its source range, which sourcePosition()
 * searches.
 */
#include "speech/espeak/mandarin_front_end.h"

#include "base/regular_file.h"
#include "speech/espeak/mandarin_numbers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace speech {
namespace {

bool isChinese(char32_t c)
{
    // The CJK ideograph blocks (the main one, Extension A, the compatibility block and the
    // supplementary-plane extensions), plus the ideographic zero 〇.
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x20000 && c <= 0x3134F) || c == 0x3007; // 〇
}

QString resourceText(const QString &path)
{
    QFile file(path);
    // A resource that cannot be opened gives an empty string, which adds nothing to the
    // dictionary.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Expects a non-empty reading whose last character is its tone digit, as in "hao3"; withTone()
// swaps that digit, so withTone("bu4", 2) gives "bu2".
int toneOf(const QString &reading) { return reading.back().digitValue(); }
QString withTone(const QString &reading, int tone) { return reading.chopped(1) + QChar(u'0' + tone); }

constexpr char32_t k一 = U'一';
constexpr char32_t k不 = U'不';
constexpr char32_t k得 = U'得';

// 一 keeps its own tone where it is a number: counted, in an ordinal, a date.
bool 一IsANumber(char32_t before, char32_t after)
{
    // 一 is a number after a numeral or 第 ("第一", "十一"), or before a digit, 月 or 号 ("一月", "一号").
    static const std::u32string numeralsBefore = U"第零〇一二三四五六七八九十百千万亿";
    static const std::u32string digitsAfter = U"零〇一二三四五六七八九月号";
    return numeralsBefore.find(before) != std::u32string::npos || digitsAfter.find(after) != std::u32string::npos;
}

// 得 between a verb or an adjective and how it is done ("说得对", "跑得很快")
// is the neutral particle.
bool 得IsAParticle(char32_t before, char32_t after)
{
    static const std::u32string degree = U"很太真好更越多挺极这那不快慢清对满像跟够非特";
    // A zero `before` means 得 starts its run, so nothing precedes it to be a verb; after 不, as in
    // "不得不", it is not the particle.
    return before && before != k不 && degree.find(after) != std::u32string::npos;
}

} // namespace

struct MandarinFrontEnd::Syllable {
    QString reading;
    bool alone = false; // a character outside any word, which the tone rules may change
};

qsizetype MandarinReading::sourcePosition(qsizetype spokenPosition) const
{
    // upper_bound finds the first piece that starts after `spokenPosition`, so the piece before it
    // is the last one starting at or before it. This needs `pieces` ordered by spoken position,
    // which read() gives by appending in order.
    const auto after = std::upper_bound(pieces.begin(), pieces.end(), spokenPosition,
                                        [](qsizetype at, const SpokenPiece &p) { return at < p.spoken; });
    if (after == pieces.begin())
        return 0;
    const SpokenPiece &p = *std::prev(after);
    // A position past that piece's end falls in a space read() inserted, which maps to the end of
    // the piece's source.
    if (spokenPosition >= p.spoken + p.spokenLength)
        return p.source + p.sourceLength;
    // A passed-through piece maps one to one: spoken 0–2 of "abc" give source 0–2. A syllable such
    // as "hao3" maps every position inside it to its character's start.
    return p.passedThrough ? p.source + (spokenPosition - p.spoken) : p.source;
}

MandarinFrontEnd::MandarinFrontEnd(QString correctionsFile)
    : m_correctionsFile(std::move(correctionsFile))
{}

const MandarinDictionary &MandarinFrontEnd::builtIn()
{
    // Built once per process on first use and shared by every front end.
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
    const QFileInfo info(m_correctionsFile);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // A missing file gives an invalid time and size -1. It is reread only when one of them differs
    // from the last check, so an unchanged file costs just a stat per call.
    if (modified == m_correctionsModified && size == m_correctionsSize)
        return;
    m_correctionsModified = modified;
    m_correctionsSize = size;
    // The old corrections are dropped before reading, so a file that fails or vanishes leaves only
    // the built-in readings in use.
    m_corrections = MandarinDictionary();
    const QString name = info.fileName();
    const base::FileBytes file = base::readRegularFile(m_correctionsFile, kMaxCorrectionsBytes);
    // A missing file is not an error: the user simply has no corrections.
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
    // A user's reading of a word takes precedence over the built-in one.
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

void MandarinFrontEnd::readRun(const std::vector<char32_t> &run, std::vector<Syllable> *out) const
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
    // best[i] is the best cut of run[i..n); best[n], with zero pieces, ends the recursion.
    std::vector<Cut> best(std::size_t(n) + 1);
    for (int i = n - 1; i >= 0; --i) {
        Cut &here = best[std::size_t(i)];
        // n + 1 pieces is more than any real cut has, so the first allowed length always replaces
        // it.
        here.pieces = n + 1;
        for (int length = std::min(longest, n - i); length >= 1; --length) {
            const QString piece = QString::fromUcs4(&run[std::size_t(i)], length);
            const bool corrected = m_corrections.word(piece) != nullptr;
            // A single character is always allowed, since read() passes only characters with
            // readings; longer pieces must be words in one of the dictionaries.
            if (length > 1 && !corrected && !m_builtIn->word(piece))
                continue;
            const Cut &rest = best[std::size_t(i + length)];
            const Cut cut{rest.pieces + 1, rest.corrected + (corrected ? length : 0), length};
            // Only a strictly better cut replaces one found earlier, and lengths are tried longest
            // first, so ties keep the longer first word. For ABC where AB and BC are words, AB|C
            // and A|BC both have two pieces, and AB|C is kept.
            if (cut.pieces < here.pieces || (cut.pieces == here.pieces && cut.corrected > here.corrected))
                here = cut;
        }
    }

    std::vector<Syllable> syllables;
    // Walks the chosen cut from the start, each word's length jumping to the next word.
    for (int i = 0; i < n; i += best[std::size_t(i)].length) {
        const int length = best[std::size_t(i)].length;
        if (length == 1) {
            // A lone character takes its first reading.
            syllables.push_back({characterReadings(run[std::size_t(i)]).front(), true});
            continue;
        }
        // The tone loop below indexes syllables by character position, so each word's list has to
        // hold one reading per character.
        for (const QString &reading : *wordReadings(QString::fromUcs4(&run[std::size_t(i)], length)))
            syllables.push_back({reading, false});
    }

    // The tone changes, decided on the tones as written.
    std::vector<int> tones(syllables.size());
    // The tones are copied before any change so that each rule sees the written tones, not earlier
    // results: three third tones 3 3 3 become 2 2 3.
    std::transform(syllables.begin(), syllables.end(), tones.begin(),
                   [](const Syllable &s) { return toneOf(s.reading); });
    for (int i = 0; i < n; ++i) {
        Syllable &s = syllables[std::size_t(i)];
        // `before` and `after` look only within the run; zero stands for a run edge, such as
        // punctuation.
        const char32_t before = i > 0 ? run[std::size_t(i - 1)] : 0;
        const char32_t after = i + 1 < n ? run[std::size_t(i + 1)] : 0;
        const int next = i + 1 < n ? tones[std::size_t(i + 1)] : 0;
        // Only a 一 or 不 that stands alone changes; inside a dictionary word its listed reading is
        // kept.
        if (s.alone && (run[std::size_t(i)] == k一 || run[std::size_t(i)] == k不)) {
            const bool 一 = run[std::size_t(i)] == k一;
            // Between two equal characters, as in 看一看 or 好不好, it becomes neutral.
            if (before && before == after)
                s.reading = withTone(s.reading, 5); // 看一看, 好不好
            else if (!after || (一 && 一IsANumber(before, after)))
                continue;
            else if (next == 4 || (一 && next == 5))
                s.reading = withTone(s.reading, 2);
            else
                s.reading = withTone(s.reading, 4);
        } else if (s.alone && run[std::size_t(i)] == k得 && 得IsAParticle(before, after)) {
            // The neutral particle, as in "说得对" → "de5".
            s.reading = QStringLiteral("de5");
        } else if (tones[std::size_t(i)] == 3 && next == 3) {
            s.reading = withTone(s.reading, 2); // 你好: ni2 hao3
        }
    }
    // Appends rather than replaces, so `out` may already hold earlier syllables.
    out->insert(out->end(), syllables.begin(), syllables.end());
}

MandarinReading MandarinFrontEnd::read(QStringView written)
{
    // The built-in tables are fetched on first use, not in the constructor.
    if (!m_builtIn)
        m_builtIn = &builtIn();
    // Called on every read(), so edits to the corrections file apply to the next text read.
    refreshCorrections();
    // Numbers, dates and signs become the words said for them first, and are
    // read below as any other Chinese.
    const SaidNumbers numbers = sayNumbers(written);
    const QStringView text = numbers.said;
    MandarinReading out;
    const qsizetype size = text.size();
    // A Chinese character with no reading is passed through like any other sign.
    const auto readable = [&](char32_t c) { return isChinese(c) && !characterReadings(c).isEmpty(); };
    // A syllable and what stands beside it stay two words for espeak-ng.
    const auto joins = [](QChar c) { return !c.isSpace() && !c.isPunct() && !c.isSymbol(); };
    // Adds a space when the last spoken character and the next one would otherwise run together,
    // so "ni3" then "hao3" gives "ni3 hao3", and "A" then "ni3" gives "A ni3".
    const auto keepApart = [&](QChar next) {
        if (!out.spoken.isEmpty() && joins(out.spoken.back()) && joins(next))
            out.spoken += u' ';
    };

    qsizetype at = 0;
    while (at < size) {
        const qsizetype from = at;
        while (at < size && !readable(codePointAt(text, at).value))
            at += codePointAt(text, at).length;
        if (at > from) {
            keepApart(text[from]);
            // A passed-through piece has equal spoken and source lengths. It is recorded after
            // keepApart(), so its spoken position lies past any space just added.
            out.pieces.push_back({out.spoken.size(), at - from, from, at - from, true});
            out.spoken += text.mid(from, at - from);
        }

        std::vector<char32_t> run;
        std::vector<std::pair<qsizetype, qsizetype>> places;
        while (at < size) {
            const auto [c, length] = codePointAt(text, at);
            if (!readable(c))
                break;
            run.push_back(c);
            // The place of each character in the said text, in UTF-16 units: 2 for a character
            // beyond the basic plane.
            places.emplace_back(at, length);
            at += length;
        }
        // Reached when the scan ended at the end of the text; otherwise a non-empty run always
        // follows a stretch.
        if (run.empty())
            continue;
        std::vector<Syllable> syllables;
        readRun(run, &syllables);
        for (std::size_t i = 0; i < syllables.size(); ++i) {
            keepApart(syllables[i].reading.front());
            // The i-th syllable is the i-th character of the run, because readRun() yields one
            // syllable per character.
            out.pieces.push_back(
                {out.spoken.size(), syllables[i].reading.size(), places[i].first, places[i].second, false});
            out.spoken += syllables[i].reading;
        }
    }
    // Positions so far refer to the text after sayNumbers(); sourceRange() maps them back to the
    // written text, so a number read as several syllables points at the digits it came from.
    for (SpokenPiece &p : out.pieces) {
        const auto [begin, end] = numbers.sourceRange(p.source, p.source + p.sourceLength);
        p.source = begin;
        p.sourceLength = end - begin;
    }
    return out;
}

} // namespace speech
