// Loudness after EBU R 128: calibrated sines, silence, gating of the integrated loudness, the
// true peak between samples, and the whole path from the render callback through its tap.
#include <cmath>
#include <numbers>
#include <vector>

#include "RealtimeFixture.h"
#include "bridge/dsp/LoudnessMeasurement.h"

namespace zv::test {
namespace {

constexpr uint32_t kRate = 48000;

// Interleaved stereo: a sine of `freq` Hz with peak amplitudes `left` and `right`.
std::vector<float> sine(double seconds, double freq, float left, float right, double phase = 0)
{
    const size_t frames = size_t(seconds * kRate);
    std::vector<float> v(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float s = float(std::sin(2 * std::numbers::pi * freq * double(i) / kRate + phase));
        v[2 * i] = left * s;
        v[2 * i + 1] = right * s;
    }
    return v;
}

void feed(LoudnessMeasurement& m, const std::vector<float>& v, size_t block = 256)
{
    for (size_t f = 0; f < v.size() / 2; f += block) m.add(v.data() + 2 * f, std::min(block, v.size() / 2 - f));
}

const float kMinus20 = float(std::pow(10.0, -20.0 / 20));

TEST(LoudnessMeasurement, CalibratedSinesReadTheirLoudness)
{
    struct Case {
        const char* what;
        float left, right;
        double momentary;
    };
    const Case cases[] = {
        {"1 kHz, peaks at -20 dBFS on both channels", kMinus20, kMinus20, -20.0},
        {"the same on the left channel only", kMinus20, 0.0f, -23.0},
        {"full scale on both channels", 1.0f, 1.0f, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoudnessMeasurement m(kRate);
        ASSERT_TRUE(m.valid());
        feed(m, sine(0.4, 1000, c.left, c.right));
        EXPECT_NEAR(m.reading().momentary, c.momentary, 0.1);
        feed(m, sine(3.0, 1000, c.left, c.right));
        const LoudnessMeasurement::Reading r = m.reading();
        EXPECT_NEAR(r.shortTerm, c.momentary, 0.1);
        EXPECT_NEAR(r.integrated, c.momentary, 0.1);
        EXPECT_NEAR(r.range, 0.0, 0.2);
    }
}

TEST(LoudnessMeasurement, SilenceStaysAtItsFloorAndResetForgets)
{
    LoudnessMeasurement m(kRate);
    const LoudnessMeasurement::Reading empty = m.reading();
    EXPECT_TRUE(std::isinf(empty.momentary) && empty.momentary < 0);
    feed(m, std::vector<float>(size_t(kRate) * 2 * 4, 0.0f));
    LoudnessMeasurement::Reading r = m.reading();
    EXPECT_TRUE(std::isinf(r.momentary) && r.momentary < 0);
    EXPECT_TRUE(std::isinf(r.shortTerm) && r.shortTerm < 0);
    EXPECT_TRUE(std::isinf(r.integrated) && r.integrated < 0);
    EXPECT_EQ(r.truePeakL, 0.0);
    EXPECT_EQ(r.truePeakR, 0.0);

    feed(m, sine(1.0, 1000, 0.5f, 0.5f));
    EXPECT_GT(m.reading().truePeakL, 0.49);
    m.reset();
    r = m.reading();
    EXPECT_TRUE(std::isinf(r.integrated));
    EXPECT_EQ(r.truePeakL, 0.0);
}

TEST(LoudnessMeasurement, IntegratedLoudnessFollowsTheGates)
{
    struct Case {
        const char* what;
        float secondHalf; // peak of the second ten seconds
        double integrated;
    };
    const Case cases[] = {
        // Silence lies under the absolute gate (-70 LUFS): only the sounding half counts.
        {"a silent second half", 0.0f, -20.0},
        // -50 LUFS lies more than 10 LU under the ungated loudness: the relative gate drops it.
        {"a second half 30 dB quieter", kMinus20 * 0.0316228f, -20.0},
        // -26 LUFS passes both gates: the mean of the powers, 10 log10((1 + 0.25) / 2) - 20.
        {"a second half 6 dB quieter", kMinus20 * 0.5f, -22.04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoudnessMeasurement m(kRate);
        feed(m, sine(10.0, 1000, kMinus20, kMinus20));
        feed(m, sine(10.0, 1000, c.secondHalf, c.secondHalf));
        EXPECT_NEAR(m.reading().integrated, c.integrated, 0.1);
    }
}

TEST(LoudnessMeasurement, TruePeakFindsThePeakBetweenSamples)
{
    // A sine at a quarter of the rate, 45 degrees off: every sample sits at ±0.707 of the
    // waveform's crest at 1.0.
    LoudnessMeasurement m(kRate);
    const std::vector<float> v = sine(1.0, kRate / 4.0, 1.0f, 0.5f, std::numbers::pi / 4);
    float samplePeak = 0;
    for (size_t i = 0; i < v.size(); i += 2) samplePeak = std::max(samplePeak, std::fabs(v[i]));
    ASSERT_NEAR(samplePeak, 0.7071, 1e-3);
    feed(m, v);
    const LoudnessMeasurement::Reading r = m.reading();
    EXPECT_GT(r.truePeakL, samplePeak * 1.3);
    EXPECT_NEAR(r.truePeakL, 1.0, 0.05);
    EXPECT_NEAR(r.truePeakR, 0.5, 0.03);
}

class LoudnessThroughTheCallback : public RealtimeFixture {};

TEST_F(LoudnessThroughTheCallback, MeasuresWhatTheRenderCallbackPlayed)
{
    const std::vector<float> source = sine(1.0, 1000, kMinus20, kMinus20);
    playStereoSource(*graph, source, false);
    state->masterGain = 1.0f;
    state->smeMasterEQEnabled = false;
    state->running = true;
    LoudnessMeasurement m(kRate);
    std::vector<float> drained(4096 * 2);
    for (int i = 0; i < 120; ++i) { // 0.64 s in buffers of 256 frames
        render(256);
        while (const uint32_t n = state->masterTap.read(drained.data(), 4096)) m.add(drained.data(), n);
    }
    EXPECT_NEAR(m.reading().momentary, -20.0, 0.1);
    EXPECT_EQ(state->masterTap.droppedFrames(), 0u);
}

} // namespace
} // namespace zv::test
