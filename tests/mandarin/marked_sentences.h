#pragma once

// Sentences with one polyphone between two U+2581 marks and its reading:
// g2pM's development split (dev.sent, and the reading on the same line of
// dev.lb) and our everyday sentences (everyday.txt: sentence, tab, reading).
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

struct MarkedSentence {
    std::vector<char32_t> text; // without the marks
    int position = -1;
    QString reading;

    QString plain() const { return QString::fromUcs4(text.data(), qsizetype(text.size())); }
};

inline MarkedSentence markedSentence(const QString &line, const QString &reading)
{
    MarkedSentence s;
    // g2pM's labels write ü as "u:", the program as v.
    s.reading = reading.trimmed().replace(QStringLiteral("u:"), QStringLiteral("v"));
    for (uint c : line.toUcs4()) {
        if (c == 0x2581) {
            if (s.position < 0)
                s.position = int(s.text.size());
            continue;
        }
        s.text.push_back(char32_t(c));
    }
    return s;
}

inline QStringList dataLines(const char *name)
{
    QFile file(QStringLiteral(MANDARIN_TEST_DATA "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

inline std::vector<MarkedSentence> readDevSplit()
{
    const QStringList lines = dataLines("dev.sent"), readings = dataLines("dev.lb");
    std::vector<MarkedSentence> out;
    if (lines.size() == readings.size())
        for (qsizetype i = 0; i < lines.size(); ++i)
            out.push_back(markedSentence(lines[i], readings[i]));
    return out;
}

inline std::vector<MarkedSentence> readEverydaySentences()
{
    std::vector<MarkedSentence> out;
    for (const QString &line : dataLines("everyday.txt")) {
        const QStringList parts = line.split(u'\t');
        if (!line.startsWith(u'#') && parts.size() == 2)
            out.push_back(markedSentence(parts[0], parts[1]));
    }
    return out;
}
