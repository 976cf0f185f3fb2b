// Each track's own channel, through the real render callback: inserts, the input stage, the
// equaliser, tape and limiter act on their track only; sends take the signal before or after the
// fader; an armed track monitors the input through its channel; a reopened project renders the
// same; and editing chains while playing never allocates in the callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "ArrangementSession.h"
#include "LifecycleFixture.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/EffectsBus.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/TrackChains.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "bridge/dsp/effects/EffectCatalogue.h"
#include "state/EffectParamAdapter.h"
#include "state/EngineState.h"
#include "support/AllocationChecker.h"
#include "support/TempHome.h"
#include "support/Tones.h"
#include "support/WavFile.h"

using namespace zv;
using zv::test::amplitudeAt;
using zv::test::dB;

namespace {

constexpr uint32_t kBlock = test::ArrangementSession::kBlock;
constexpr size_t kFrames = 36000;
// Where the clips play steadily (the clips start at 1000).
constexpr size_t kFrom = 8000;
constexpr size_t kCount = 16384;

// The tracks at unity and no send returns: what comes out is the tracks through their channels.
class Session : public test::ArrangementSession {
public:
    using ArrangementSession::ArrangementSession;
    bool start(uint32_t tracks = 2)
    {
        if (!ArrangementSession::start(tracks)) return false;
        s.setSendReturnLevel(0, 0.0f);
        s.setSendReturnLevel(1, 0.0f);
        for (uint32_t i = 0; i < tracks; ++i) s.setTrackGain(i, 1.0f);
        return true;
    }
    std::vector<float> play(size_t frames = kFrames) { return playFrom(0, frames); }
};

class TrackChannelsTest : public ::testing::Test {
protected:
    void TearDown() override { TrackChains::shared().clearAll(); }
    std::string wav(const std::string& name, const std::vector<float>& samples)
    {
        return test::writeFloatWav((home.path() + "/" + QString::fromStdString(name)).toStdString(), samples);
    }
    test::TempHome home;
};

// The designed gain in dB of a chain of biquads (b0 b1 b2 a1 a2) at `hz`.
double responseDb(const std::vector<std::array<float, 5>>& sections, double hz)
{
    const std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * hz / 48000.0);
    double g = 0;
    for (const auto& c : sections) {
        const std::complex<double> num = double(c[0]) + double(c[1]) * z + double(c[2]) * z * z;
        const std::complex<double> den = 1.0 + double(c[3]) * z + double(c[4]) * z * z;
        g += 20.0 * std::log10(std::abs(num / den));
    }
    return g;
}

double level(const std::vector<float>& out, double hz) { return amplitudeAt(test::channelOf(out, 0), hz, kFrom, kCount); }

void editChannel(EngineState& s, uint32_t track, const std::function<void(TrackChannel&)>& edit)
{
    TrackChannel c = *s.trackChannel(track);
    edit(c);
    ASSERT_TRUE(s.setTrackChannel(track, c));
}

} // namespace

