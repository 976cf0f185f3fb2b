// The render callback's instrument steps, each checked against the values it must produce: the
// vintage-poly gates, glide, the wave-bend players, the formant bank, register cleaning, the
// automation ramps and the choir onset as the choir program sees it.
#include <cmath>
#include <limits>
#include <span>

#include "RealtimeFixture.h"

#if defined(__x86_64__)
extern "C" {
extern const uint8_t zv_test_return_blob_start[], zv_test_return_blob_end[];
extern const uint8_t zv_test_level_blob_start[], zv_test_level_blob_end[];
}
#endif

namespace zv::test {
namespace {

class RenderValues : public RealtimeFixture {
public:
    ParamHost ph;

    void SetUp() override {
        RealtimeFixture::SetUp();
        state->masterGain = 1.0f;
        state->attachDSPHost(&ph.host);
    }
    void TearDown() override {
        state->attachDSPHost(nullptr);
        RealtimeFixture::TearDown();
    }

    // The ramp 0, 1/64, 2/64 … 63/64 as the wave-bend table.
    void rampWave(int64_t length = 64) {
        for (int64_t i = 0; i < length; ++i) state->vuzuvedaWaveform[i] = float(i) / 64.0f;
        state->vuzuvedaWaveformLength = length;
        state->vuzuvedaPlaying = true;
        state->activeAudioPath = AudioPath::waveform;
    }
    // The ramp read at a fractional position, interpolating towards entry 0 past the last entry.
    static double rampAt(double p) {
        p = std::fmod(p, 64.0);
        if (p < 63.0) return p / 64.0;
        return 63.0 / 64.0 * (64.0 - p);
    }

#if defined(__x86_64__)
    // Loads one of the test programs into a slot of the host's executable page.
    bool loadProbe(const uint8_t* begin, const uint8_t* end, int64_t slot) {
        return ph.host.initJIT() &&
               ph.host.loadBinaryAtSlot(std::span<const uint8_t>(begin, size_t(end - begin)), slot);
    }
#endif
};

TEST_F(RenderValues, VintagePolyGatesFollowTheStepsOneStepPerBuffer) {
    state->activeAudioPath = AudioPath::factory;
    state->vintagePolySeqActive = true;
    state->vintagePolySeqSamplesPerStep = 100;
    state->vintagePolySeqLength = 4;
    state->vintagePolySeqSteps[1] = true;
    state->vintagePolySeqSteps[2] = true;
    const float none = std::numeric_limits<float>::quiet_NaN();
    struct Buffer {
        uint32_t frames;
        float before;  // written into the gates first (NaN: nothing), to see whether they are written
        int64_t index, elapsed;
        float gates;
        bool open;
    };
    const Buffer buffers[] = {
        {64, 0.5f, 0, 64, 0.5f, false},  // below one step: nothing moves
        {64, none, 1, 28, 1.0f, true},   // step 1 is set: the gates open
        {256, 0.7f, 2, 184, 0.7f, true}, // one step per buffer however long; already open
        {64, none, 3, 148, 0.0f, false}, // step 3 is clear: they close
        {64, 0.3f, 0, 112, 0.3f, false}, // clear and already closed; the length wraps the index
    };
    for (const Buffer& b : buffers) {
        SCOPED_TRACE(testing::Message() << "step index " << b.index);
        if (!std::isnan(b.before))
            for (int k = 116; k < 120; ++k) ph.fp()[k] = b.before;
        render(b.frames);
        EXPECT_EQ(state->vintagePolySeqStepIndex.load(), b.index);
        EXPECT_EQ(state->vintagePolySeqElapsedSamples.load(), b.elapsed);
        EXPECT_EQ(state->vintagePolySeqGateOpen.load(), b.open);
        for (int k = 116; k < 120; ++k) EXPECT_EQ(ph.fp()[k], b.gates) << "parameter " << k;
    }
}

TEST_F(RenderValues, GlideMovesEachLaneTowardsItsTargetAndWritesOnlyPositiveFrequencies) {
    state->activeAudioPath = AudioPath::factory;
    state->psGlideActive = true;
    state->psGlideCoeff = 0.5f;
    const float targets[4] = {440.0f, 220.0f, 0.0f, -10.0f};
    for (int k = 0; k < 4; ++k) {
        state->psGlideTargetFreq[k] = targets[k];
        state->psGlideCurrentFreq[k] = 0.0f;
        ph.fp()[16 + k] = 9.0f;
    }
    render(64);
    EXPECT_FLOAT_EQ(state->psGlideCurrentFreq[0].load(), 220.0f);
    EXPECT_FLOAT_EQ(state->psGlideCurrentFreq[3].load(), -5.0f);
    EXPECT_FLOAT_EQ(ph.fp()[16], 220.0f / 48000.0f);
    EXPECT_FLOAT_EQ(ph.fp()[17], 110.0f / 48000.0f);
    EXPECT_EQ(ph.fp()[18], 9.0f);
    EXPECT_EQ(ph.fp()[19], 9.0f);
    render(64);
    EXPECT_FLOAT_EQ(ph.fp()[16], 330.0f / 48000.0f);
    EXPECT_FLOAT_EQ(ph.fp()[17], 165.0f / 48000.0f);
    state->psGlideActive = false;
    render(64);
    EXPECT_FLOAT_EQ(state->psGlideCurrentFreq[0].load(), 330.0f);
}

TEST_F(RenderValues, WaveBendOneVoiceInterpolatesAndWraps) {
    rampWave();
    state->vuzuvedaPolyMode = 0;
    state->vuzuvedaVelocity = 0.5f;
    state->vuzuvedaPhase = 2.5;
    state->vuzuvedaPhaseIncrement = 0.25;
    render(32);
    for (int k = 0; k < 32; ++k) {
        const float want = 0.5f * float(2.5 + 0.25 * k) / 64.0f;
        ASSERT_FLOAT_EQ(out[2 * k], want) << k;
        ASSERT_FLOAT_EQ(out[2 * k + 1], want) << k;
    }
    EXPECT_DOUBLE_EQ(state->vuzuvedaPhase.load(), 10.5);
    EXPECT_EQ(state->vuzuvedaPosition.load(), 10);

    // Across the end of the table: the last entry leans towards the first.
    state->vuzuvedaPhase = 62.5;
    state->vuzuvedaPhaseIncrement = 1.0;
    render(4);
    const float want[] = {62.5f / 64, 63.0f / 64 * 0.5f, 0.5f / 64, 1.5f / 64};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out[2 * k], 0.5f * want[k]) << k;
    EXPECT_EQ(state->vuzuvedaPosition.load(), 2);
}

TEST_F(RenderValues, WaveBendFourVoicesWithDrift) {
    rampWave();
    state->vuzuvedaPolyMode = 1;
    state->vuzuvedaDriftAmount = 5.0f;
    // 480 frames move each drift phase by 0.01, onto a quarter of the circle: the increments
    // become x1.05, x1, (voice 2 is silent) and x0.95.
    const float drift[4] = {0.24f, 0.49f, 0.99f, 0.74f};
    const int32_t gates[4] = {1, 1, 0, 1};
    const double phases[4] = {0.25, 10.5, 3.0, 60.0};
    const double incs[4] = {1.0, 0.5, 2.0, 1.5};
    const float vels[4] = {0.8f, 0.4f, 1.0f, 0.6f};
    for (int j = 0; j < 4; ++j) {
        state->vuzuvedaDriftPhases[j] = drift[j];
        state->vuzuvedaVoiceGates[j] = gates[j];
        state->vuzuvedaVoicePhases[j] = phases[j];
        state->vuzuvedaVoiceIncs[j] = incs[j];
        state->vuzuvedaVoiceVels[j] = vels[j];
    }
    render(480);
    const double drifted[4] = {1.05, 0.5, 0.0, 1.425};
    for (int k : {0, 1, 3, 4, 100, 479}) {
        double sum = 0;
        for (int j = 0; j < 4; ++j)
            if (gates[j]) sum += vels[j] * rampAt(phases[j] + k * drifted[j]);
        EXPECT_NEAR(out[2 * k], 0.25 * sum, 1e-5) << "frame " << k;
        EXPECT_EQ(out[2 * k], out[2 * k + 1]) << "frame " << k;
    }
    EXPECT_NEAR(state->vuzuvedaDriftPhases[0], 0.25f, 1e-6);
    EXPECT_NEAR(state->vuzuvedaDriftPhases[3], 0.75f, 1e-6);
    EXPECT_NEAR(state->vuzuvedaVoicePhases[0], std::fmod(0.25 + 480 * 1.05, 64.0), 1e-4);
    EXPECT_NEAR(state->vuzuvedaVoicePhases[3], std::fmod(60.0 + 480 * 1.425, 64.0), 1e-4);
    EXPECT_EQ(state->vuzuvedaVoicePhases[2], 3.0) << "a silent voice does not move";
    EXPECT_EQ(state->vuzuvedaPosition.load(), 56) << "voice 0's phase, 504.25 wrapped";
}

TEST_F(RenderValues, FormantBankSumsThreeBandFiltersPerChannelAndKeepsTheirState) {
    // A constant 0.4 through: a gain of 0.5, a one-sample delay, and a one-pole y = 0.25x + 0.5y'.
    for (int i = 0; i < 4; ++i) state->vuzuvedaWaveform[i] = 0.4f;
    state->vuzuvedaWaveformLength = 4;
    state->vuzuvedaPlaying = true;
    state->activeAudioPath = AudioPath::waveform;
    state->vuzuvedaFormantEnabled = true;
    const float coeffs[15] = {0.5f, 0, 0, 0, 0, /**/ 0, 1, 0, 0, 0, /**/ 0.25f, 0, 0, -0.5f, 0};
    for (int i = 0; i < 15; ++i) state->vuzuvedaFormantCoeffs[i] = coeffs[i];
    render(4);
    const float want[] = {0.3f, 0.75f, 0.775f, 0.7875f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(out[2 * k], want[k]) << k;
        EXPECT_FLOAT_EQ(out[2 * k + 1], want[k]) << k;
    }
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_FLOAT_EQ(state->vuzuvedaFormantState[4 + 2 * ch], 0.4f) << "delay's s1, channel " << ch;
        EXPECT_FLOAT_EQ(state->vuzuvedaFormantState[8 + 2 * ch], 0.09375f) << "one-pole's s1, channel " << ch;
    }
    render(1);
    EXPECT_FLOAT_EQ(out[0], 0.79375f) << "the state carries into the next buffer";
}

