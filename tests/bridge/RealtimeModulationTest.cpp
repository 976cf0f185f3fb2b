// The step clock and the modulation functions, driven buffer by buffer.
#include <cmath>

#include "RealtimeFixture.h"
#include "bridge/Modulation.h"

namespace zv::test {
namespace {

class Modulation : public ::testing::Test {
protected:
    ParamHost ph;
    std::shared_ptr<AudioCallbackState> s = std::make_shared<AudioCallbackState>(nullptr, nullptr);
    void SetUp() override { s->dspHost = &ph.host; }
    float fp(int k) { return ph.fp()[k]; }
};

TEST(ModulationRandom, XorshiftAndRandFloat) {
    uint32_t x = 1;
    EXPECT_EQ(xorshift32(x), 270369u);
    EXPECT_EQ(x, 270369u);
    uint32_t y = 0xDEADBEEFu;
    uint32_t copy = y;
    const float f = randFloat(y);
    EXPECT_EQ(f, float(int32_t(xorshift32(copy))) * 0x1p-31f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LT(f, 1.0f);
}

TEST(ModulationShapes, LfoTable) {
    const struct { int64_t shape; float phase; float value; } cases[] = {
        {0, 0.25f, 1.0f}, {1, 0.25f, 0.5f}, {2, 0.25f, 1.0f}, {2, 0.75f, -1.0f},
        {3, 0.25f, -0.5f}, {5, 0.25f, 0.0f}, {5, 0.75f, 0.0f}, {5, 0.5f, 1.0f}, {99, 0.25f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(lfoShapeValue(c.shape, c.phase), c.value, 1e-6f) << c.shape << " @" << c.phase;
}

TEST_F(Modulation, UpDownWalkOfThreeNotes) {
    s->arpStepNoteCount = 3;
    s->arpStepDirection = 2;
    std::vector<int64_t> seen;
    for (int i = 0; i < 6; ++i) {
        arpAdvanceStep(*s);
        seen.push_back(s->arpStepIndex);
    }
    EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 1, 0, 1, 2}));
}

TEST_F(Modulation, DirectionsStayInsideTheList) {
    for (int64_t dir : {0, 1, 3, 4, 5, 6, 42}) {
        s->arpStepNoteCount = 5;
        s->arpStepIndex = 0;
        s->arpStepDirection = dir;
        for (int i = 0; i < 50; ++i) {
            arpAdvanceStep(*s);
            ASSERT_GE(s->arpStepIndex.load(), 0) << dir;
            ASSERT_LT(s->arpStepIndex.load(), 5) << dir;
        }
    }
    s->arpStepDirection = 1;
    s->arpStepIndex = 0;
    arpAdvanceStep(*s);
    EXPECT_EQ(s->arpStepIndex.load(), 4);
}

TEST_F(Modulation, StepBoundaryRetriggersWithVelocityGain) {
    s->arpStepNoteCount = 2;
    s->arpStepSamplesPerStep = 256;
    s->arpStepNoteFreqs[1] = 220.0f;
    s->arpStepVelocities[1] = 1.0f;
    s->arpStepTranspose[1] = 12;
    arpStepCheck(*s, 128); // no boundary yet
    EXPECT_EQ(s->arpStepElapsedSamples.load(), 128);
    EXPECT_FALSE(s->arpStepGateOpen.load());
    arpStepCheck(*s, 128);
    EXPECT_EQ(s->arpStepIndex.load(), 1);
    EXPECT_FLOAT_EQ(fp(16), 440.0f);
    EXPECT_FLOAT_EQ(fp(68), 1.0f);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(ph.host.factoryParamsBuffer)[70], 1u);
    EXPECT_FLOAT_EQ(fp(112), 0.35f * (1.0f - 0.8f + 1.0f * 0.8f));
    EXPECT_TRUE(s->arpStepGateOpen.load());
    // The gate closes where the gate length ends: 0.8 x 256 = 204 samples into the step.
    arpStepCheck(*s, 200);
    EXPECT_TRUE(s->arpStepGateOpen.load());
    arpStepCheck(*s, 8);
    EXPECT_FALSE(s->arpStepGateOpen.load());
    EXPECT_EQ(fp(68), 0.0f);
}

TEST_F(Modulation, StepProbability) {
    struct Case { uint8_t p; bool enabled; bool plays; bool draws; };
    const Case cases[] = {
        {0, true, false, false}, {100, true, true, false}, {100, false, false, false}, {50, false, false, true},
    };
    for (const Case& c : cases) {
        s->arpStepNoteCount = 1;
        s->arpStepSamplesPerStep = 64;
        s->arpStepElapsedSamples = 0;
        s->arpStepGateOpen = false;
        s->arpStepProbabilities[0] = c.p;
        s->arpStepEnabled[0] = c.enabled;
        s->arpStepRngSeed = 0xDEADBEEFu;
        ph.fp()[68] = 0.0f;
        arpStepCheck(*s, 64);
        EXPECT_EQ(s->arpStepGateOpen.load(), c.plays) << int(c.p);
        EXPECT_EQ(s->arpStepRngSeed.load() != 0xDEADBEEFu, c.draws) << int(c.p);
    }
    // Probability 50 with a seeded generator: the step plays exactly when the draw says so.
    s->arpStepEnabled[0] = true;
    s->arpStepProbabilities[0] = 50;
    uint32_t seed = 12345;
    s->arpStepRngSeed = seed;
    for (int i = 0; i < 20; ++i) {
        s->arpStepGateOpen = false;
        arpStepCheck(*s, 64);
        const bool expect = xorshift32(seed) % 100 < 50;
        EXPECT_EQ(s->arpStepGateOpen.load(), expect) << i;
    }
}

TEST_F(Modulation, TiedStepGlidesTwoAndAHalfPercentPerBuffer) {
    s->arpStepNoteCount = 2;
    s->arpStepSamplesPerStep = 1000;
    s->arpStepNoteFreqs[0] = 200.0f;
    s->arpStepNoteFreqs[1] = 300.0f;
    s->arpStepTies[0] = true;
    s->arpGlideRate = 0.5f;
    s->arpGlideCurrentFreq = 200.0f;
    s->arpStepGateOpen = true;
    arpStepCheck(*s, 1000); // boundary into step 1, tied from step 0: glide
    EXPECT_TRUE(s->arpGlideActive.load());
    EXPECT_FLOAT_EQ(s->arpGlideTargetFreq.load(), 300.0f);
    arpStepCheck(*s, 1);
    EXPECT_FLOAT_EQ(s->arpGlideCurrentFreq.load(), 200.0f + 0.025f * 100.0f);
    EXPECT_FLOAT_EQ(fp(16), 202.5f);
    int buffers = 0;
    while (s->arpGlideActive.load() && buffers < 2000) {
        arpStepCheck(*s, 0);
        ++buffers;
    }
    EXPECT_FALSE(s->arpGlideActive.load());
    EXPECT_EQ(s->arpGlideCurrentFreq.load(), 300.0f);
}

TEST_F(Modulation, VintagePolyTargetWritesScaledFrequencies) {
    s->arpTargetMode = 1;
    s->arpStepNoteCount = 1;
    s->arpStepSamplesPerStep = 100;
    s->arpStepNoteFreqs[0] = 480.0f;
    s->arpVintagePolyOsc1Coarse = 2.0f;
    s->arpVintagePolyOsc2Coarse = 0.5f;
    s->arpVintagePolyDetuneMult = 1.5f;
    arpStepCheck(*s, 100);
    EXPECT_FLOAT_EQ(fp(16), 480.0f * 2.0f / 48000.0f);
    EXPECT_FLOAT_EQ(fp(32), 480.0f * 0.5f * 1.5f / 48000.0f);
    EXPECT_EQ(fp(116), 1.0f);
}

TEST_F(Modulation, FilterBiquadDesign) {
    s->psModActive = true;
    s->psFilterType = 2;
    s->psResonanceQ = 4.0f;
    s->psBaseCutoff = 1000.0f;
    riroDurevModulate(*s, 256);
    const float w0 = 2.0f * float(M_PI) * 1000.0f / 48000.0f;
    const float alpha = std::sin(w0) / 8.0f;
    const float n = 1.0f / (1.0f + alpha);
    EXPECT_NEAR(fp(96), n * alpha / 2.0f, 1e-6f);
    EXPECT_EQ(fp(97), 0.0f);
    EXPECT_NEAR(fp(98), -n * alpha / 2.0f, 1e-6f);
    EXPECT_NEAR(fp(99), -2.0f * n * std::cos(w0), 1e-6f);
    EXPECT_NEAR(s->psSmoothCutoff.load(), 1000.0f, 1e-2f);
}

TEST_F(Modulation, MatrixNoteSourceAtMiddleCLeavesPulseWidthCentred) {
    s->psModActive = true;
    s->modMatrixSource[0] = 5;
    s->modMatrixDest[0] = 2;
    s->modMatrixAmount[0] = 1.0f;
    s->modMatrixLastNote = 60;
    riroDurevModulate(*s, 64);
    EXPECT_FLOAT_EQ(fp(10), 0.5f);
}

TEST_F(Modulation, MatrixPitchNeverCompounds) {
    s->psModActive = true;
    s->modMatrixSource[0] = 4; // velocity, constant
    s->modMatrixDest[0] = 1;
    s->modMatrixAmount[0] = 1.0f;
    s->modMatrixLastVelocity = 0.5f;
    ph.fp()[16] = 0.01f;
    const float expected = 0.01f * std::exp2(1.0f / 12.0f); // 2 x 0.5 semitones
    for (int i = 0; i < 10; ++i) {
        riroDurevModulate(*s, 256);
        ASSERT_FLOAT_EQ(fp(16), expected) << "buffer " << i;
    }
    // A note-on writes a fresh frequency: that becomes the base.
    ph.fp()[16] = 0.02f;
    riroDurevModulate(*s, 256);
    EXPECT_FLOAT_EQ(fp(16), 0.02f * std::exp2(1.0f / 12.0f));
    // Resonance and cutoff offsets act on this buffer only: the settings stay.
    s->modMatrixDest[0] = 6;
    riroDurevModulate(*s, 256);
    riroDurevModulate(*s, 256);
    EXPECT_FLOAT_EQ(s->psResonanceQ.load(), 0.707f);
}

TEST_F(Modulation, FilterEnvelopeStages) {
    s->psModActive = true;
    s->psFilterEnvStage = 1;
    s->psFilterEnvAtkRate = 0.5f / 256.0f;
    riroDurevModulate(*s, 256);
    EXPECT_NEAR(s->psFilterEnvLevel.load(), 0.5f, 1e-6f);
    riroDurevModulate(*s, 256);
    EXPECT_EQ(s->psFilterEnvStage.load(), 2);
    EXPECT_EQ(s->psFilterEnvLevel.load(), 1.0f);
    s->psFilterEnvDcyRate = 1.0f;
    riroDurevModulate(*s, 1);
    EXPECT_EQ(s->psFilterEnvStage.load(), 3);
    EXPECT_FLOAT_EQ(s->psFilterEnvLevel.load(), 0.7f);
    s->psFilterEnvStage = 4;
    s->psFilterEnvRelRate = 1.0f;
    riroDurevModulate(*s, 1);
    EXPECT_EQ(s->psFilterEnvStage.load(), 0);
    EXPECT_EQ(s->psFilterEnvLevel.load(), 0.0f);
}

TEST_F(Modulation, ChoirJitterWobblesAroundTheBaseWithoutDrifting) {
    s->choirMicroPitchJitter = 1.0f;
    s->choirMicroAmplitudeWobble = 0.05f;
    ph.ep()[50] = 220.0f;
    ph.ep()[52] = 0.5f;
    for (int i = 0; i < 5000; ++i) {
        choirMicroVariation(*s);
        // One cent per unit of jitter at most, around the base, never a random walk.
        ASSERT_NEAR(ph.ep()[50], 220.0f, 220.0f * 0.0006f) << i;
        ASSERT_NEAR(ph.ep()[52], 0.5f, 0.05f + 1e-6f) << i;
    }
}

TEST_F(Modulation, NothingWithoutAHost) {
    s->dspHost = nullptr;
    s->psModActive = true;
    s->arpStepNoteCount = 2;
    s->arpStepSamplesPerStep = 1;
    riroDurevModulate(*s, 64);
    arpStepCheck(*s, 64);
    EXPECT_EQ(s->psLFOPhase.load(), 0.0f);
    EXPECT_EQ(s->arpStepIndex.load(), 0);
}

} // namespace
} // namespace zv::test