// Track 0 plays 300 Hz and 12 kHz, track 1 plays 440 Hz and 13 kHz, at once. Each row shapes
// track 0 and says what each of its partials does; track 1 stays as it was within 0.1 dB.
TEST_F(TrackChannelsTest, EachSectionShapesItsOwnTrackOnly)
{
    using A = EffectParamAdapter;
    const auto lowPass = A::biquad(FilterShape::lowPass, 1000, 0, 0.7071f);
    const auto hpf = A::biquad(FilterShape::highPass, 20 + 480 * 0.5f, 0, 0.7071f);
    const auto highShelf = A::biquad(FilterShape::highShelf, 10000, -12, 0.7071f);
    const auto lowShelf = A::biquad(FilterShape::lowShelf, 80, 9, 0.7071f);
    struct Row {
        const char* what;
        std::function<void(EngineState&)> act;
        // Expected change of track 0's 300 Hz and 12 kHz, in dB.
        std::function<void(double at300, double at12k)> check;
    };
    const Row rows[] = {
        {"a low-pass insert",
         [&](EngineState& s) {
             s.chooseInsert(0u, 0, "EQ Parametric");
             ASSERT_TRUE(s.setInsertFilter(0u, 0, FilterShape::lowPass, 1000, 0, 0.7071f));
         },
         [&](double a, double b) {
             EXPECT_NEAR(a, responseDb({lowPass}, 300), 0.1);
             EXPECT_LT(b, -20.0);
             EXPECT_NEAR(b, responseDb({lowPass}, 12000), 0.5);
         }},
        {"the low-pass insert bypassed: its values stay for when it comes back",
         [&](EngineState& s) {
             s.chooseInsert(0u, 1, "EQ Parametric");
             ASSERT_TRUE(s.setInsertFilter(0u, 1, FilterShape::lowPass, 1000, 0, 0.7071f));
             s.toggleInsertBypass(0u, 1);
             EXPECT_EQ(s.insertParams(0u, 1), std::vector<float>(lowPass.begin(), lowPass.end()));
         },
         [](double a, double b) {
             EXPECT_NEAR(a, 0, 0.02);
             EXPECT_NEAR(b, 0, 0.02);
         }},
        {"the equaliser's high band at -12 dB and low band at +9 dB",
         [](EngineState& s) {
             editChannel(s, 0, [](TrackChannel& c) {
                 c.eqEnabled = true;
                 c.eqHighGain = -12;
                 c.eqLowGain = 9;
             });
         },
         [&](double a, double b) {
             const auto peak = A::biquad(FilterShape::peaking, 1000, 0, 1);
             EXPECT_NEAR(a, responseDb({lowShelf, peak, highShelf}, 300), 0.1);
             EXPECT_NEAR(b, responseDb({lowShelf, peak, highShelf}, 12000), 0.1);
             EXPECT_LT(b, -8.0);
         }},
        {"the equaliser switched off hears none of its bands",
         [](EngineState& s) { editChannel(s, 0, [](TrackChannel& c) { c.eqHighGain = -12; }); },
         [](double a, double b) {
             EXPECT_NEAR(a, 0, 0.02);
             EXPECT_NEAR(b, 0, 0.02);
         }},
        {"trim at 2 with the polarity inverted",
         [](EngineState& s) {
             editChannel(s, 0, [](TrackChannel& c) {
                 c.trim = 2;
                 c.phaseInverted = true;
             });
         },
         [](double a, double b) {
             EXPECT_NEAR(a, 6.02, 0.05);
             EXPECT_NEAR(b, 6.02, 0.05);
         }},
        {"the high-pass filter at 260 Hz",
         [](EngineState& s) {
             editChannel(s, 0, [](TrackChannel& c) {
                 c.hpfEnabled = true;
                 c.hpfPosition = 0.5f;
             });
         },
         [&](double a, double b) {
             EXPECT_NEAR(a, responseDb({hpf}, 300), 0.1);
             EXPECT_NEAR(b, 0, 0.05);
         }},
    };
    const std::string one = wav("one.wav", test::stereoTone({{300.0, 0.1}, {12000.0, 0.1}}, 40000));
    const std::string two = wav("two.wav", test::stereoTone({{440.0, 0.1}, {13000.0, 0.1}}, 40000));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session r(home);
        ASSERT_TRUE(r.start());
        ASSERT_TRUE(r.s.addArrangementClip(0, one, 1000, 39000));
        ASSERT_TRUE(r.s.addArrangementClip(1, two, 1000, 39000));
        const std::vector<float> before = r.play();
        row.act(r.s);
        const std::vector<float> after = r.play();
        row.check(dB(level(after, 300) / level(before, 300)), dB(level(after, 12000) / level(before, 12000)));
        for (double hz : {440.0, 13000.0}) EXPECT_NEAR(dB(level(after, hz) / level(before, hz)), 0.0, 0.1) << hz;
        // The master chain is untouched.
        for (const auto& m : r.s.masterInserts.get()) EXPECT_FALSE(m.effect);
    }
}

TEST_F(TrackChannelsTest, TapeRaisesOnlyItsTracksThirdHarmonic)
{
    Session r(home);
    ASSERT_TRUE(r.start());
    ASSERT_TRUE(r.s.addArrangementClip(0, wav("one.wav", test::stereoTone({{300.0, 0.5}}, 40000)), 1000, 39000));
    ASSERT_TRUE(r.s.addArrangementClip(1, wav("two.wav", test::stereoTone({{440.0, 0.5}}, 40000)), 1000, 39000));
    const std::vector<float> before = r.play();
    editChannel(r.s, 0, [](TrackChannel& c) {
        c.tapeEnabled = true;
        c.tapeDrive = 18;
        c.tapeHarmonic = 1;
    });
    const std::vector<float> after = r.play();
    EXPECT_GT(dB(level(after, 900) / level(before, 900)), 20.0);
    EXPECT_NEAR(dB(level(after, 440) / level(before, 440)), 0.0, 0.1);
    EXPECT_NEAR(level(after, 1320), level(before, 1320), 1e-5);
}

