/*
 * Scores the possible readings of a Chinese character in its sentence with a bidirectional LSTM
 * evaluated in Eigen. load reads a folder of text tables and a float file, then builds Weights
 * from the arrays that weights.txt locates and shape-checks. The text tables are the characters
 * with their ids, the readings, and each character's candidate readings. Any failure resets the
 * model to empty. builtIn loads once from a Qt resource. scores runs both directions over the
 * sentence framed by begin and end ids, then turns the two states at each asked position into one
 * score per reading.
 */
#include "mandarin/polyphone_model.h"

#include <QFile>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mandarin {
namespace {

// Reserved embedding rows: an unlisted character becomes kUnknown, and kBegin and kEnd frame each
// sentence.
constexpr int kPad = 0, kUnknown = 1, kBegin = 2, kEnd = 3;

// An unreadable file gives empty bytes, which load then reports through its own checks.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each array from `weights.f32`, row by row as stored.
template <typename Matrix>
void fill(Matrix *matrix, const float *values)
{
    // Element access places value r * cols + c at (r, c) whatever the matrix's storage order.
    for (Eigen::Index r = 0; r < matrix->rows(); ++r)
        for (Eigen::Index c = 0; c < matrix->cols(); ++c)
            (*matrix)(r, c) = values[r * matrix->cols() + c];
}

} // namespace

// Per-direction arrays are indexed 0 forward and 1 backward; embedding and output have as many
// rows as ids and readings.
struct PolyphoneModel::Weights {
    Eigen::Matrix<float, Eigen::Dynamic, kEmbedding, Eigen::RowMajor> embedding;
    Eigen::Matrix<float, kGates, kEmbedding> input[2];
    Eigen::Matrix<float, kGates, kUnits> hidden[2];
    Eigen::Matrix<float, kGates, 1> bias[2]; // both biases summed
    Eigen::Matrix<float, kUnits, 2 * kUnits> dense;
    Eigen::Matrix<float, kUnits, 1> denseBias;
    Eigen::Matrix<float, Eigen::Dynamic, kUnits> output;
    Eigen::VectorXf outputBias;
};

const PolyphoneModel &PolyphoneModel::builtIn()
{
    // Loaded on first use; a failure is printed and leaves an empty model rather than stopping.
    static const PolyphoneModel model = [] {
        PolyphoneModel m;
        QString problem;
        if (!m.load(QStringLiteral(":/mandarin/model"), &problem))
            std::fprintf(stderr, "多音字模型未读取：%s\n", problem.toLocal8Bit().constData());
        return m;
    }();
    return model;
}

