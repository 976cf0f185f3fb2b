// The channel strip's tape machine and limiter, called directly on interleaved buffers in blocks
// of 256 frames, the way the audio thread runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "bridge/dsp/effects/EffectProcessor.h"
#include "support/Tones.h"

namespace zv::test {
namespace {

constexpr size_t kBlock = 256;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One processor with its parameters and a cleared state; values past the given ones take the
// processor's defaults.
class Channel {
public:
    Channel(const fx::EffectProcessor& fx, const std::vector<float>& values)
        : fx_(fx), state_((fx.stateBytes + sizeof(uint64_t) - 1) / sizeof(uint64_t))
    {
        for (int i = 0; i < fx::kMaxEffectParams; ++i)
            params_.set(i, size_t(i) < values.size() ? values[size_t(i)] : fx.defaults[size_t(i)]);
    }

    // Runs the interleaved buffer through in place.
    void run(std::vector<float>& buf, uint32_t channels = 2)
    {
        const size_t frames = buf.size() / channels;
        for (size_t f = 0; f < frames; f += kBlock)
            fx_.process(buf.data() + f * channels, uint32_t(std::min(kBlock, frames - f)), channels,
                        reinterpret_cast<uint64_t>(&params_), reinterpret_cast<uint64_t>(state_.data()));
    }