TEST_F(TrackChannelsTest, TheLimiterHoldsItsTrackAtTheCeiling)
{
    for (const float ceiling : {-3.0f, -1.0f}) {
        SCOPED_TRACE(ceiling);
        Session r(home);
        ASSERT_TRUE(r.start());
        // 12 dB over the ceiling.
        const double amplitude = std::pow(10.0, (ceiling + 12.0) / 20.0);
        ASSERT_TRUE(r.s.addArrangementClip(0, wav("loud.wav", test::stereoTone({{1000.0, amplitude}}, 40000)), 1000, 39000));
        editChannel(r.s, 0, [&](TrackChannel& c) {
            c.limiterEnabled = true;
            c.limiterCeiling = ceiling;
        });
        const std::vector<float> out = r.play();
        float peak = 0;
        for (size_t i = 2 * 1000; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
        EXPECT_NEAR(dB(peak), ceiling, 0.1);
        EXPECT_LE(dB(peak), ceiling + 1e-3);
    }
}

// A 0.25 tone on track 0, send A at -6.02 dB into a return at unity: the output is the track at
// its fader plus the send.
TEST_F(TrackChannelsTest, SendsTakeTheSignalAfterOrBeforeTheFader)
{
    struct Row {
        bool pre;
        float fader;
        bool muted;
        double expected;
    };
    const Row rows[] = {
        {false, 1.0f, false, 0.25 + 0.125},  {false, 0.5f, false, 0.125 + 0.0625}, {true, 1.0f, false, 0.25 + 0.125},
        {true, 0.5f, false, 0.125 + 0.125},  {true, 0.0f, false, 0.125},          {true, 1.0f, true, 0.0},
    };
    const std::string tone = wav("tone.wav", test::stereoTone({{1000.0, 0.25}}, 40000));
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "pre " << row.pre << " fader " << row.fader << " muted " << row.muted);
        Session r(home);
        ASSERT_TRUE(r.start(1));
        ASSERT_TRUE(r.s.addArrangementClip(0, tone, 1000, 39000));
        r.s.setSendReturnLevel(0, 1.0f);
        ASSERT_TRUE(r.s.setTrackSend(0, 0, 0.5f));
        ASSERT_TRUE(r.s.setTrackSendPreFader(0, 0, row.pre));
        r.s.setTrackGain(0, row.fader);
        if (row.muted) r.s.setTrackMute(0, true);
        const std::vector<float> out = r.play();
        for (int c = 0; c < 2; ++c) {
            const double got = amplitudeAt(test::channelOf(out, c), 1000, kFrom, kCount);
            if (row.expected == 0.0) EXPECT_LT(got, 1e-6);
            else EXPECT_NEAR(dB(got / row.expected), 0.0, 0.1);
        }
    }
}

TEST_F(TrackChannelsTest, AnArmedTrackMonitorsTheInputThroughItsOwnChannel)
{
    Session r(home);
    ASSERT_TRUE(r.start());
    const std::vector<float> input = test::stereoTone({{1000.0, 0.2}}, 8192);
    editChannel(r.s, 0, [](TrackChannel& c) { c.trim = 0.5f; });
    r.s.setInputMonitoring(true);
    auto heard = [&] { return amplitudeAt(test::channelOf(r.render(8192, kBlock, input.data()), 0), 1000, 2048, 4096); };
    // Not armed: the input joins the master bus as it is.
    EXPECT_NEAR(heard(), 0.2, 0.002);
    ASSERT_TRUE(r.s.setArrangementTrackRecordArmed(0, true));
    r.s.pollArrangement();
    EXPECT_TRUE(r.s.trackMonitorsInput(0));
    // Armed: through the track's trim (and only there, not twice).
    EXPECT_NEAR(heard(), 0.1, 0.002);
    // A track whose input is none does not monitor; the input is on the master again.
    editChannel(r.s, 0, [](TrackChannel& c) { c.input = "None"; });
    EXPECT_FALSE(r.s.trackMonitorsInput(0));
    EXPECT_NEAR(heard(), 0.2, 0.002);
}

