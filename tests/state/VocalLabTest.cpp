// The vocal lab: engines and their programs, A/B snapshots and the morph, the vowel morpher pad,
// the voice designer's vector, and the gesture slots recorded and played at 60 Hz.
#include "VocalFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

class VocalLabTest : public VocalTest {
protected:
    void SetUp() override
    {
        VocalTest::SetUp();
        s.vocalClock = [this] { return now; };
    }
    void TearDown() override
    {
        s.verudUdoStopGestureRecording();
        s.verudUdoStopGesturePlayback();
        VocalTest::TearDown();
    }
    // n ticks of 1/60 s of the recording (or playback) timer.
    void ticks(int n, bool recording)
    {
        for (int i = 0; i < n; ++i) {
            now += 1.0 / 60.0;
            if (recording) s.verudUdoGestureRecordTick();
            else s.verudUdoGesturePlaybackTick();
        }
    }
    GestureSlot& slotAt(std::size_t i) { return s.verudUdoGestureSlots[i]; }
    double now = 50.0;
};

} // namespace

TEST_F(VocalLabTest, EnginesRunTheirProgramsOrTheChoir)
{
    EXPECT_STREQ(verududoengine::names(VerudUdoEngine::vowelMorpher).rawValue, "morpher");
    EXPECT_EQ(verududoengine::fromRaw("designer"), VerudUdoEngine::voiceDesigner);
    EXPECT_EQ(verududoengine::fromRaw("Designer"), std::nullopt);

    s.activateVerudUdo(VerudUdoEngine::sourceLab);
    EXPECT_EQ(s.verudUdoEngine.get(), VerudUdoEngine::sourceLab);
    EXPECT_EQ(s.instrumentMode.kind, Case::custom);
    EXPECT_EQ(s.instrumentMode.program(), FactoryProgram::glottalSource(0.6f));

    s.activateVerudUdo(VerudUdoEngine::chainBuilder);
    EXPECT_EQ(s.instrumentMode.program(), FactoryProgram::classicVoice(0.5f));
    const std::vector<FactoryStage> chain{FactoryStage::triangle(220, 0.5f), FactoryStage::gain(0.8f)};
    s.vocalChainStages = chain;
    EXPECT_EQ(s.buildVocalProgram(VerudUdoEngine::chainBuilder).stages, chain);
    EXPECT_TRUE(s.buildVocalProgram(VerudUdoEngine::gestureEngine).stages.empty());

    for (VerudUdoEngine e : {VerudUdoEngine::vowelMorpher, VerudUdoEngine::gestureEngine,
                             VerudUdoEngine::voiceDesigner, VerudUdoEngine::formantSynth}) {
        s.activateVerudUdo(e);
        EXPECT_EQ(s.forthInstrument, FI::choir);
        EXPECT_EQ(s.instrumentMode.kind, Case::choir);
    }
    // the tab reactivates the stored engine
    s.activateVerudUdo(VerudUdoEngine::sourceLab);
    s.forthEnsureInstrument(FI::choir);
    s.activateInstrumentForTab("verududo");
    EXPECT_EQ(s.instrumentMode.kind, Case::custom);
}

TEST_F(VocalLabTest, SnapshotsMorphLinearlyAndLeaveTheKeyboardsVoicesAlone)
{
    for (int i = 0; i < 64; ++i) s.setUniversalParam(i, float(i));
    s.verudUdoCaptureSnapshot(0);
    for (int i = 0; i < 64; ++i) s.setUniversalParam(i, float(100 + 2 * i));
    s.verudUdoCaptureSnapshot(7);
    EXPECT_EQ(s.verudUdoSlotA.get().label, "A");
    EXPECT_EQ(s.verudUdoSlotB.get().label, "B");
    EXPECT_EQ(s.verudUdoSlotB.get().extParams[3], 106.0f);

    for (int i = 50; i <= 65; ++i) s.setUniversalParam(i, -1.0f); // a note held now
    struct Row {
        float position, stored, t;
    } rows[] = {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {-0.5f, 0, 0}, {2, 1, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.position);
        s.verudUdoMorph(r.position);
        EXPECT_EQ(s.verudUdoMorphPosition.get(), r.stored);
        for (int i : {0, 3, 19, 20, 44, 49, 66 - 1 + 1 - 1, 63}) {
            if (i >= 50 && i <= 65) continue;
            EXPECT_FLOAT_EQ(u(i), float(i) + r.t * (100.0f + float(i))) << i;
        }
        for (int i = 50; i <= 65; ++i) EXPECT_EQ(u(i), -1.0f) << i;
    }

    // B still "Init": three quarters of A at 0.25
    s.verudUdoSlotB = VerudUdoSnapshot{};
    s.verudUdoMorph(0.25f);
    EXPECT_FLOAT_EQ(u(40), 0.75f * 40.0f);
    s.verudUdoRestoreSnapshot(s.verudUdoSlotA.get());
    EXPECT_EQ(u(12), 12.0f);
}

