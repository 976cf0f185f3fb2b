// The arpeggiators through the real render callback and factory code: every shape, breath and
// rate stays finite and bounded, the sine shape plays its notes in tune, and every arpeggiator
// is heard.
#include <algorithm>
#include <cmath>

#include "ArpFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

struct Level {
    float peak = 0;
    double rms = 0;
    bool finite = true;
};

Level levelOf(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    Level l;
    double sum = 0;
    to = std::min(to, x.size());
    for (std::size_t i = from; i < to; ++i) {
        if (!std::isfinite(x[i])) l.finite = false;
        l.peak = std::max(l.peak, std::fabs(x[i]));
        sum += double(x[i]) * x[i];
    }
    l.rms = to > from ? std::sqrt(sum / double(to - from)) : 0.0;
    return l;
}

// Frequency from the upward zero crossings in a stretch of a periodic signal (interpolated).
double crossingFrequency(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const double t = double(i - 1) + x[i - 1] / double(x[i - 1] - x[i]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? 48000.0 * (crossings - 1) / (last - first) : 0.0;
}

} // namespace

TEST_F(ArpTest, NoShapeBreathOrRateRunsAwayOrGoesNotANumber)
{
    s.forthEnsureInstrument(FI::arp);
    ASSERT_TRUE(s.factoryActive.get());
    for (int64_t shape = 0; shape < 4; ++shape) {
        for (float breathe : {0.0f, 0.4f, 1.0f}) {
            for (uint32_t rate = 0; rate < 6; ++rate) {
                SCOPED_TRACE("shape " + std::to_string(shape) + ", breathe " + std::to_string(breathe) + ", rate " +
                             std::to_string(rate));
                s.setArpShape(shape);
                s.setArpBreathe(breathe);
                s.setArpRate(rate);
                s.setArpTempo(rate % 2 ? 300 : 60);
                s.setArpModLFORate(rate * 3.0f);
                s.setArpModTremoloDepth(0.5f);
                for (uint8_t n : {45, 52, 57}) s.arpNoteOn(n, 110);
                const auto x = render(188); // a second
                const Level early = levelOf(x, 0, x.size() / 2), late = levelOf(x, x.size() / 2, x.size());
                ASSERT_TRUE(early.finite && late.finite);
                EXPECT_EQ(cb()->nanReportCount.load(), 0);
                EXPECT_GT(early.rms, 1e-4) << "it plays";
                EXPECT_LT(std::max(early.peak, late.peak), 0.1f);
                // The breath swings the level on its own; without it nothing may rise.
                if (breathe == 0.0f) {
                    EXPECT_LT(late.rms, 2.0 * early.rms + 1e-3) << "the level does not grow";
                }
                for (uint8_t n : {45, 52, 57}) s.arpNoteOff(n);
            }
        }
    }
}

TEST_F(ArpTest, TheSineShapePlaysItsNotesInTune)
{
    s.forthEnsureInstrument(FI::arp);
    s.setArpShape(1);
    s.arpNoteOn(60, 100); // the master's chord: 60 63 67 72
    const auto x = render(4 * 6000 / 256 + 2);
    const double expected[] = {261.626, 311.127, 391.995, 523.251};
    double firstPeak = 0;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const std::size_t start = k == 0 ? 0 : std::size_t((k * 6000 + 255) / 256 - 1) * 256;
        const double hz = crossingFrequency(x, start + 600, start + 4000);
        EXPECT_NEAR(hz / expected[k], 1.0, 0.002) << hz << " Hz";
        const Level l = levelOf(x, start, start + 4000);
        if (k == 0) firstPeak = l.peak;
        EXPECT_NEAR(l.peak / firstPeak, 1.0, 0.25) << "the sine keeps its amplitude";
    }
    EXPECT_EQ(cb()->nanReportCount.load(), 0);
}

TEST_F(ArpTest, BreathSwingsTheLevelAndNeverGrows)
{
    s.forthEnsureInstrument(FI::arp);
    s.setArpSustain(1);
    s.setArpGate(100);
    s.setArpBreathe(1);
    s.arpNoteOn(57, 100);
    const auto x = render(8 * 188); // two breaths
    float quietest = 1, loudest = 0, firstHalfLoudest = 0;
    for (std::size_t b = 4800; b + 4800 <= x.size(); b += 4800) {
        const float rms = float(levelOf(x, b, b + 4800).rms);
        quietest = std::min(quietest, rms);
        loudest = std::max(loudest, rms);
        if (b < x.size() / 2) firstHalfLoudest = std::max(firstHalfLoudest, rms);
    }
    EXPECT_LT(quietest, 0.2f * loudest) << "the breath takes the level down";
    EXPECT_LT(loudest, 1.2f * firstHalfLoudest) << "and brings it back no higher";
    EXPECT_LT(levelOf(x, 0, x.size()).peak, 0.1f);
}

TEST_F(ArpTest, EveryArpeggiatorIsHeardFromRoutedNotes)
{
    for (FI instrument : {FI::arp, FI::analogArp, FI::quickArp, FI::euclideanArp, FI::chordArp, FI::droneArp,
                          FI::randomArp, FI::bassArp}) {
        SCOPED_TRACE(forthinstrument::caseName(instrument));
        s.selectInstrument(instrument);
        ASSERT_EQ(s.forthInstrument, instrument);
        ASSERT_TRUE(s.factoryActive.get());
        if (instrument == FI::droneArp) s.setDroneRate(4);
        for (uint8_t n : {48, 55, 60}) s.routeNoteOn(n, 100, 0);
        const auto x = render(2 * 188);
        const Level l = levelOf(x, 0, x.size());
        EXPECT_TRUE(l.finite);
        EXPECT_GT(l.rms, 1e-4);
        EXPECT_LT(l.peak, 0.5f);
        EXPECT_EQ(cb()->nanReportCount.load(), 0);
        EXPECT_TRUE(cb()->arpStepActive.load());
        for (uint8_t n : {48, 55, 60}) s.routeNoteOff(n, 0);
        EXPECT_FALSE(cb()->arpStepActive.load());
    }
}
