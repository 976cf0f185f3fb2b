// Activators of the fiber, sculptor, quick-arp and bullet instruments: what each builds, where its
// note path points, what teardown undoes, and that an activated program sounds.
#include <cmath>
#include <complex>
#include <functional>

#include "InstrumentFixture.h"
#include "bridge/HostAudioCallback.h"

using namespace zv;
using namespace zv::test;

namespace {

struct ActivatorRow {
    FI instrument;
    Case mode;
    std::size_t stages; // 0: no factory program
    int32_t osc, env;   // MIDI control words (-1 or 64·stage); unchecked without a program
    AudioPath path;
    const char* line;
};

} // namespace

TEST_F(InstrumentTest, ActivatorsBuildTheirProgramAndNotePath)
{
    const std::vector<float> fiber = s.fiberParams.get();
    const std::vector<float> sculpt = s.sculptorParams.get();
    const ActivatorRow rows[] = {
        {FI::fiber, Case::fiber, FactoryProgram::fiberSimplified(fiber).stages.size(), 0, 3 * 64,
         AudioPath::factory, "[Fiber] factory activation complete ("},
        {FI::sculptor, Case::sculptor, FactoryProgram::sculptorFull(sculpt, 0).stages.size(), 0, 7 * 64,
         AudioPath::factory, "[Sculptor] factory activation complete ("},
        {FI::quickArp, Case::quickArp, 7, 0, 3 * 64, AudioPath::factory, nullptr},
        {FI::string, Case::string, 5, -1, 3 * 64, AudioPath::factory,
         "[Partials] factory activation complete (5-stage, 16-harmonic additive)"},
        {FI::bullet, Case::bullet, 0, 0, 0, InstrumentMode(Case::bullet).audioPath(), "[Bullet] Activated"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(forthinstrument::caseName(r.instrument));
        putSlot(5, r.instrument);
        s.forthEnsureInstrument(r.instrument);
        EXPECT_EQ(s.instrumentMode.kind, r.mode);
        EXPECT_EQ(s.forthInstrument, r.instrument);
        EXPECT_EQ(cb()->activeAudioPath.load(), r.path);
        // The factory activators free the instrument's slot first; the bullet plays outside them.
        EXPECT_EQ(slot(5).active.load(), r.stages == 0) << "slot freed wrongly";
        if (r.line) {
            const std::string line = r.line;
            EXPECT_TRUE(lines.has(line.back() == '(' ? line + std::to_string(r.stages) + " stages)" : line));
        }
        if (r.stages == 0) {
            EXPECT_FALSE(s.factoryActive.get());
            continue;
        }
        ASSERT_TRUE(s.factoryActive.get());
        EXPECT_EQ(s.instrumentMode.program().stages.size(), r.stages);
        EXPECT_EQ(static_cast<int32_t>(s.dspHost().readFactoryUInt32(3080)), r.osc);
        EXPECT_EQ(static_cast<int32_t>(s.dspHost().readFactoryUInt32(3084)), r.env);
        // Asked again while it runs: nothing is rebuilt.
        const uint64_t g = s.instrumentActivationGeneration;
        s.forthEnsureInstrument(r.instrument);
        EXPECT_EQ(s.instrumentActivationGeneration.get(), g);
    }
}

TEST_F(InstrumentTest, SculptorStartsSilentAndFollowsItsShape)
{
    s.sculptorParams.modify([](auto& v) { v[2] = 0.8f; });
    s.sculptorOscShape = 1;
    s.forthEnsureInstrument(FI::sculptor);
    ASSERT_TRUE(s.factoryActive.get());
    EXPECT_EQ(s.sculptorParams.get()[2], 0.8f) << "the stored level is the user's, not the program's";
    EXPECT_EQ(static_cast<int32_t>(s.dspHost().readFactoryUInt32(3080)), -1);
    std::vector<float> silent = s.sculptorParams.get();
    silent[2] = 0.0f;
    const auto expected = FactoryProgram::sculptorFull(silent, 1);
    ASSERT_EQ(s.instrumentMode.program().stages.size(), expected.stages.size());
    for (std::size_t i = 0; i < expected.stages.size(); ++i) {
        EXPECT_EQ(s.instrumentMode.program().stages[i].pFunc, expected.stages[i].pFunc) << i;
        EXPECT_EQ(s.instrumentMode.program().stages[i].context, expected.stages[i].context) << i;
    }
    EXPECT_TRUE(lines.has("[Sculptor] BEGIN factory activation fadeIn=false"));
}

TEST_F(InstrumentTest, PartialsWritesItsStoredSoundIntoTheProgram)
{
    s.partialsParams.modify([](auto& v) {
        v[3] = -0.4f;  // harmonic 4, written as it stands
        v[18] = 0.0f;  // drive held at 0.01
        v[19] = 0.0f;  // attack 0: instant
        v[22] = 0.0f;  // release 0: held
        v[23] = 0.7f;
    });
    s.forthEnsureInstrument(FI::string);
    ASSERT_TRUE(s.factoryActive.get());
    EXPECT_EQ(s.instrumentMode.program().stages[0].pFunc, PFunction::additive);
    EXPECT_EQ(s.dspHost().readFactoryUInt32(64 + 12), FactoryProgram::kHarmonicTableByte);
    EXPECT_EQ(ff(243), -0.4f);
    EXPECT_EQ(ff(240), 1.0f);
    EXPECT_FLOAT_EQ(fb(64 + 128), 0.01f);
    EXPECT_EQ(fb(64 + 192), 1.0f);
    EXPECT_EQ(fb(64 + 192 + 12), 0.0f);
    EXPECT_FLOAT_EQ(fb(64 + 256), 0.7f);
    // Low-pass at 8 kHz, resonance 0 (Q 0.5): unity at DC.
    const float b0 = fb(128), b1 = fb(132), b2 = fb(136), a1 = fb(140), a2 = fb(144);
    EXPECT_NEAR((b0 + b1 + b2) / (1 + a1 + a2), 1.0, 1e-4);
}

TEST_F(InstrumentTest, ControllerStartsSilentWithItsStoredSound)
{
    s.controllerParams.modify([](auto& v) {
        v[2] = 0.95f; // Q 9.525
        v[3] = 0.0f;  // attack 0: instant
        v[6] = 0.0f;  // release 0: held
        v[7] = 0.25f;
    });
    s.riroDurevVoiceNotes = std::vector<uint8_t>{60, 0, 0, 0, 0, 0};
    putSlot(3, FI::controller);
    s.forthEnsureInstrument(FI::controller);
    ASSERT_TRUE(s.factoryActive.get());
    EXPECT_EQ(s.instrumentMode.kind, Case::controller);
    EXPECT_EQ(s.instrumentMode.program().stages.size(), 4u);
    EXPECT_FALSE(slot(3).active.load());
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0);
    EXPECT_EQ(ff(48), 1.0f);
    EXPECT_EQ(ff(51), 0.0f);
    EXPECT_EQ(ff(64), 0.25f);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(ff(52 + v), 0.0f) << "gate " << v;
    // Resonance enters the coefficients after activation: a peak above unity near the cutoff.
    const double b0 = ff(32), b1 = ff(33), b2 = ff(34), a1 = ff(35), a2 = ff(36);
    EXPECT_NEAR((b0 + b1 + b2) / (1 + a1 + a2), 1.0, 1e-4);
    const double w = 2 * M_PI * s.controllerParams.get()[1] / 48000.0;
    const std::complex<double> z = std::polar(1.0, -w);
    const double peak = std::abs((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z));
    EXPECT_NEAR(peak, 9.525, 0.1);
    EXPECT_TRUE(lines.has("[Controller] factory activated — 4-stage NEON (P19→P20→P21→P22), "));
}

