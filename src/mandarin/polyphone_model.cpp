#include "mandarin/polyphone_model.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mandarin {
namespace {

constexpr int kPad = 0, kUnknown = 1, kBegin = 2, kEnd = 3;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// e^x to within a few units in the last place (Cephes' polynomial), written
// so that the compiler does several at once: std::exp and std::tanh took more
// than half of the model's time, one value at a time.
inline float exponential(float x)
{
    x = std::clamp(x, -87.0f, 87.0f);
    const int k = int(x * 1.44269504f + (x < 0 ? -0.5f : 0.5f));
    const float r = x - float(k) * 0.693359375f + float(k) * 2.12194440e-4f;
    float p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    p = p * r * r + r + 1.0f;
    return p * std::bit_cast<float>((k + 127) << 23);
}

// `rows` x `columns` row by row, as stored, to column by column.
std::vector<float> transposed(const float *matrix, int rows, int columns)
{
    std::vector<float> out(std::size_t(rows) * std::size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out[std::size_t(c) * std::size_t(rows) + std::size_t(r)] =
                matrix[std::size_t(r) * std::size_t(columns) + std::size_t(c)];
    return out;
}

// out += matrix · x, the matrix column by column.
void addProduct(const float *__restrict matrix, int rows, const float *__restrict x, int columns, float *__restrict out)
{
    for (int c = 0; c < columns; ++c) {
        const float value = x[c];
        const float *column = matrix + std::size_t(c) * std::size_t(rows);
        for (int r = 0; r < rows; ++r)
            out[r] += column[r] * value;
    }
}

} // namespace

const PolyphoneModel &PolyphoneModel::builtIn()
{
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
    const auto fail = [&](const QString &why) {
        *this = PolyphoneModel();
        if (problem)
            *problem = why;
        return false;
    };
    const auto text = [&](const char *name) {
        return QString::fromUtf8(fileBytes(folder + u'/' + QLatin1String(name)));
    };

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
    QStringList readings = text("readings.txt").split(u'\n', Qt::SkipEmptyParts);
    if (vocabulary <= kEnd || readings.isEmpty())
        return fail(QStringLiteral("characters.txt 或 readings.txt 缺失"));
    QHash<QString, int> readingIndex;
    for (int i = 0; i < readings.size(); ++i)
        readingIndex.insert(readings[i], i);
    for (const QString &line : text("candidates.tsv").split(u'\n', Qt::SkipEmptyParts)) {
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
        std::vector<float> values;
    };
    Array arrays[] = {
        {"embedding", vocabulary, kEmbedding, {}},
        {"forward.weight_input", kGates, kEmbedding, {}},
        {"forward.weight_hidden", kGates, kUnits, {}},
        {"forward.bias_input", kGates, 1, {}},
        {"forward.bias_hidden", kGates, 1, {}},
        {"backward.weight_input", kGates, kEmbedding, {}},
        {"backward.weight_hidden", kGates, kUnits, {}},
        {"backward.bias_input", kGates, 1, {}},
        {"backward.bias_hidden", kGates, 1, {}},
        {"hidden.weight", kUnits, 2 * kUnits, {}},
        {"hidden.bias", kUnits, 1, {}},
        {"output.weight", classes, kUnits, {}},
        {"output.bias", classes, 1, {}},
    };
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
            if (parts[1] != shape || offset < 0 || offset + bytes > weights.size())
                return fail(QStringLiteral("weights.txt 中 %1 的形状或位置不对").arg(parts[0]));
            a.values.resize(std::size_t(a.rows) * std::size_t(a.columns));
            std::memcpy(a.values.data(), weights.constData() + offset, std::size_t(bytes));
        }
    }
    for (const Array &a : arrays)
        if (a.values.empty())
            return fail(QStringLiteral("weights.txt 缺少 ") + QLatin1String(a.name));

    m_readings = std::move(readings);
    m_embedding = std::move(arrays[0].values);
    for (int d = 0; d < 2; ++d) {
        const Array *a = &arrays[1 + 4 * d];
        m_input[d] = transposed(a[0].values.data(), kGates, kEmbedding);
        m_hidden[d] = transposed(a[1].values.data(), kGates, kUnits);
        m_bias[d] = a[2].values;
        for (int g = 0; g < kGates; ++g)
            m_bias[d][std::size_t(g)] += a[3].values[std::size_t(g)];
    }
    m_dense = transposed(arrays[9].values.data(), kUnits, 2 * kUnits);
    m_denseBias = std::move(arrays[10].values);
    m_output = transposed(arrays[11].values.data(), classes, kUnits);
    m_outputBias = std::move(arrays[12].values);
    return true;
}