TEST_F(VocalLabTest, RestoringInCustomModeWritesTheSelectedSlot)
{
    s.setUniversalParam(30, 0.25f);
    s.verudUdoCaptureSnapshot(0);
    s.activateVerudUdo(VerudUdoEngine::sourceLab);
    s.setUniversalParam(30, 0.0f);
    const float ext30 = u(30);
    s.verudUdoRestoreSnapshot(s.verudUdoSlotA.get());
    EXPECT_EQ(u(30), ext30) << "the extended buffer is not written in custom mode";
    EXPECT_EQ(s.getUniversalParam(30), 0.25f);
}

TEST_F(VocalLabTest, MorpherPadBlendsTheVowelTargets)
{
    const auto expectFormants = [&](std::array<float, 5> f, std::array<float, 5> q, float tol) {
        for (int k = 0; k < 5; ++k)
            expectBiquad(biquadAt(20 + 5 * k), arr(s.formantCoeffsForTopology(f[std::size_t(k)], q[std::size_t(k)], 48000)), tol);
    };
    // every target by inverse squared distance, one standing on a target weighing 1000
    const auto& targets = s.verudUdoVowelTargets.get();
    auto blend = [&](double x, double y) {
        std::array<double, 5> w{};
        std::array<float, 5> f{}, q{};
        double sw = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            const double d = std::hypot(x - targets[i].x, y - targets[i].y);
            w[i] = d < 0.001 ? 1000.0 : 1.0 / (d * d);
            sw += w[i];
        }
        for (std::size_t k = 0; k < 5; ++k) {
            double sf = 0, sq = 0;
            for (std::size_t i = 0; i < 5; ++i) {
                const float fs[5] = {targets[i].f1, targets[i].f2, targets[i].f3, targets[i].f4, targets[i].f5};
                sf += w[i] * fs[k];
                sq += w[i] * targets[i].qs[k];
            }
            f[k] = float(sf / sw);
            q[k] = float(sq / sw);
        }
        return std::make_tuple(w, f, q);
    };
    const auto [onAh, ahF, ahQ] = blend(0.5, 0.8);
    s.verudUdoUpdateMorpherFormants(0.5f, 0.8f);
    expectFormants(ahF, ahQ, 2e-5f);
    EXPECT_NEAR(ahF[0], 730.0f, 7.3f) << "very close to Ah";
    EXPECT_NEAR(s.formantCurrentFreqs.get()[0], ahF[0], 0.01f) << "the singers sing it";

    const auto [w, midF, midQ] = blend(0.5, 0.5);
    EXPECT_EQ(std::max_element(w.begin(), w.end()) - w.begin(), 4) << "Eh is nearest";
    s.verudUdoUpdateMorpherFormants(0.5f, 0.5f);
    expectFormants(midF, midQ, 2e-5f);

    // Qs of zero or below are held at a usable minimum
    s.verudUdoVowelTargets.modify([](auto& t) {
        for (auto& v : t) v.qs = {0, -3, 0, 0, 0};
    });
    s.verudUdoUpdateMorpherFormants(0.3f, 0.3f);
    for (int i = 20; i < 45; ++i) EXPECT_TRUE(std::isfinite(u(i))) << i;
    EXPECT_LT(std::fabs(u(24)), 1.0f);
    s.verudUdoVowelTargets = std::vector<VowelTarget>{};
    const auto before = biquadAt(20);
    s.verudUdoUpdateMorpherFormants(0.1f, 0.1f);
    expectBiquad(biquadAt(20), before, 0);
}

TEST_F(VocalLabTest, DesignerVectorSetsFormantsAndTheChoirsSourceSlots)
{
    const FormantFreqs& ah = EngineState::vowelTable()[0];
    const auto ahF = ah.freqs();
    s.verudUdoApplyVoiceVector(std::vector<float>(256, 0.5f));
    for (int k = 0; k < 5; ++k)
        expectBiquad(biquadAt(20 + 5 * k), arr(s.formantCoeffsForTopology(ahF[std::size_t(k)], ah.qs[std::size_t(k)] * 1.1f, 48000)), 1e-5f);
    // Rd through the glottal model, jitter and shimmer in percent, breath: the choir's own slots
    EXPECT_NEAR(u(19), 1.3f, 1e-6f);
    EXPECT_NEAR(u(13), 2.5f, 1e-5f);
    EXPECT_NEAR(u(14), 5.0f, 1e-5f);
    EXPECT_EQ(u(5), 0.5f);

    struct Row {
        float length, scale;
    } rows[] = {{1, 1.15f}, {3, 1.15f}, {0, 0.85f}, {-2, 0.85f}};
    for (const auto& r : rows) {
        std::vector<float> v(64, 0.5f);
        v[0] = r.length;
        s.verudUdoApplyVoiceVector(v);
        expectBiquad(biquadAt(20), arr(s.formantCoeffsForTopology(r.scale * 730, 8 * 1.1f, 48000)), 1e-5f);
    }
    // fewer than 64 values change nothing; a Q factor below zero is held usable
    const auto before = biquadAt(20);
    s.verudUdoApplyVoiceVector(std::vector<float>(63, 0.9f));
    expectBiquad(biquadAt(20), before, 0);
    std::vector<float> v(64, 0.5f);
    v[1] = -10;
    s.verudUdoApplyVoiceVector(v);
    EXPECT_LT(std::fabs(u(24)), 1.0f);
}