TEST_F(RenderValues, AutomationRampsWriteTheirEndValueEveryBuffer) {
    ph.host.factoryLoaded = true;
    const AudioCallbackState::AutomationRamp ramps[] = {
        {96, 0.0f, 0.5f}, {17, 3.0f, 0.25f}, {-1, 0.0f, 9.0f}, {4096, 0.0f, 9.0f}};
    state->setAutomationRamps(ramps);
    ph.fp()[96] = ph.fp()[17] = ph.fp()[4095] = 7.0f;
    render(64);
    EXPECT_EQ(ph.fp()[96], 0.5f);
    EXPECT_EQ(ph.fp()[17], 0.25f);
    EXPECT_EQ(ph.fp()[4095], 7.0f) << "indexes outside the block are skipped";
    ph.fp()[96] = 3.0f;
    render(64);
    EXPECT_EQ(ph.fp()[96], 0.5f) << "written again every buffer";
    ph.host.factoryLoaded = false;
    ph.fp()[96] = 3.0f;
    render(64);
    EXPECT_EQ(ph.fp()[96], 3.0f) << "no factory code: no writes";
    ph.host.factoryLoaded = true;
    ph.fp()[96] = 3.0f;
    state->dspHost = nullptr;
    render(64);
    EXPECT_EQ(ph.fp()[96], 3.0f) << "no host: no writes";
}