TEST_F(TrackChannelsTest, AReopenedProjectRendersEveryChainTheSame)
{
    const std::string project = (home.path() + "/song.zvproj").toStdString();
    const std::string one = wav("one.wav", test::stereoTone({{300.0, 0.3}, {5000.0, 0.1}}, 40000));
    const std::string two = wav("two.wav", test::stereoTone({{440.0, 0.3}}, 40000));
    std::vector<float> played;
    std::array<TrackChannel, 2> channels;
    {
        Session r(home);
        ASSERT_TRUE(r.start());
        EngineState& s = r.s;
        ASSERT_TRUE(s.addArrangementClip(0, one, 1000, 39000));
        ASSERT_TRUE(s.addArrangementClip(1, two, 1000, 39000));
        s.chooseInsert(0u, 0, "Compressor");
        s.setInsertParam(0u, 0, 0, 0.2f);
        s.chooseInsert(0u, 2, "EQ Parametric");
        ASSERT_TRUE(s.setInsertFilter(0u, 2, FilterShape::peaking, 2000, 6, 2));
        s.chooseInsert(1u, 1, "Tremolo");
        s.chooseInsert(1u, 3, "Delay");
        s.toggleInsertBypass(1u, 3);
        editChannel(s, 0, [](TrackChannel& c) {
            c.eqEnabled = true;
            c.eqMidGain = 5;
            c.tapeEnabled = true;
            c.tapeDrive = 9;
            c.limiterEnabled = true;
            c.limiterCeiling = -2;
        });
        editChannel(s, 1, [](TrackChannel& c) {
            c.hpfEnabled = true;
            c.trim = 1.5f;
        });
        s.setSendReturnLevel(0, 0.7f);
        ASSERT_TRUE(s.setTrackSend(1, 0, 0.4f));
        ASSERT_TRUE(s.setTrackSendPreFader(1, 0, true));
        s.chooseMasterInsert(0, "Gain Utility");
        s.setInsertParam(0, 0, 0.5f);
        s.chooseMasterInsert(1, "Tremolo");
        s.toggleMasterInsertBypass(1);
        ASSERT_TRUE(s.effectsBus().waitIdle());
        played = r.play();
        channels = {*s.trackChannel(0), *s.trackChannel(1)};
        ASSERT_TRUE(s.saveProject(project));
    }
    Session r(home);
    ASSERT_TRUE(r.s.loadProject(project));
    ASSERT_TRUE(r.s.engine->startHeadless());
    r.s.setMasterGain(1.0f);
    r.s.setSendReturnLevel(0, 0.7f);
    ASSERT_TRUE(r.s.effectsBus().waitIdle());
    EXPECT_EQ(*r.s.trackChannel(0), channels[0]);
    EXPECT_EQ(*r.s.trackChannel(1), channels[1]);
    const auto master = r.s.insertsOf(std::nullopt);
    EXPECT_EQ(master[0].effect, "Gain Utility");
    EXPECT_EQ(master[1].effect, "Tremolo");
    EXPECT_TRUE(master[1].bypassed);
    const std::vector<float> again = r.play();
    float worst = 0;
    for (size_t i = 0; i < again.size(); ++i) worst = std::max(worst, std::fabs(again[i] - played[i]));
    EXPECT_LT(worst, 1e-5f);
}

TEST_F(TrackChannelsTest, AnInsertChoiceIsOneUndoStep)
{
    Session r(home);
    ASSERT_TRUE(r.start());
    r.s.chooseInsert(1u, 2, "Reverb");
    EXPECT_EQ(r.s.insertsOf(1u)[2].effect, "Reverb");
    EXPECT_EQ(TrackChains::shared().insertProcessor(1, 2), fx::processorFor("EFX-REVERB"));
    ASSERT_TRUE(r.s.undoAction());
    EXPECT_FALSE(r.s.insertsOf(1u)[2].effect);
    EXPECT_EQ(TrackChains::shared().insertProcessor(1, 2), nullptr);
    ASSERT_TRUE(r.s.redoAction());
    EXPECT_EQ(TrackChains::shared().insertProcessor(1, 2), fx::processorFor("EFX-REVERB"));
    // A track that moves takes its chain along.
    r.s.moveArrangementTrack(1, 0);
    EXPECT_EQ(r.s.insertsOf(0u)[2].effect, "Reverb");
    EXPECT_EQ(TrackChains::shared().insertProcessor(0, 2), fx::processorFor("EFX-REVERB"));
    EXPECT_EQ(TrackChains::shared().insertProcessor(1, 2), nullptr);
}