TEST_F(InstrumentTest, QuickArpResetsItsStepperAndGain)
{
    s.arpHeldNotes = {60, 64};
    s.arpPhysicallyHeldKeys = {60};
    cb()->arpStepActive = true;
    cb()->arpStepGateOpen = true;
    cb()->arpStepNoteCount = 2;
    s.forthEnsureInstrument(FI::quickArp);
    ASSERT_TRUE(s.factoryActive.get());
    EXPECT_TRUE(s.arpHeldNotes.empty());
    EXPECT_TRUE(s.arpPhysicallyHeldKeys.empty());
    EXPECT_FALSE(cb()->arpStepActive.load());
    EXPECT_FALSE(cb()->arpStepGateOpen.load());
    EXPECT_EQ(cb()->arpStepNoteCount.load(), 0);
    EXPECT_EQ(cb()->arpBaseGain.load(), 0.3f);
    EXPECT_EQ(fb(448), 0.3f);
    const auto& st = s.instrumentMode.program().stages;
    EXPECT_TRUE(st[4].writesToAux);
    // Torn down by the next instrument: the factory program stops with it.
    s.forthEnsureInstrument(FI::bullet);
    EXPECT_FALSE(s.factoryActive.get());
    EXPECT_EQ(s.instrumentMode.kind, Case::bullet);
}

TEST_F(InstrumentTest, ActivatedFiberSoundsFromAFactoryNote)
{
    s.forthEnsureInstrument(FI::fiber);
    ASSERT_TRUE(s.factoryActive.get());
    std::vector<float> out(512);
    auto energy = [&] {
        double e = 0;
        for (int b = 0; b < 16; ++b) {
            hostAudioCallback(nullptr, out.data(), 256, 0);
            for (float v : out) e += double(v) * v;
        }
        return e;
    };
    const double quiet = energy();
    s.factoryNoteOn(57, 127);
    const double loud = energy();
    EXPECT_TRUE(std::isfinite(loud));
    EXPECT_GT(loud, quiet + 1e-3) << "no sound after the note";
}