    std::vector<float> operator()(std::vector<float> buf)
    {
        run(buf);
        return buf;
    }

private:
    const fx::EffectProcessor& fx_;
    fx::EffectParams params_;
    std::vector<uint64_t> state_; // zeroed; max_align_t would leave the long double's padding unset
};

double fromDb(double db) { return std::pow(10.0, db / 20.0); }

// Largest |sample| of channel c over frames [from, to).
float peakOf(const std::vector<float>& stereo, int c, size_t from, size_t to)
{
    float p = 0.0f;
    for (size_t i = from; i < to; ++i) p = std::max(p, std::fabs(stereo[2 * i + size_t(c)]));
    return p;
}

std::vector<float> concat(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Interpolated frames where channel 0 rises through zero.
std::vector<double> upCrossings(const std::vector<float>& stereo)
{
    const auto x = channelOf(stereo, 0);
    std::vector<double> at;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) at.push_back(double(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
    return at;
}

// A 1 kHz sine at ceiling + 12 dB is held at the ceiling from its first peak on, the quieter
// channel taking the louder one's gain; a sine 6 dB under the ceiling passes untouched before it
// and, once the gain has released, after it.
TEST(ChannelProcessors, LimiterHoldsTheCeilingAndLetsQuieterSignalsThrough)
{
    constexpr size_t kLead = 4800, kLoud = 24000, kQuiet = 144000;
    for (const double ceilingDb : {-0.3, -3.0}) {
        SCOPED_TRACE(ceilingDb);
        const double ceiling = fromDb(ceilingDb);
        const float limit = float(ceiling * fx::kBusLevel);
        auto loud = stereoTone({{1000, fromDb(12) * ceiling * fx::kBusLevel}}, kLoud);
        for (size_t i = 0; i < loud.size(); i += 2) loud[i + 1] *= 0.5f; // right 6 dB under the left
        const auto quiet = stereoTone({{1000, fromDb(-6) * ceiling * fx::kBusLevel}}, kQuiet);
        const auto in = concat(concat(std::vector<float>(quiet.begin(), quiet.begin() + 2 * kLead), loud), quiet);

        Channel limiter(fx::kLimiterEffect, {float(ceiling)});
        const auto out = limiter(in);

        for (size_t i = 0; i < 2 * kLead; ++i) ASSERT_EQ(out[i], in[i]) << "sample " << i;
        for (float s : out) ASSERT_LE(std::fabs(s), limit * (1.0f + 1e-6f));
        for (size_t f = kLead; f + kBlock <= kLead + kLoud; f += kBlock) {
            ASSERT_NEAR(dB(peakOf(out, 0, f, f + kBlock) / limit), 0.0, 0.1) << "block at frame " << f;
            ASSERT_NEAR(dB(peakOf(out, 1, f, f + kBlock) / limit), -6.02, 0.1)
                << "block at frame " << f << ": the channels share one gain";
        }
        // Two seconds (20 release times) after the loud part the gain is back at exactly 1.
        for (size_t i = 2 * (kLead + kLoud + 96000); i < out.size(); ++i) ASSERT_EQ(out[i], in[i]) << "sample " << i;
    }
}

// After a burst 12 dB over the ceiling, a sine 20 dB under it comes back to within 1 dB of its
// level in about two release times: ten times later at 500 ms than at 50 ms.
TEST(ChannelProcessors, LimiterGainRecoversWithTheReleaseTime)
{
    constexpr size_t kBurst = 9600;
    const auto recoveryFrames = [](float releaseMs) {
        const auto quiet = stereoTone({{1000, fromDb(-20) * fx::kBusLevel}}, 96000);
        const auto in = concat(stereoTone({{1000, fromDb(12) * fx::kBusLevel}}, kBurst), quiet);
        Channel limiter(fx::kLimiterEffect, {1.0f, releaseMs});
        const auto out = limiter(in);
        const float target = float(fromDb(-21) * fx::kBusLevel);
        for (size_t f = kBurst; f + 48 <= out.size() / 2; f += 48)
            if (peakOf(out, 0, f, f + 48) >= target) return double(f - kBurst);
        return -1.0;
    };
    const double fast = recoveryFrames(50.0f), slow = recoveryFrames(500.0f);
    ASSERT_GT(fast, 0.0);
    ASSERT_GT(slow, 0.0) << "the slow release never recovered";
    EXPECT_GT(fast, 0.05 * kRate) << "no faster than one release time";
    EXPECT_LT(fast, 0.15 * kRate) << "no slower than three release times";
    EXPECT_NEAR(slow / fast, 10.0, 1.5);
}

double tapeThird(float driveDb, float harmonic, double harmonicHz = 3000)
{
    Channel tape(fx::kTapeEffect, {driveDb, 2.0f, 0.5f, 0.0f, 0.0f, harmonic});
    const auto y = channelOf(tape(stereoTone({{1000, 0.25}}, 9600)), 0);
    return dB(amplitudeAt(y, harmonicHz, 4800, 4800) / amplitudeAt(y, 1000, 4800, 4800));
}

// The clip is symmetric, so driving it harder raises the third harmonic and leaves no second;
// harmonic 0 leaves only the clean signal.
TEST(ChannelProcessors, TapeDriveRaisesTheThirdHarmonic)
{
    const double clean = tapeThird(0.0f, 0.5f), driven = tapeThird(18.0f, 0.5f);
    EXPECT_GT(driven - clean, 12.0) << "third harmonic at drive 0: " << clean << " dB, at 18: " << driven << " dB";
    EXPECT_GT(driven, -30.0);
    EXPECT_LT(tapeThird(18.0f, 0.5f, 2000), -90.0) << "no even harmonics";
    EXPECT_LT(tapeThird(18.0f, 0.0f), -90.0) << "harmonic 0 is clean";
}

// A quiet 1 kHz sine keeps its level however hard the tape is driven, as long as the drive does
// not push it into the clip.
TEST(ChannelProcessors, TapePassesQuietSignalsAtUnity)
{
    struct Case {
        float driveDb, bias, harmonic;
        double levelDb;
    };
    for (const Case c : {Case{0, 0.5f, 0.5f, -30}, Case{0, 0.5f, 1, -30}, Case{24, 0.5f, 1, -60}, Case{12, 0, 1, -60},
                         Case{12, 1, 1, -60}}) {
        SCOPED_TRACE(testing::Message() << "drive " << c.driveDb << " bias " << c.bias << " harmonic " << c.harmonic);
        Channel tape(fx::kTapeEffect, {c.driveDb, 2.0f, c.bias, 0.0f, 0.0f, c.harmonic});
        const double a = fromDb(c.levelDb);
        const auto y = channelOf(tape(stereoTone({{1000, a}}, 9600)), 0);
        EXPECT_NEAR(dB(amplitudeAt(y, 1000, 4800, 4800) / a), 0.0, 0.1);
    }
}

// 7.5 ips loses the top end that 30 ips keeps.
TEST(ChannelProcessors, TapeSpeedSetsTheHighFrequencyLoss)
{
    const auto at12k = [](float speed) {
        Channel tape(fx::kTapeEffect, {0.0f, speed, 0.5f, 0.0f, 0.0f, 0.0f});
        const auto y = channelOf(tape(stereoTone({{12000, 0.03}}, 9600)), 0);
        return dB(amplitudeAt(y, 12000, 4800, 4800) / 0.03);
    };
    const double slow = at12k(0.0f), fast = at12k(2.0f);
    EXPECT_GT(fast, -1.0);
    EXPECT_LT(slow, fast - 5.0) << "7.5 ips: " << slow << " dB, 30 ips: " << fast << " dB";
}

// Wow and flutter swing the delay, so the zero crossings of a 1 kHz sine wander from their
// 48-frame grid by twice the depth (1.5 ms and 0.15 ms at 1); without either they stay put.
TEST(ChannelProcessors, WowAndFlutterWobbleThePitch)
{
    struct Case {
        float wow, flutter;
        double minSpread, maxSpread; // frames
    };
    for (const Case c : {Case{0, 0, 0, 0.01}, Case{1, 0, 120, 160}, Case{0, 1, 12, 17}}) {
        SCOPED_TRACE(testing::Message() << "wow " << c.wow << " flutter " << c.flutter);
        Channel tape(fx::kTapeEffect, {0.0f, 2.0f, 0.5f, c.wow, c.flutter, 0.5f});
        const auto at = upCrossings(tape(stereoTone({{1000, 0.1}}, 120000)));
        ASSERT_GT(at.size(), 2400u);
        double lo = 1e9, hi = -1e9;
        for (size_t k = 100; k < at.size(); ++k) {
            const double drift = at[k] - at[100] - double(k - 100) * 48.0;
            lo = std::min(lo, drift);
            hi = std::max(hi, drift);
        }
        EXPECT_GE(hi - lo, c.minSpread);
        EXPECT_LE(hi - lo, c.maxSpread);
    }
}

struct Setting {
    const char* name;
    const fx::EffectProcessor* fx;
    std::vector<float> values;
};

// A tape with every stage busy, and the limiter working.
const std::vector<Setting>& busySettings()
{
    static const std::vector<Setting> settings = {
        {"tape", &fx::kTapeEffect, {12.0f, 0.0f, 0.3f, 1.0f, 1.0f, 0.8f}},
        {"limiter", &fx::kLimiterEffect, {0.5f, 50.0f}},
    };
    return settings;
}

std::vector<float> loudPair() { return stereoTone({{1000, 0.4}, {5000, 0.2}}, 9600); }

// A parameter that is not a finite number means the default, as if it had never been set.
TEST(ChannelProcessors, NonFiniteParametersTakeTheirDefaults)
{
    for (const fx::EffectProcessor* fx : {&fx::kTapeEffect, &fx::kLimiterEffect}) {
        SCOPED_TRACE(fx->word);
        for (const float bad : {kNan, kInf, -kInf}) {
            Channel broken(*fx, std::vector<float>(fx->paramCount, bad));
            Channel plain(*fx, {});
            const auto out = broken(loudPair());
            ASSERT_EQ(out, plain(loudPair())) << "parameters all " << bad;
            for (float s : out) ASSERT_TRUE(std::isfinite(s));
        }
    }
}

// Not-a-number and infinite samples come out as silence and leave the state as it was: the output
// is finite throughout and soon back on the clean run's.
TEST(ChannelProcessors, BrokenSamplesDoNotBreakTheState)
{
    for (const Setting& s : busySettings()) {
        SCOPED_TRACE(s.name);
        auto in = loudPair();
        in[2 * 1000] = kNan;
        in[2 * 1001 + 1] = kInf;
        in[2 * 1002] = in[2 * 1002 + 1] = -kInf;
        Channel broken(*s.fx, s.values), clean(*s.fx, s.values);
        const auto out = broken(in), reference = clean(loudPair());
        for (size_t i = 0; i < out.size(); ++i) ASSERT_TRUE(std::isfinite(out[i])) << "sample " << i;
        for (size_t i = 2 * 3000; i < out.size(); ++i) ASSERT_NEAR(out[i], reference[i], 1e-6f) << "sample " << i;
    }
}

// State is kept for two channels; a third and fourth pass through untouched and the first two
// come out as they do from a stereo buffer.
TEST(ChannelProcessors, ChannelsPastTheSecondPassUnchanged)
{
    for (const Setting& s : busySettings()) {
        SCOPED_TRACE(s.name);
        const auto stereo = loudPair();
        std::vector<float> quad(stereo.size() * 2);
        for (size_t f = 0; f < stereo.size() / 2; ++f) {
            quad[4 * f] = quad[4 * f + 2] = stereo[2 * f];
            quad[4 * f + 1] = quad[4 * f + 3] = stereo[2 * f + 1];
        }
        Channel four(*s.fx, s.values), two(*s.fx, s.values);
        four.run(quad, 4);
        const auto expected = two(stereo);
        for (size_t f = 0; f < stereo.size() / 2; ++f) {
            ASSERT_EQ(quad[4 * f], expected[2 * f]) << "frame " << f;
            ASSERT_EQ(quad[4 * f + 1], expected[2 * f + 1]) << "frame " << f;
            ASSERT_EQ(quad[4 * f + 2], stereo[2 * f]) << "frame " << f;
            ASSERT_EQ(quad[4 * f + 3], stereo[2 * f + 1]) << "frame " << f;
        }
    }
}

} // namespace
} // namespace zv::test
