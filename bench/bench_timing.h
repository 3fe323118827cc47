#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

// The best of a few runs: the least disturbed by whatever else the machine does.
template <typename F>
double bestSeconds(int rounds, F &&work)
{
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        best = std::min(best, clock.nsecsElapsed() / 1e9);
    }
    return best;
}

// One figure with its target, which it must not exceed.
inline void reportAtMost(const char *what, double value, const char *unit, double target)
{
    std::printf("%-44s %10.3f %-3s (target <= %g %s: %s)\n", what, value, unit, target, unit,
                value <= target ? "met" : "NOT met");
}