std::span<const int> PolyphoneModel::candidates(char32_t character) const
{
    const auto found = m_candidates.constFind(character);
    return found == m_candidates.cend() ? std::span<const int>() : std::span<const int>(*found);
}

void PolyphoneModel::run(const std::vector<int> &ids, const float *weightInput, const float *weightHidden,
                         const float *bias, bool backward, std::span<const int> positions,
                         std::vector<float> *states) const
{
    float h[kUnits] = {}, c[kUnits] = {}, z[kGates];
    const int n = int(ids.size());
    std::size_t next = backward ? positions.size() : 0; // positions are in order
    for (int step = 0; step < n; ++step) {
        const int at = backward ? n - 1 - step : step;
        std::memcpy(z, bias, sizeof z);
        addProduct(weightInput, kGates, &m_embedding[std::size_t(ids[std::size_t(at)]) * kEmbedding], kEmbedding, z);
        addProduct(weightHidden, kGates, h, kUnits, z);
        // σ(x) = 1 / (1 + e^-x), tanh(x) = 1 - 2 / (e^2x + 1).
        float e[kGates];
        for (int g = 0; g < kGates; ++g)
            e[g] = exponential(g >= 2 * kUnits && g < 3 * kUnits ? 2 * z[g] : -z[g]);
        float cell[kUnits];
        for (int u = 0; u < kUnits; ++u) {
            const float i = 1 / (1 + e[u]), f = 1 / (1 + e[kUnits + u]), g = 1 - 2 / (e[2 * kUnits + u] + 1);
            c[u] = f * c[u] + i * g;
            cell[u] = exponential(2 * c[u]);
        }
        for (int u = 0; u < kUnits; ++u)
            h[u] = (1 - 2 / (cell[u] + 1)) / (1 + e[3 * kUnits + u]);
        // The input is shifted by one: <BEGIN> stands before the sentence.
        if (backward) {
            while (next > 0 && positions[next - 1] + 1 == at)
                std::memcpy(&(*states)[(next-- - 1) * 2 * kUnits + kUnits], h, sizeof h);
        } else {
            while (next < positions.size() && positions[next] + 1 == at)
                std::memcpy(&(*states)[next++ * 2 * kUnits], h, sizeof h);
        }
    }
}

std::vector<float> PolyphoneModel::scores(std::span<const char32_t> sentence, std::span<const int> positions) const
{
    const int classes = readingCount();
    std::vector<float> out(positions.size() * std::size_t(classes));
    if (isEmpty() || positions.empty())
        return out;
    std::vector<int> ids;
    ids.reserve(sentence.size() + 2);
    ids.push_back(kBegin);
    for (char32_t character : sentence)
        ids.push_back(m_ids.value(character, kUnknown));
    ids.push_back(kEnd);
    Q_UNUSED(kPad);

    std::vector<float> states(positions.size() * 2 * kUnits);
    for (int d = 0; d < 2; ++d)
        run(ids, m_input[d].data(), m_hidden[d].data(), m_bias[d].data(), d == 1, positions, &states);
    for (std::size_t p = 0; p < positions.size(); ++p) {
        float hidden[kUnits];
        std::memcpy(hidden, m_denseBias.data(), sizeof hidden);
        addProduct(m_dense.data(), kUnits, &states[p * 2 * kUnits], 2 * kUnits, hidden);
        for (float &v : hidden)
            v = std::max(v, 0.0f);
        float *logits = &out[p * std::size_t(classes)];
        std::memcpy(logits, m_outputBias.data(), std::size_t(classes) * sizeof(float));
        addProduct(m_output.data(), classes, hidden, kUnits, logits);
    }
    return out;
}

qint64 PolyphoneModel::memory() const
{
    qint64 floats = qint64(m_embedding.size() + m_dense.size() + m_denseBias.size() + m_output.size()
                           + m_outputBias.size());
    for (int d = 0; d < 2; ++d)
        floats += qint64(m_input[d].size() + m_hidden[d].size() + m_bias[d].size());
    qint64 candidates = 0;
    for (const std::vector<int> &list : m_candidates)
        candidates += qint64(list.size() * sizeof(int) + sizeof list + sizeof(char32_t));
    return floats * qint64(sizeof(float)) + candidates + m_ids.size() * qint64(sizeof(char32_t) + sizeof(int))
        + m_readings.size() * 16;
}

} // namespace mandarin