TEST_F(TrackChannelsTest, ChainsEditedDuringPlaybackNeverAllocateInTheCallback)
{
    Session r(home);
    ASSERT_TRUE(r.start());
    ASSERT_TRUE(r.s.addArrangementClip(0, wav("one.wav", test::stereoTone({{300.0, 0.3}}, 200000)), 0, 200000));
    r.s.seek(0);
    r.s.play();
    std::vector<float> out(2 * 256);
    size_t allocations = 0;
    for (int buffer = 0; buffer < 300; ++buffer) {
        switch (buffer % 60) {
        case 5: r.s.chooseInsert(0u, 0, "Compressor"); break;
        case 10: r.s.setInsertParam(0u, 0, 1, 0.1f); break;
        case 15: r.s.toggleInsertBypass(0u, 0); break;
        case 20: editChannel(r.s, 0, [](TrackChannel& c) { c.eqEnabled = !c.eqEnabled; }); break;
        case 25: editChannel(r.s, 0, [](TrackChannel& c) { c.tapeEnabled = !c.tapeEnabled; }); break;
        case 30: editChannel(r.s, 1, [](TrackChannel& c) { c.limiterEnabled = !c.limiterEnabled; }); break;
        case 35: r.s.chooseInsert(0u, 0, "Delay"); break;
        case 40: r.s.chooseInsert(0u, 0, std::nullopt); break;
        case 45: r.s.addArrangementTrack("Three", std::nullopt, 0); break;
        case 50: (void)r.s.undoAction(); break;
        default: break;
        }
        r.s.pollArrangement();
        EXPECT_TRUE(r.s.engine->arrangement->serve());
        test::AllocationScope scope;
        hostAudioCallback(nullptr, out.data(), 256, 0);
        allocations += scope.count();
        for (float v : out) ASSERT_TRUE(std::isfinite(v));
    }
    if (test::allocationCheckerActive()) {
        EXPECT_EQ(allocations, 0u);
    }
    r.s.transportStop();
    // The stages taken out are freed once the callback has moved on.
    r.render(kBlock);
    r.s.pollArrangement();
    EXPECT_EQ(TrackChains::shared().retiredCount(), 0u);
}

// A delay set to 9600 frames, bypassed from its dot and brought back, on the master chain and on
// a track's: the same values are stored and the echo comes 9600 frames after the hit.
TEST_F(TrackChannelsTest, BypassKeepsAnInsertsValuesOnEveryChain)
{
    const std::string hit = wav("hit.wav", test::impulses(24000, {100}, 0.5f));
    for (const EngineState::ChainOwner owner : {EngineState::ChainOwner{}, EngineState::ChainOwner{0u}}) {
        SCOPED_TRACE(owner ? "track 0" : "master");
        Session r(home);
        ASSERT_TRUE(r.start(1));
        ASSERT_TRUE(r.s.addArrangementClip(0, hit, 1000, 24000));
        r.s.chooseInsert(owner, 0, "Delay");
        r.s.setInsertParam(owner, 0, 0, 9600.0f);
        r.s.setInsertParam(owner, 0, 1, 0.0f);
        const std::vector<float> set = r.s.insertParams(owner, 0);
        r.s.toggleInsertBypass(owner, 0);
        EXPECT_TRUE(r.s.insertsOf(owner)[0].bypassed);
        EXPECT_EQ(r.s.insertParams(owner, 0), set);
        r.s.toggleInsertBypass(owner, 0);
        EXPECT_FALSE(r.s.insertsOf(owner)[0].bypassed);
        EXPECT_EQ(r.s.insertParams(owner, 0), set);
        ASSERT_TRUE(r.s.effectsBus().waitIdle());
        const std::vector<float> out = r.play(24000);
        std::vector<size_t> loud = test::loudFrames(out, 0.05f);
        ASSERT_EQ(loud.size(), 2u);
        EXPECT_EQ(loud[1] - loud[0], 9600u);
    }
}