TEST_F(VocalLabTest, GestureSlotRecordsAtSixtyHertzAndPlaysBack)
{
    GestureSlot& g = slotAt(2);
    g.mappedParams = {1, 15};
    s.setUniversalParam(1, 4.0f);
    s.verudUdoStartGestureRecording(2);
    EXPECT_TRUE(g.isRecording);
    EXPECT_EQ(s.verudUdoGestureRecordingSlot.get(), 2);
    EXPECT_NE(s.verudUdoGestureRecordTimer.get(), nullptr);
    for (int i = 0; i < 130 && s.verudUdoGestureRecordingSlot.get() == 2; ++i) {
        s.setUniversalParam(15, float(i) / 120.0f);
        ticks(1, true);
    }
    EXPECT_EQ(s.verudUdoGestureRecordingSlot.get(), -1) << "recording ends after its 2 s";
    EXPECT_FALSE(g.isRecording);
    EXPECT_TRUE(g.hasData);
    EXPECT_EQ(s.verudUdoGestureRecordTimer.get(), nullptr);
    ASSERT_GE(g.trajectory.size(), 118u);
    ASSERT_LE(g.trajectory.size(), 120u);
    EXPECT_GT(g.trajectory.front().time, 0.0f);
    EXPECT_LT(g.trajectory.back().time, 1.0f);
    for (std::size_t i = 1; i < g.trajectory.size(); ++i) EXPECT_GT(g.trajectory[i].time, g.trajectory[i - 1].time);
    EXPECT_EQ(g.trajectory[10].values, (std::vector<float>{4.0f, 10.0f / 120.0f}));

    // played back: the values come back in step with the fraction of the duration
    s.setUniversalParam(15, -1.0f);
    s.verudUdoStartGesturePlayback(2);
    EXPECT_EQ(s.verudUdoGesturePlaybackSlot.get(), 2);
    ticks(60, false); // half way
    EXPECT_NEAR(u(15), 59.0f / 120.0f, 1.0f / 120.0f);
    ticks(70, false);
    EXPECT_EQ(s.verudUdoGesturePlaybackSlot.get(), -1);
    EXPECT_NEAR(u(15), g.trajectory.back().values[1], 1.0f / 120.0f) << "the last values stay";
}

TEST_F(VocalLabTest, PlayingOnePointInterpolatesBetweenBreakpoints)
{
    GestureSlot& g = slotAt(0);
    g.mappedParams = {7, 600, 8};
    g.trajectory = {{0.25f, {0, 5, 1}}, {0.5f, {1, 5}}, {0.75f, {3, 5}}};
    g.hasData = true;
    struct Row {
        float t, expected;
    } rows[] = {{0.375f, 0.5f}, {0.1f, 0}, {0.25f, 0}, {0.5f, 1}, {0.625f, 2}, {0.9f, 3}, {7, 3}, {-1, 0}};
    for (const auto& r : rows) {
        s.verudUdoPlayGesture(0, r.t);
        EXPECT_FLOAT_EQ(u(7), r.expected) << r.t;
    }
    s.setUniversalParam(8, -2.0f);
    s.verudUdoPlayGesture(0, 0.4f); // index 8 has a value in one breakpoint only
    EXPECT_EQ(u(8), -2.0f);

    // no mapped parameters: nothing is taken and nothing plays
    GestureSlot& empty = slotAt(1);
    s.verudUdoStartGestureRecording(1);
    ticks(30, true);
    s.verudUdoStopGestureRecording();
    EXPECT_FALSE(empty.hasData);
    s.verudUdoStartGesturePlayback(1);
    EXPECT_EQ(s.verudUdoGesturePlaybackSlot.get(), -1);
    s.verudUdoStartGestureRecording(8);
    EXPECT_EQ(s.verudUdoGestureRecordingSlot.get(), -1);
}

TEST_F(VocalLabTest, TimersRecordOnTheirOwn)
{
    s.vocalClock = EngineState::steadySeconds;
    GestureSlot& g = slotAt(4);
    g.mappedParams = {2};
    g.duration = 0.3f;
    s.verudUdoStartGestureRecording(4);
    ASSERT_TRUE(waitFor([&] { return s.verudUdoGestureRecordingSlot.get() == -1; }, 20000));
    EXPECT_TRUE(g.hasData);
    s.verudUdoStartGesturePlayback(4);
    ASSERT_TRUE(waitFor([&] { return s.verudUdoGesturePlaybackSlot.get() == -1; }, 20000));
}