bool PolyphoneModel::load(const QString &folder, QString *problem)
{
    *this = PolyphoneModel();
    // On failure the model is reset again so no half-loaded tables stay behind; the reason is set
    // only when problem is not null.
    const auto fail = [&](const QString &why) {
        *this = PolyphoneModel();
        if (problem)
            *problem = why;
        return false;
    };
    const auto text = [&](const char *name) {
        return QString::fromUtf8(fileBytes(folder + u'/' + QLatin1String(name)));
    };
    // g2pM writes ü as "u:" (nu:3), the tables and espeak-ng as v (nv3):
    // spelt two ways, a model reading would reach espeak-ng unreadable and
    // never compare equal to the tables' one it is weighed against.
    const auto readingsText = [&](const char *name) {
        return text(name).replace(QStringLiteral("u:"), QStringLiteral("v"));
    };

    // Each non-empty line takes the next id, but only a line of exactly one code point is looked
    // up by character; other lines keep an embedding row no character reaches.
    const QStringList characters = text("characters.txt").split(u'\n');
    int id = 0;
    for (const QString &line : characters) {
        const QList<uint> code = line.toUcs4();
        if (code.size() == 1)
            m_ids.insert(char32_t(code.front()), id);
        if (!line.isEmpty())
            ++id;
    }
    const int vocabulary = id;
    QStringList readings = readingsText("readings.txt").split(u'\n', Qt::SkipEmptyParts);
    // With kEnd or fewer ids the reserved ids would not all have rows.
    if (vocabulary <= kEnd || readings.isEmpty())
        return fail(QStringLiteral("characters.txt 或 readings.txt 缺失"));
    // A reading listed twice maps to its later line.
    QHash<QString, int> readingIndex;
    for (int i = 0; i < readings.size(); ++i)
        readingIndex.insert(readings[i], i);
    // Each line is a character, a tab and space-separated readings; a character on several lines
    // gathers all of them in order.
    for (const QString &line : readingsText("candidates.tsv").split(u'\n', Qt::SkipEmptyParts)) {
        const QList<QStringView> parts = QStringView(line).split(u'\t');
        const QList<uint> code = parts.front().toUcs4();
        if (parts.size() != 2 || code.size() != 1)
            return fail(QStringLiteral("candidates.tsv 看不懂：") + line);
        std::vector<int> &list = m_candidates[char32_t(code.front())];
        for (QStringView reading : parts[1].split(u' ', Qt::SkipEmptyParts)) {
            const auto found = readingIndex.constFind(reading.toString());
            if (found == readingIndex.cend())
                return fail(QStringLiteral("candidates.tsv 的读音不在 readings.txt 里：") + reading.toString());
            list.push_back(*found);
        }
    }

    const QByteArray weights = fileBytes(folder + QStringLiteral("/weights.f32"));
    const int classes = int(readings.size());
    // name, rows, columns: what the network needs, each array's shape checked.
    struct Array {
        const char *name;
        int rows, columns;
        const float *values = nullptr;
    };
    Array arrays[] = {
        {"embedding", vocabulary, kEmbedding},
        {"forward.weight_input", kGates, kEmbedding},
        {"forward.weight_hidden", kGates, kUnits},
        {"forward.bias_input", kGates, 1},
        {"forward.bias_hidden", kGates, 1},
        {"backward.weight_input", kGates, kEmbedding},
        {"backward.weight_hidden", kGates, kUnits},
        {"backward.bias_input", kGates, 1},
        {"backward.bias_hidden", kGates, 1},
        {"hidden.weight", kUnits, 2 * kUnits},
        {"hidden.bias", kUnits, 1},
        {"output.weight", classes, kUnits},
        {"output.bias", classes, 1},
    };
    // Copied out whole: a resource's bytes need not be aligned for floats.
    std::vector<float> all(std::size_t(weights.size()) / sizeof(float));
    // Only whole floats are copied; a missing weights.f32 leaves none, so every array then fails
    // the position check.
    std::memcpy(all.data(), weights.constData(), all.size() * sizeof(float));
    // Each line names an array, its shape as rows or rowsxcolumns, and a byte offset; unknown
    // names are ignored, and a name given twice keeps its last line.
    for (const QString &line : text("weights.txt").split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'\t');
        if (parts.size() != 3)
            return fail(QStringLiteral("weights.txt 看不懂：") + line);
        for (Array &a : arrays) {
            if (parts[0] != QLatin1String(a.name))
                continue;
            const QString shape = a.columns == 1 ? QString::number(a.rows)
                                                 : QStringLiteral("%1x%2").arg(a.rows).arg(a.columns);
            const qint64 offset = parts[2].toLongLong();
            const qint64 bytes = qint64(a.rows) * a.columns * qint64(sizeof(float));
            if (parts[1] != shape || offset < 0 || offset % qint64(sizeof(float)) != 0
                || offset + bytes > weights.size())
                return fail(QStringLiteral("weights.txt 中 %1 的形状或位置不对").arg(parts[0]));
            a.values = all.data() + offset / qint64(sizeof(float));
        }
    }
    for (const Array &a : arrays)
        if (!a.values)
            return fail(QStringLiteral("weights.txt 缺少 ") + QLatin1String(a.name));

    // The indices follow arrays: 0 is the embedding, 1 to 4 and 5 to 8 each direction's input,
    // hidden and two biases, then the dense and output pairs.
    auto w = std::make_shared<Weights>();
    w->embedding.resize(vocabulary, kEmbedding);
    fill(&w->embedding, arrays[0].values);
    for (int d = 0; d < 2; ++d) {
        const Array *a = &arrays[1 + 4 * d];
        fill(&w->input[d], a[0].values);
        fill(&w->hidden[d], a[1].values);
        for (int g = 0; g < kGates; ++g)
            w->bias[d](g) = a[2].values[g] + a[3].values[g];
    }
    fill(&w->dense, arrays[9].values);
    fill(&w->denseBias, arrays[10].values);
    w->output.resize(classes, kUnits);
    fill(&w->output, arrays[11].values);
    w->outputBias.resize(classes);
    fill(&w->outputBias, arrays[12].values);
    m_readings = std::move(readings);
    m_weights = std::move(w);
    return true;
}

