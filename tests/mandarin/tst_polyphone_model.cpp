// The trained polyphone model as the program runs it: the published model's
// accuracy on the development split, to the sentence; and the front end,
// which weighs it against the word tables, on that split and on everyday
// sentences.
#include "mandarin/front_end.h"
#include "mandarin/polyphone_model.h"
#include "marked_sentences.h"

#include <QTest>

#include <algorithm>
#include <cstdio>

class PolyphoneModelTest : public QObject {
    Q_OBJECT

private slots:
    void reproducesThePublishedAccuracy()
    {
        const std::vector<MarkedSentence> dev = readDevSplit();
        QCOMPARE(dev.size(), std::size_t(9893));
        const mandarin::PolyphoneModel &model = mandarin::PolyphoneModel::builtIn();
        QVERIFY(!model.isEmpty());
        int right = 0, rightAmongCandidates = 0;
        for (const MarkedSentence &s : dev) {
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

    // The model's readings are weighed against the tables' and handed to
    // espeak-ng: spelt as the tables spell them, ü as v.
    void readsInTheTablesSpelling()
    {
        const mandarin::PolyphoneModel &model = mandarin::PolyphoneModel::builtIn();
        QVERIFY(!model.isEmpty());
        for (int i = 0; i < model.readingCount(); ++i)
            QVERIFY2(mandarin::MandarinDictionary::isReading(model.reading(i)), qPrintable(model.reading(i)));
        for (const char32_t c : {U'女', U'绿', U'率'}) {
            mandarin::MandarinFrontEnd frontEnd;
            const QString reading = frontEnd
                                        .readingsBeforeToneChanges(QString::fromUcs4(&c, 1)
                                                                   + QStringLiteral("字在一个很长的句子里面"))
                                        .front();
            QVERIFY2(mandarin::MandarinDictionary::isReading(reading), qPrintable(reading));
        }
    }

    // The figures of the way chosen (tests/mandarin/arbitration_figures
    // prints every way tried), as sentences read right.
    void frontEndReadsPolyphonesBySentence_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("leastRight");
        QTest::newRow("development split") << 0 << 9664;
        QTest::newRow("everyday sentences") << 1 << 202;
    }
    void frontEndReadsPolyphonesBySentence()
    {
        QFETCH(int, set);
        QFETCH(int, leastRight);
        const std::vector<MarkedSentence> sentences = set == 0 ? readDevSplit() : readEverydaySentences();
        QVERIFY(sentences.size() >= 150);
        mandarin::MandarinFrontEnd frontEnd;
        int right = 0;
        for (const MarkedSentence &s : sentences)
            right += frontEnd.readingsBeforeToneChanges(s.plain())[std::size_t(s.position)] == s.reading;
        std::printf("%.2f %% (%d of %zu)\n", 100.0 * right / double(sentences.size()), right, sentences.size());
        QVERIFY2(right >= leastRight, qPrintable(QString::number(right)));
    }
};

QTEST_GUILESS_MAIN(PolyphoneModelTest)
#include "tst_polyphone_model.moc"
