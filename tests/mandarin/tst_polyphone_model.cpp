// The trained polyphone model as the program runs it: the published model's
// accuracy on the development split, to the sentence.
#include "dev_split.h"
#include "mandarin/polyphone_model.h"

#include <QTest>

#include <algorithm>
#include <cstdio>

class PolyphoneModelTest : public QObject {
    Q_OBJECT

private slots:
    void reproducesThePublishedAccuracy()
    {
        const std::vector<DevSentence> dev = readDevSplit();
        QCOMPARE(dev.size(), std::size_t(9893));
        const mandarin::PolyphoneModel &model = mandarin::PolyphoneModel::builtIn();
        QVERIFY(!model.isEmpty());
        int right = 0, rightAmongCandidates = 0;
        for (const DevSentence &s : dev) {
            const int at[] = {s.position};
            const std::vector<float> scores = model.scores(s.text, at);
            const int best = int(std::max_element(scores.begin(), scores.end()) - scores.begin());
            right += model.reading(best) == s.reading;
            const std::span<const int> candidates = model.candidates(s.text[std::size_t(s.position)]);
            QVERIFY(!candidates.empty());
            const int chosen = *std::max_element(candidates.begin(), candidates.end(), [&](int a, int b) {
                return scores[std::size_t(a)] < scores[std::size_t(b)];
            });
            rightAmongCandidates += model.reading(chosen) == s.reading;
        }
        std::printf("dev: %.2f %% (%d of %zu), among the character's readings %.2f %% (%d)\n",
                    100.0 * right / double(dev.size()), right, dev.size(),
                    100.0 * rightAmongCandidates / double(dev.size()), rightAmongCandidates);
        QCOMPARE(right, 9632);
    }
};

QTEST_GUILESS_MAIN(PolyphoneModelTest)
#include "tst_polyphone_model.moc"
