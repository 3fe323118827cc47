#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace mandarin {

// A word the pronunciation file corrects, as the front end takes it.
struct WordCorrection {
    QString word;
    QStringList readings; // "hang2", one per character
    int line = 0;         // its line in the file, from 1
};

// Changes the word corrections of a person's pronunciation file (see
// MandarinDictionary for its format) one word at a time, and leaves every
// other line as it was, byte for byte: comments, [chars] sections, lines
// the front end cannot read, the line ends. The file is read as the front
// end reads it (a regular file of at most MandarinFrontEnd::
// kMaxCorrectionsBytes) and written whole or not at all, so the speech
// thread never reads half a file.
//
// Each change reads the file again first: an edit made meanwhile by hand is
// kept, not overwritten with what was read before.
class PronunciationFile {
public:
    explicit PronunciationFile(QString path);

    const QString &path() const { return m_path; }

    // Reads the file; a missing one is an empty one. False, with the reason
    // in errorString(), when what stands there cannot be read.
    bool load();
    // The corrected words in the order of the file, each once: of a word
    // listed twice, the later line, which is the one that counts.
    const std::vector<WordCorrection> &words() const { return m_words; }
    std::optional<WordCorrection> find(const QString &word) const;

    // Gives `word` these readings ("hang2"): its line is rewritten in place,
    // or a line is added after the last one of the [words] section (made
    // when the file has none). False, with the reason in errorString() and
    // the file as it was, for a word or readings the front end would not
    // take, or a file that cannot be read or written.
    bool setReadings(const QString &word, const QStringList &readings);
    // Takes away every line of `word`, so that no earlier one comes to count.
    bool remove(const QString &word);

    QString errorString() const { return m_error; }

private:
    struct Line {
        QByteArray text; // without its end
        QByteArray end;  // "\n", "\r\n", or none on a last line without one
        enum class Kind { Blank, Comment, Header, Word, Other } kind = Kind::Blank;
        bool wordsSection = true;
        QString word; // of a readable word line
    };

    bool fail(const QString &error);
    bool parse(const QByteArray &bytes);
    QByteArray lineEnd() const;
    qsizetype placeForNewWord(bool *needsHeader) const;
    bool save();

    QString m_path;
    std::vector<Line> m_lines;
    std::vector<WordCorrection> m_words;
    QString m_error;
};

} // namespace mandarin
