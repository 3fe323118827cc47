#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <vector>

namespace mandarin {

// Which reading a polyphonic character has in its sentence, by g2pM's trained
// network (Park and Lee, Interspeech 2020; Apache-2.0, see model/NOTICE): the
// characters' embeddings through one bidirectional LSTM, then two dense
// layers at each character asked about.
class PolyphoneModel {
public:
    static constexpr int kUnits = 32;
    static constexpr int kEmbedding = 64;
    static constexpr int kGates = 4 * kUnits;

    // The model compiled into the program, read at its first use, once per
    // process; a broken build (missing resources) gives an empty model.
    static const PolyphoneModel &builtIn();

    // Reads the files of `folder` (characters.txt, readings.txt,
    // candidates.tsv, weights.f32, weights.txt); says what is wrong in
    // `problem` and stays empty when it cannot.
    bool load(const QString &folder, QString *problem = nullptr);
    bool isEmpty() const { return m_readings.isEmpty(); }

    // The readings a character may have, as indexes of reading(); empty for
    // a character the model was not trained for.
    std::span<const int> candidates(char32_t character) const;
    // A reading as the tables write it: "nv3", "lve4".
    const QString &reading(int index) const { return m_readings[index]; }
    int readingCount() const { return int(m_readings.size()); }

    // The scores of every reading (readingCount() each, one after another)
    // at each of `positions` of `sentence`.
    std::vector<float> scores(std::span<const char32_t> sentence, std::span<const int> positions) const;

    // Bytes the loaded model takes.
    qint64 memory() const;

private:
    struct Weights; // Eigen's matrices, kept out of the header

    QHash<char32_t, int> m_ids;
    QStringList m_readings;
    QHash<char32_t, std::vector<int>> m_candidates;
    std::shared_ptr<const Weights> m_weights;
};

} // namespace mandarin
