#include "fuzz_check.h"
#include "mandarin/dictionary.h"

#include <algorithm>
#include <vector>

// A person's pronunciation file may hold anything. Each line it cannot read
// is named once, by a number within the file's lines and in order; what it
// takes holds to the bounds its readers count on: a word's readings are one
// per character and each a syllable with its tone, no listed word is longer
// than the file's longest line, and a character's readings are never empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fuzz::utf8Text(data, size);
    const QList<QStringView> lines = QStringView(text).split(u'\n');

    mandarin::MandarinDictionary dictionary;
    std::vector<int> bad;
    dictionary.add(text, [&](int number, QStringView line) {
        fuzz::require(number >= 1 && number <= int(lines.size()), "a bad line's number is one of the file's");
        fuzz::require(bad.empty() || number > bad.back(), "bad lines are named once, in order");
        fuzz::require(lines[number - 1].contains(line.trimmed()), "a bad line is named with its own text");
        bad.push_back(number);
    });

    qsizetype longestLine = 1;
    for (const QStringView line : lines)
        longestLine = std::max<qsizetype>(longestLine, mandarin::characterCount(line));
    fuzz::require(dictionary.longestWord() <= longestLine, "no word is longer than a line");

    for (const QStringView line : lines) {
        const QList<QStringView> parts = line.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (!parts.isEmpty()) {
            if (const QStringList *readings = dictionary.word(parts.front().toString())) {
                fuzz::require(readings->size() == mandarin::characterCount(parts.front()),
                              "a word has one reading per character");
                fuzz::require(std::all_of(readings->begin(), readings->end(), mandarin::MandarinDictionary::isReading),
                              "every reading of a word is a syllable and its tone");
            }
        }
        for (const uint character : line.toUcs4()) {
            const QStringList readings = dictionary.readingsOf(char32_t(character));
            fuzz::require(std::all_of(readings.begin(), readings.end(), mandarin::MandarinDictionary::isReading),
                          "every reading of a character is a syllable and its tone");
        }
    }
    return 0;
}