std::span<const int> PolyphoneModel::candidates(char32_t character) const
{
    const auto found = m_candidates.constFind(character);
    return found == m_candidates.cend() ? std::span<const int>() : std::span<const int>(*found);
}

std::vector<float> PolyphoneModel::scores(std::span<const char32_t> sentence, std::span<const int> positions) const
{
    // One row of readingCount() scores per position, left at zero when the model is empty or
    // nothing is asked.
    const int classes = readingCount();
    std::vector<float> out(positions.size() * std::size_t(classes));
    if (isEmpty() || positions.empty())
        return out;
    const Weights &w = *m_weights;
    std::vector<int> ids;
    ids.reserve(sentence.size() + 2);
    ids.push_back(kBegin);
    for (char32_t character : sentence)
        ids.push_back(m_ids.value(character, kUnknown));
    ids.push_back(kEnd);
    Q_UNUSED(kPad);

    // Both directions' states at each position asked about; the input is
    // shifted by one, <BEGIN> standing before the sentence.
    Eigen::Matrix<float, 2 * kUnits, Eigen::Dynamic> states(2 * kUnits, Eigen::Index(positions.size()));
    const int n = int(ids.size());
    for (int d = 0; d < 2; ++d) {
        Eigen::Matrix<float, kUnits, 1> h = Eigen::Matrix<float, kUnits, 1>::Zero(), c = h;
        std::size_t next = d == 1 ? positions.size() : 0; // positions are in order
        for (int step = 0; step < n; ++step) {
            // The backward pass walks the ids from the end, so it meets asked positions from the
            // last down.
            const int at = d == 1 ? n - 1 - step : step;
            const Eigen::Matrix<float, kGates, 1> z = w.input[d] * w.embedding.row(ids[std::size_t(at)]).transpose()
                + w.hidden[d] * h + w.bias[d];
            const auto sigmoid = [](const auto &x) { return (1 + (-x.array()).exp()).inverse(); };
            // Gate slices of kUnits: the first scales the tanh of the third into the cell, the
            // second keeps the old cell, and the fourth gates the output.
            c = (sigmoid(z.template segment<kUnits>(kUnits)) * c.array()
                 + sigmoid(z.template segment<kUnits>(0)) * z.template segment<kUnits>(2 * kUnits).array().tanh())
                    .matrix();
            h = (sigmoid(z.template segment<kUnits>(3 * kUnits)) * c.array().tanh()).matrix();
            if (d == 0) {
                // A position p takes the forward state just after its own character at ids index p
                // + 1; repeated positions each get a copy.
                while (next < positions.size() && positions[next] + 1 == at)
                    states.col(Eigen::Index(next++)).head<kUnits>() = h;
            } else {
                // The backward state, likewise after its own character, fills the second half of
                // the same column.
                while (next > 0 && positions[next - 1] + 1 == at)
                    states.col(Eigen::Index(--next)).tail<kUnits>() = h;
            }
        }
    }
    for (std::size_t p = 0; p < positions.size(); ++p) {
        // Both halves pass a dense layer and ReLU, then the output layer gives raw scores, one per
        // reading, with no softmax.
        const Eigen::Matrix<float, kUnits, 1> hidden =
            (w.dense * states.col(Eigen::Index(p)) + w.denseBias).cwiseMax(0.0f);
        Eigen::Map<Eigen::VectorXf>(&out[p * std::size_t(classes)], classes) = w.output * hidden + w.outputBias;
    }
    return out;
}

// An estimate in bytes: four per weight, candidate lists with their vector headers and keys, id
// keys and values, and 16 per reading; hash overhead is not counted.
qint64 PolyphoneModel::memory() const
{
    if (!m_weights)
        return 0;
    const Weights &w = *m_weights;
    qint64 floats = w.embedding.size() + w.dense.size() + w.denseBias.size() + w.output.size() + w.outputBias.size();
    for (int d = 0; d < 2; ++d)
        floats += w.input[d].size() + w.hidden[d].size() + w.bias[d].size();
    qint64 candidates = 0;
    for (const std::vector<int> &list : m_candidates)
        candidates += qint64(list.size() * sizeof(int) + sizeof list + sizeof(char32_t));
    return floats * qint64(sizeof(float)) + candidates + m_ids.size() * qint64(sizeof(char32_t) + sizeof(int))
        + m_readings.size() * 16;
}

} // namespace mandarin
