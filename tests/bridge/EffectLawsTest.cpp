// Each effect's law, heard through the render callback: a test signal plays into the mix, the
// effects bus runs the effect, and the callback's output is measured.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "EffectsFixture.h"
#include "bridge/dsp/effects/EffectCatalogue.h"
#include "support/Tones.h"

namespace zv::test {
namespace {

class EffectLaws : public EffectsFixture {};

// Frames (from the first) where the signal crosses its mean going down, interpolated.
std::vector<double> downCrossings(const std::vector<float>& x, size_t from)
{
    double mean = 0;
    for (size_t i = from; i < x.size(); ++i) mean += x[i];
    mean /= double(x.size() - from);
    std::vector<double> at;
    for (size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] >= mean && x[i] < mean) at.push_back(double(i - 1) + (x[i - 1] - mean) / (x[i - 1] - x[i]));
    return at;
}

// The frame after which every 10 ms window stays below -60 dB of the loudest window.
size_t tailEnd(const std::vector<float>& x)
{
    constexpr size_t kWindow = 480;
    std::vector<double> rms;
    for (size_t i = 0; i + kWindow <= x.size(); i += kWindow) {
        double e = 0;
        for (size_t j = i; j < i + kWindow; ++j) e += double(x[j]) * x[j];
        rms.push_back(std::sqrt(e / kWindow));
    }
    const double peak = *std::max_element(rms.begin(), rms.end());
    size_t last = 0;
    for (size_t w = 0; w < rms.size(); ++w)
        if (rms[w] > peak * 1e-3) last = w;
    return (last + 1) * kWindow;
}

TEST_F(EffectLaws, EachEffectObeysItsLaw)
{
    struct Law {
        const char* what;
        std::function<void(EffectLaws&)> check;
    };
    const Law laws[] = {
        {"gain 0.5 lowers a tone by 6.02 dB",
         [](EffectLaws& t) {
             t.play(stereoTone({{1000, 0.5}}, 48000), true);
             t.useEffects({{"EFX-GAIN", {0.5f}}});
             const auto y = channelOf(t.renderFrames(9600), 0);
             EXPECT_NEAR(dB(amplitudeAt(y, 1000, 4800, 4800) / 0.5), -6.02, 0.01);
         }},
        {"tremolo at 5 Hz repeats every 9600 frames",
         [](EffectLaws& t) {
             t.play(std::vector<float>(2 * 48000, 0.5f), true);
             t.useEffects({{"EFX-TREMOLO", {5.0f, 0.5f}}});
             const auto y = channelOf(t.renderFrames(48000), 0);
             const auto at = downCrossings(y, 0);
             ASSERT_GE(at.size(), 3u);
             const double period = (at.back() - at.front()) / double(at.size() - 1);
             EXPECT_NEAR(period, 9600.0, 96.0);
             EXPECT_NEAR(*std::min_element(y.begin(), y.end()), 0.25f, 1e-3f) << "gain falls to 1 - depth";
             EXPECT_NEAR(*std::max_element(y.begin(), y.end()), 0.5f, 1e-3f);
         }},
        {"delay of 4800 samples, mix 1: the impulse at 4800, each repeat 6 dB down at feedback 0.5",
         [](EffectLaws& t) {
             t.play(stereoImpulse(0.5f, 48000));
             t.useEffects({{"EFX-DELAY", {4800.0f, 0.5f, 1.0f}}});
             const auto y = channelOf(t.renderFrames(4 * 4800 + 10), 0);
             for (size_t i = 0; i < 4800; ++i) ASSERT_EQ(y[i], 0.0f) << "frame " << i;
             EXPECT_NEAR(y[4800], 0.5f, 1e-6f);
             EXPECT_NEAR(dB(y[9600] / y[4800]), -6.02, 0.01);
             EXPECT_NEAR(dB(y[14400] / y[9600]), -6.02, 0.01);
             for (size_t i = 4801; i < 9600; ++i) ASSERT_EQ(y[i], 0.0f) << "frame " << i;
         }},
        {"compressor: a steady level L above the threshold comes out at makeup * L * (T / L)^(1 - 1/ratio)",
         [](EffectLaws& t) {
             struct Case {
                 float level, threshold, ratio, makeup;
             };
             for (const Case c : {Case{0.8f, 0.25f, 4.0f, 1.0f}, Case{0.6f, 0.3f, 2.0f, 1.5f},
                                  Case{0.9f, 0.5f, 0.25f, 1.0f}, Case{0.2f, 0.5f, 4.0f, 2.0f}}) {
                 SCOPED_TRACE(c.level);
                 t.play(std::vector<float>(2 * 48000, c.level), true);
                 t.useEffects({{"EFX-COMPRESSOR", {c.threshold, c.ratio, 0.01f, 0.001f, c.makeup}}});
                 const auto y = channelOf(t.renderFrames(24000), 0);
                 const float ratio = c.ratio < 1 ? 1 / c.ratio : c.ratio;
                 const float expected = c.level > c.threshold
                                            ? c.makeup * c.level * std::pow(c.threshold / c.level, 1 - 1 / ratio)
                                            : c.makeup * c.level;
                 EXPECT_NEAR(y.back(), expected, 1e-4f);
             }
         }},
        {"reverb: the tail ends, and ends later with more decay",
         [](EffectLaws& t) {
             size_t ends[2];
             const float decays[2] = {0.2f, 0.6f};
             for (int k = 0; k < 2; ++k) {
                 t.play(stereoImpulse(0.5f, 48000 * 5));
                 t.useEffects({{"EFX-REVERB", {decays[k], 0.3f, 1.0f}}});
                 const auto y = channelOf(t.renderFrames(48000 * 4), 0);
                 for (float v : y) ASSERT_TRUE(std::isfinite(v));
                 ends[k] = tailEnd(y);
             }
             EXPECT_LT(ends[0], ends[1]);
             EXPECT_LT(ends[1], 48000u * 4 - 4800) << "the longer tail ends within the rendering";
             EXPECT_GT(ends[0], 4800u) << "a reverberation, not a click";
         }},
        {"the shapers raise the third harmonic",
         [](EffectLaws& t) {
             const auto dry = [&] {
                 t.play(stereoTone({{1000, 0.4}}, 48000), true);
                 t.useEffects({});
                 return channelOf(t.renderFrames(9600), 0);
             }();
             const double dryH3 = dB(amplitudeAt(dry, 3000, 4800, 4800) / amplitudeAt(dry, 1000, 4800, 4800));
             for (const Effect& e : {Effect{"EFX-MORPHER", {0.5f, 0.5f, 0.5f, 0.8f}},
                                     Effect{"EFX-MORPHER", {0.3f, 0.6f, 0.4f, 0.9f}}, Effect{"EFX-DRIVE", {4.0f, 1.0f}}}) {
                 SCOPED_TRACE(e.word + " drive " + std::to_string(e.values[0]));
                 t.play(stereoTone({{1000, 0.4}}, 48000), true);
                 t.useEffects({e});
                 const auto y = channelOf(t.renderFrames(9600), 0);
                 const double h3 = dB(amplitudeAt(y, 3000, 4800, 4800) / amplitudeAt(y, 1000, 4800, 4800));
                 EXPECT_GT(h3, -40.0);
                 EXPECT_GT(h3, dryH3 + 40.0);
             }
         }},
        {"pitch shift by an octave moves a 1 kHz tone to 2 kHz",
         [](EffectLaws& t) {
             t.play(stereoTone({{1000, 0.4}}, 48000), true);
             t.useEffects({{"EFX-PITCH-SHIFT", {1.0f, 2.0f, 1024.0f}}});
             const auto y = channelOf(t.renderFrames(19200), 0);
             EXPECT_GT(dB(amplitudeAt(y, 2000, 9600, 9600) / amplitudeAt(y, 1000, 9600, 9600)), 15.0);
         }},
    };
    for (const Law& law : laws) {
        SCOPED_TRACE(law.what);
        law.check(*this);
    }
}

// Every parameter at 0, at the edges of the knob ranges and far beyond, and not a number: the
// output stays finite and inside the walker's bounds, and the effect keeps working afterwards.
TEST_F(EffectLaws, AnyParameterValueKeepsTheOutputFiniteAndBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Effect> effects = {
        {"EFX-GAIN", {1.0f}},
        {"EFX-BIQUAD", {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"EFX-COMPRESSOR", {0.5f, 0.25f, 0.01f, 0.1f, 1.0f}},
        {"EFX-DELAY", {4800.0f, 0.3f, 0.5f}},
        {"EFX-REVERB", {0.7f, 0.5f, 0.3f}},
        {"EFX-TREMOLO", {5.0f, 0.5f}},
        {"EFX-MORPHER", {0.5f, 0.5f, 0.5f, 0.8f}},
        {"EFX-DRIVE", {2.0f, 0.7f}},
        {"EFX-PITCH-SHIFT", {0.5f, 1.5f, 512.0f}},
    };
    play(stereoTone({{440, 0.9}, {5000, 0.9}}, 48000), true);
    useEffects(effects);
    for (size_t e = 0; e < effects.size(); ++e) {
        for (size_t i = 0; i < effects[e].values.size(); ++i) {
            for (float v : {0.0f, 1.0f, -1.0f, 0.5f, 20.0f, 96000.0f, 1e5f, -1e5f, nan, inf, -inf}) {
                Effect changed = effects[e];
                changed.values[i] = v;
                setValues(e, changed);
                const auto y = renderFrames(512);
                for (float s : y) {
                    ASSERT_TRUE(std::isfinite(s)) << effects[e].word << " param " << i << " = " << v;
                    ASSERT_LE(std::fabs(s), 1.0f) << effects[e].word << " param " << i << " = " << v;
                }
            }
            setValues(e, effects[e]);
        }
    }
    // Back at ordinary values the chain still carries the tone.
    const auto y = channelOf(renderFrames(9600), 0);
    EXPECT_GT(amplitudeAt(y, 440, 4800, 4800), 0.05);
    EXPECT_EQ(state->nanReportCount.load(), 0) << "nothing reached the output as not-a-number";

    // The processors themselves, ahead of the walker's clamp: finite, and bounded on their own
    // (the biquad lets a huge gain through up to its runaway limit of 1e4).
    for (const Effect& e : effects) {
        const fx::EffectProcessor* p = fx::processorFor(e.word);
        ASSERT_NE(p, nullptr) << e.word;
        for (size_t i = 0; i < e.values.size(); ++i)
            for (float v : {0.0f, 1e5f, -1e5f, nan, inf}) {
                std::vector<unsigned char> memory(p->stateBytes + 64, 0);
                fx::EffectParams params;
                for (size_t k = 0; k < e.values.size(); ++k) params.set(int(k), k == i ? v : e.values[k]);
                auto buffer = stereoTone({{440, 0.45}, {5000, 0.45}}, 512);
                for (int pass = 0; pass < 20; ++pass) {
                    p->process(buffer.data(), 512, 2, reinterpret_cast<uint64_t>(&params),
                               reinterpret_cast<uint64_t>(memory.data()));
                    for (float s : buffer) {
                        ASSERT_TRUE(std::isfinite(s)) << e.word << " param " << i << " = " << v;
                        ASSERT_LE(std::fabs(s), 1e4f) << e.word << " param " << i << " = " << v;
                    }
                    buffer = stereoTone({{440, 0.45}, {5000, 0.45}}, 512);
                }
            }
    }
}

// With identity settings every effect passes the mix through unchanged.
TEST_F(EffectLaws, IdentitySettingsAreTransparent)
{
    const std::vector<Effect> identity = {
        {"EFX-GAIN", {1.0f}},
        {"EFX-BIQUAD", {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"EFX-COMPRESSOR", {1.0f, 4.0f, 0.01f, 0.1f, 1.0f}},
        {"EFX-DELAY", {4800.0f, 0.5f, 0.0f}},
        {"EFX-REVERB", {0.7f, 0.5f, 0.0f}},
        {"EFX-TREMOLO", {5.0f, 0.0f}},
        {"EFX-MORPHER", {0.5f, 0.5f, 0.0f, 1.0f}},
        {"EFX-DRIVE", {1.0f, 0.7f}},
        {"EFX-PITCH-SHIFT", {0.0f, 1.5f, 512.0f}},
    };
    const auto signal = stereoTone({{440, 0.45}, {3000, 0.3}, {11000, 0.2}}, 48000);
    for (const Effect& e : identity) {
        SCOPED_TRACE(e.word);
        play(signal, true);
        useEffects({e});
        const auto y = renderFrames(4096);
        for (size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], signal[i], 1e-6f) << "sample " << i;
    }
    play(signal, true);
    useEffects(identity);
    const auto y = renderFrames(4096);
    for (size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], signal[i], 1e-6f) << "whole chain, sample " << i;
}

// A biquad whose coefficients put a pole outside the unit circle passes the signal through,
// whatever produced them; a stable one outside the panel's ranges is taken.
TEST_F(EffectLaws, TheBiquadGuardsItsStability)
{
    const auto signal = stereoTone({{1000, 0.3}}, 48000);
    play(signal, true);
    useEffects({{"EFX-BIQUAD", {1.0f, 0.0f, 0.0f, -2.5f, 1.2f}}});
    auto y = renderFrames(2048);
    for (size_t i = 0; i < y.size(); ++i) ASSERT_EQ(y[i], signal[i]);
    // a1 = -1.94 lies outside the panel's -1...1, but the section is stable: a 300 Hz low-pass.
    setValues(0, {"EFX-BIQUAD", {0.000375f, 0.00075f, 0.000375f, -1.9444772f, 0.9459774f}});
    y = channelOf(renderFrames(9600), 0);
    EXPECT_LT(dB(amplitudeAt(y, 1000, 4800, 4800) / 0.3), -15.0);
}

} // namespace
} // namespace zv::test