#if defined(__x86_64__)

TEST_F(RenderValues, RegisterStateIsCleanedAfterAFactoryRun) {
    if (!loadProbe(zv_test_return_blob_start, zv_test_return_blob_end, 0))
        GTEST_SKIP() << "no executable page here";
    ph.host.factoryLoaded = true;
    state->activeAudioPath = AudioPath::factory;
    state->factoryActive = true;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    auto* regs = reinterpret_cast<float*>(state->factoryDregState);
    struct Reg {
        int index;
        float before, after;
    };
    const Reg cases[] = {
        {0, 40.0f, 0.0f},  {1, -31.5f, -31.5f}, {2, nan, 0.0f},      {3, -33.0f, 0.0f},
        {4, 32.0f, 32.0f}, {5, 32.5f, 0.0f},    {7, inf, 0.0f},      {8, 100.0f, 100.0f},
        {9, -inf, 0.0f},
        {62, -1e6f, -1e6f}, {63, nan, 0.0f}};
    for (const Reg& r : cases) regs[r.index] = r.before;
    render(64);
    for (const Reg& r : cases) EXPECT_EQ(regs[r.index], r.after) << "register float " << r.index;
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST_F(RenderValues, ChoirProgramReadsTheOnsetLevelOfEachBuffer) {
    if (!loadProbe(zv_test_level_blob_start, zv_test_level_blob_end, 2))
        GTEST_SKIP() << "no executable page here";
    ph.host.choirLoaded = true;
    state->activeAudioPath = AudioPath::factory;
    state->choirActive = true;
    state->choirVoiceOnsetAge[0] = 0;
    state->choirVoiceTargetVel[0] = 0.8f;
    // The probe program outputs the level it reads; the choir is mixed in at 0.5.
    const float seen[] = {0.0f, 0.8f * 64 / 240, 0.8f * 128 / 240, 0.8f * 192 / 240, 0.8f, 0.8f};
    for (float level : seen) {
        render(64);
        EXPECT_FLOAT_EQ(out[0], 0.5f * level);
        EXPECT_FLOAT_EQ(out[127], 0.5f * level);
        EXPECT_FLOAT_EQ(ph.ep()[52], 0.8f) << "full level once the buffer is done";
    }
}

#endif

} // namespace
} // namespace zv::test
