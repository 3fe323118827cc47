#pragma once

#include <QString>

#include <vector>

namespace mandarin {

// A stretch of the written text and what stands for it in the text to be
// read: the same characters, or the words a form written in digits and
// signs is said with.
struct WrittenPiece {
    qsizetype said = 0;
    qsizetype saidLength = 0;
    qsizetype source = 0;
    qsizetype sourceLength = 0;
    bool replaced = false;
};

struct SaidNumbers {
    QString said;
    std::vector<WrittenPiece> pieces; // in order, each text covered without gap

    // The source characters [begin, end) that the said characters [from, to)
    // stand for: a character inside a replaced form stands for all of it.
    std::pair<qsizetype, qsizetype> sourceRange(qsizetype from, qsizetype to) const;
};

// Numbers, dates, times, money, units and formulas in `text` as a Mandarin
// speaker says them, in Chinese characters: "2024年" as 二零二四年, "3.5元"
// as 三点五元, "-5℃" as 零下五摄氏度, "12:30" as 十二点三十分 but "比分是3:2"
// as 三比二. What a form means is read from its shape and the words around
// it. A number inside a Latin word ("MP3", "Win10") or among English words
// stays as it is, and so does everything that is no such form.
SaidNumbers sayNumbers(QStringView text);

} // namespace mandarin
