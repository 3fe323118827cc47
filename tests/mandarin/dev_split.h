#pragma once

// The development split of g2pM's benchmark: sentences with one polyphone
// between two U+2581 marks, and its reading on the same line of dev.lb.
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

struct DevSentence {
    std::vector<char32_t> text; // without the marks
    int position = 0;
    QString reading;
};

inline std::vector<DevSentence> readDevSplit()
{
    QFile sentences(QStringLiteral(MANDARIN_TEST_DATA "/dev.sent"));
    QFile labels(QStringLiteral(MANDARIN_TEST_DATA "/dev.lb"));
    if (!sentences.open(QIODevice::ReadOnly) || !labels.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(sentences.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList readings = QString::fromUtf8(labels.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != readings.size())
        return {};
    std::vector<DevSentence> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        DevSentence s;
        s.reading = readings[i].trimmed();
        s.position = -1;
        for (uint c : lines[i].toUcs4()) {
            if (c == 0x2581) {
                if (s.position < 0)
                    s.position = int(s.text.size());
                continue;
            }
            s.text.push_back(char32_t(c));
        }
        out.push_back(std::move(s));
    }
    return out;
}
