#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace mandarin {

// Pinyin readings of Chinese characters and words: "hang2", tone 5 for the
// neutral tone, v for ü.
//
// The text format, shared by the built-in tables and a user's corrections:
//   # a comment
//   [chars]                 then per line: readings, a tab, characters that
//   xing2 hang2<TAB>行桁      have them (the most common reading first)
//   [words]                 then per line: a word and one reading per
//   银行 yin2 hang2          character; also the lines before any section
class MandarinDictionary {
public:
    // Called with the number (from 1) and text of each line it cannot read.
    using BadLine = std::function<void(int number, QStringView line)>;

    // Adds what `text` holds; later entries win over earlier ones.
    void add(QStringView text, const BadLine &bad = {});

    // A character's readings, the most common first; empty when unknown.
    QStringList readingsOf(char32_t character) const { return m_chars.value(character); }
    // A word's readings, one per character; null when it is not listed.
    const QStringList *word(const QString &word) const;
    bool hasWords() const { return !m_words.isEmpty(); }
    // The longest listed word, in characters.
    int longestWord() const { return m_longestWord; }

    // Whether some character of the [chars] lines has this syllable, in any
    // tone: "hang2" is known, "hnag2" is a slip of the keyboard.
    bool knowsSyllable(QStringView reading) const { return m_syllables.contains(reading.chopped(1).toString()); }

    // "hang2", "lv4", "zi5": letters and a tone.
    static bool isReading(QStringView syllable);

    struct WordLine {
        QString word;
        QStringList readings;
    };
    // A [words] line as add() takes it: a word and one reading per
    // character, separated by spaces or tabs; false when it is none.
    static bool readWordLine(QStringView line, WordLine *out);

private:
    bool addChars(QStringView line);
    bool addWord(QStringView line);

    QHash<char32_t, QStringList> m_chars;
    QSet<QString> m_syllables; // without their tones
    QHash<QString, QStringList> m_words;
    int m_longestWord = 1;
};

// The characters the front end reads as Chinese: the CJK ideographs and 〇.
inline bool isChineseCharacter(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x20000 && c <= 0x3134F) || c == 0x3007;
}

// The characters of a text as code points (a character outside the Basic
// Multilingual Plane is one, not two halves).
inline int characterCount(QStringView text) { return int(text.toUcs4().size()); }

// The code point that starts at `at`, and how many UTF-16 units it takes; a
// lone half of a pair stands for itself.
struct CodePoint {
    char32_t value = 0;
    qsizetype length = 1;
};
inline CodePoint codePointAt(QStringView text, qsizetype at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(text[at], text[at + 1]), 2};
    return {text[at].unicode(), 1};
}

} // namespace mandarin
