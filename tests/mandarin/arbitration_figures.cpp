// Prints how often the front end reads the marked polyphone right, on the
// development split and on the everyday sentences, for each way of sharing
// the choice between the word tables and the model. Run by hand when the
// rules change; the chosen way's figures are held by the front end's test.
#include "mandarin/front_end.h"
#include "marked_sentences.h"

#include <cmath>
#include <cstdio>

namespace {

double accuracy(mandarin::MandarinFrontEnd &frontEnd, const std::vector<MarkedSentence> &sentences)
{
    int right = 0;
    for (const MarkedSentence &s : sentences)
        right += frontEnd.readingsBeforeToneChanges(s.plain())[std::size_t(s.position)] == s.reading;
    return 100.0 * right / double(sentences.size());
}

} // namespace

int main()
{
    const std::vector<MarkedSentence> dev = readDevSplit(), everyday = readEverydaySentences();
    if (dev.empty() || everyday.empty())
        return 1;
    std::printf("%zu + %zu sentences\n%-48s %8s %9s\n", dev.size(), everyday.size(), "variant", "dev", "everyday");
    const float never = INFINITY;
    mandarin::MandarinFrontEnd frontEnd;
    const auto row = [&](const char *name, const mandarin::PolyphoneModel *model, mandarin::Arbitration a) {
        frontEnd.setModel(model);
        frontEnd.setArbitration(a);
        std::printf("%-48s %7.2f%% %8.2f%%\n", name, accuracy(frontEnd, dev), accuracy(frontEnd, everyday));
    };
    const mandarin::PolyphoneModel *model = &mandarin::PolyphoneModel::builtIn();
    row("word tables alone", nullptr, {});
    char name[80];
    for (int shortest : {0, 8, 10}) {
        std::printf("lines of %d characters or more:\n", shortest);
        row("  model everywhere", model, {0, 0, false, shortest});
        row("  model everywhere, tables' neutral tones", model, {0, 0, true, shortest});
        row("  model for lone characters", model, {never, 0, false, shortest});
        row("  model for lone ones, tables' neutral tones", model, {never, 0, true, shortest});
        for (float inside : {4.0f, 8.0f, 12.0f, 16.0f}) {
            std::snprintf(name, sizeof name, "  lone; in a word at margin >= %g", double(inside));
            row(name, model, {inside, 0, false, shortest});
        }
        for (float alone : {1.0f, 2.0f}) {
            std::snprintf(name, sizeof name, "  lone at margin >= %g; never in a word", double(alone));
            row(name, model, {never, alone, false, shortest});
        }
    }
    return 0;
}
