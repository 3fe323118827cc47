#pragma once

#include "mandarin/dictionary.h"
#include "mandarin/polyphone_model.h"

#include <QString>

#include <cmath>
#include <future>

#include <span>
#include <vector>

namespace mandarin {

// A stretch of the text espeak-ng is given and the characters of the
// original text it stands for: a syllable of pinyin for one Chinese
// character, or text passed through as it is.
struct SpokenPiece {
    qsizetype spoken = 0;
    qsizetype spokenLength = 0;
    qsizetype source = 0;
    qsizetype sourceLength = 0;
    bool passedThrough = false;
};

struct MandarinReading {
    QString spoken;
    std::vector<SpokenPiece> pieces; // in order, over all of `spoken` but the spaces between syllables

    // Where in the original text a position of `spoken` lies: inside a
    // syllable, at its character; between pieces, after the one before.
    qsizetype sourcePosition(qsizetype spokenPosition) const;
};

// When the model's reading of a polyphone replaces the word tables': its
// margin is how much higher it scores its reading than the tables' one.
struct Arbitration {
    // A character inside a word of the tables (infinity: never). Measured:
    // in everyday sentences the model's rare right answers there come with
    // no larger margins than its many wrong ones.
    float insideWord = INFINITY;
    // A character read alone, by its most common reading.
    float alone = 0;
    // A neutral tone from the tables stays when the model only gives the
    // same syllable another tone: the model has few neutral tones.
    bool keepNeutralTone = false;
    // Lines shorter than this are left to the tables: the model, trained on
    // long sentences, reads short ones worse than its commonest readings.
    int shortestLine = 8;
};

// What espeak-ng's Mandarin pinyin voice is given to say. Numbers, dates,
// times, money, units and formulas are first put in the words a speaker says
// (see sayNumbers: espeak-ng's own rules read "10%" as "十 percent"). espeak-ng
// picks one reading per character, so 银行 would be "yin xing"; here each
// Chinese run is cut into words and every character gets its reading from its
// word: words from the dictionary, characters alone by their most common
// reading, then the tone changes of 一 and 不 and of two third tones.
// A polyphone's reading is also asked of a trained model that reads the whole
// line (see PolyphoneModel), among that character's readings; how far its
// answer is trusted against the word tables is Arbitration's. A few lone
// polyphones are read by the words beside them first (你得去, 慢慢地).
// Everything else (Latin words, a number inside one, punctuation, line
// breaks) passes through, so English is still read as English and sentences
// keep their pauses. A syllable of a form said in words leads back to the
// whole form.
//
// A user's corrections, a file of lines as "行长 hang2 zhang3", win over the
// dictionary; the file is read again whenever it changes. Only a regular
// file of at most kMaxCorrectionsBytes is read: a named pipe in its place
// would hold speech in open() for ever, and a link to /dev/zero or a huge
// file would take memory without end. One refused is named on standard
// error, and the tables read alone.
class MandarinFrontEnd {
public:
    // Twenty times the built-in tables.
    static constexpr qint64 kMaxCorrectionsBytes = 4 << 20;

    // The built-in polyphone model, or none: the word tables alone decide.
    enum class Model { BuiltIn, None };

    explicit MandarinFrontEnd(QString correctionsFile = {}, Model model = Model::BuiltIn);

    MandarinReading read(QStringView text);

    // Each code point's reading before the tone changes of 一, 不 and two
    // third tones; empty where `text` is not read as Chinese. No numbers are
    // said in words first.
    std::vector<QString> readingsBeforeToneChanges(QStringView text);

    void setArbitration(const Arbitration &arbitration) { m_arbitration = arbitration; }
    // Without the model, the word tables alone decide.
    void setModel(const PolyphoneModel *model)
    {
        m_model = model;
        m_modelChosen = true;
    }

    // The built-in tables, read once per process.
    static const MandarinDictionary &builtIn();

private:
    struct Syllable;
    struct Guess;
    void prepare();
    void refreshCorrections();
    std::vector<Guess> guesses(const std::vector<char32_t> &text, const std::vector<bool> &readable) const;
    std::vector<Syllable> readRun(std::span<const char32_t> run, std::span<const Guess> guesses) const;
    static void changeTones(std::span<const char32_t> run, std::vector<Syllable> *syllables);
    const QStringList *wordReadings(const QString &word) const;
    QStringList characterReadings(char32_t character) const;

    const MandarinDictionary *m_builtIn = nullptr; // at the first text: start-up does not wait for it
    const PolyphoneModel *m_model = nullptr;       // the built-in one, waited for at the first text
    bool m_modelChosen = false;
    std::future<const PolyphoneModel *> m_loading; // the built-in model being read
    Arbitration m_arbitration;
    MandarinDictionary m_corrections;
    QString m_correctionsFile;
    // Tells one version of the corrections file from the next: one put in
    // place by a rename, as the corrections editor saves, is a new inode,
    // also when written within the clock tick of the one before.
    struct FileStamp {
        qint64 device = -1, inode = -1, size = -1, modified = -1; // all -1: no file
        bool operator==(const FileStamp &) const = default;
    };
    FileStamp m_correctionsStamp;
};

} // namespace mandarin
