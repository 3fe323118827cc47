// Slowing speech down below espeak-ng's slowest speed: the samples last as
// much longer as asked, at the same pitch, come out the same however they
// are split into blocks (a piece resumed after a render relies on it), and a
// sink that stops gets nothing more.
#include "speech/espeak/sample_slower.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using speech::SampleSlower;

namespace {

constexpr int kRate = 22050;

// One second of a 150 Hz tone, a voice's pitch.
std::vector<std::int16_t> tone(double hertz = 150, int samples = kRate)
{
    std::vector<std::int16_t> out(samples);
    for (int i = 0; i < samples; ++i)
        out[i] = std::int16_t(8000 * std::sin(2 * std::numbers::pi * hertz * i / kRate));
    return out;
}

// Something more like speech: a pitch gliding from 110 to 240 Hz with its
// overtones, pauses, and bursts of noise.
std::vector<std::int16_t> speechLike()
{
    std::vector<std::int16_t> out(2 * kRate);
    std::uint32_t noise = 12345;
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        phase += 2 * std::numbers::pi * (110 + 65 * t) / kRate;
        const bool pause = std::fmod(t, 0.5) > 0.42;
        const bool hiss = std::fmod(t, 0.5) < 0.05;
        noise = noise * 1664525u + 1013904223u;
        double v = 6000 * std::sin(phase) + 3000 * std::sin(2 * phase) + 1500 * std::sin(3 * phase);
        if (hiss)
            v = double(int(noise >> 16) - 32768) / 8;
        out[i] = pause ? 0 : std::int16_t(v);
    }
    return out;
}

// Slows `in` down, handing it over in blocks of `block` samples.
std::vector<std::int16_t> slowed(const std::vector<std::int16_t> &in, double speed, std::size_t block)
{
    std::vector<std::int16_t> out;
    SampleSlower slower(kRate, speed, [&](const std::int16_t *samples, std::size_t count) {
        out.insert(out.end(), samples, samples + count);
        return true;
    });
    for (std::size_t at = 0; at < in.size(); at += block)
        if (!slower.write(in.data() + at, std::min(block, in.size() - at)))
            return {};
    if (!slower.finish())
        return {};
    return out;
}

// Upward zero crossings a second over the middle of `samples`.
double pitchOf(const std::vector<std::int16_t> &samples)
{
    const std::size_t from = samples.size() / 10, to = samples.size() - from;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += samples[i - 1] < 0 && samples[i] >= 0;
    return crossings * double(kRate) / double(to - from);
}

} // namespace

class SampleSlowerTest : public QObject {
    Q_OBJECT

private slots:
    void longerAtTheSamePitch_data()
    {
        QTest::addColumn<double>("speed");
        QTest::newRow("one step below espeak-ng") << 0.908;
        QTest::newRow("three quarters") << 0.75;
        QTest::newRow("slowest step") << 0.585;
    }
    void longerAtTheSamePitch()
    {
        QFETCH(double, speed);
        const auto in = tone();
        const auto out = slowed(in, speed, 882); // espeak-ng's 40 ms blocks
        const double expected = in.size() / speed;
        QVERIFY2(std::abs(out.size() / expected - 1) < 0.02,
                 qPrintable(QStringLiteral("%1 samples, expected about %2").arg(out.size()).arg(expected)));
        QVERIFY2(std::abs(pitchOf(out) / 150 - 1) < 0.03, qPrintable(QStringLiteral("%1 Hz").arg(pitchOf(out))));
    }

    void sameHoweverSplit_data()
    {
        QTest::addColumn<int>("block");
        QTest::newRow("one sample") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("40 ms") << 882;
        QTest::newRow("larger than the slower's own blocks") << 10000;
    }
    void sameHoweverSplit()
    {
        QFETCH(int, block);
        const auto in = speechLike();
        const auto whole = slowed(in, 0.585, in.size());
        QVERIFY(!whole.empty());
        QVERIFY(slowed(in, 0.585, std::size_t(block)) == whole);
    }

    void stoppedSinkGetsNothingMore()
    {
        const auto in = speechLike();
        const auto whole = slowed(in, 0.7, in.size());
        std::vector<std::int16_t> got;
        int callsAfterStop = 0;
        bool stopped = false;
        SampleSlower slower(kRate, 0.7, [&](const std::int16_t *samples, std::size_t count) {
            if (stopped)
                ++callsAfterStop;
            got.insert(got.end(), samples, samples + count);
            stopped = got.size() >= 5000;
            return !stopped;
        });
        bool writing = true;
        for (std::size_t at = 0; at < in.size() && writing; at += 882)
            writing = slower.write(in.data() + at, std::min<std::size_t>(882, in.size() - at));
        QVERIFY(!writing);
        QVERIFY(!slower.write(in.data(), 882));
        QVERIFY(!slower.finish());
        QCOMPARE(callsAfterStop, 0);
        QVERIFY(got.size() >= 5000);
        QVERIFY(std::equal(got.begin(), got.end(), whole.begin()));
    }

    void nothingInNothingOut()
    {
        int calls = 0;
        SampleSlower slower(kRate, 0.6, [&](const std::int16_t *, std::size_t) { return ++calls, true; });
        QVERIFY(slower.finish());
        QCOMPARE(calls, 0);
    }
};

QTEST_GUILESS_MAIN(SampleSlowerTest)
#include "tst_sample_slower.moc"
