// The choir's four voices: allocation and stealing, the singers' identities and their spread,
// the per-voice blocks written for the choir code, the scenes, and what the engine then plays.
#include <algorithm>
#include <random>

#include "VocalFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

uint8_t noteOf(const EngineState& s, int v) { return s.choirVoices.get()[std::size_t(v)].note; }
bool activeOf(const EngineState& s, int v) { return s.choirVoices.get()[std::size_t(v)].active; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Voices.

TEST_F(VocalTest, FifthNoteStealsTheOldestVoice)
{
    for (uint8_t n : {60, 62, 64, 65}) s.choirNoteOn(n, 100);
    for (int v = 0; v < 4; ++v) EXPECT_TRUE(activeOf(s, v));
    s.choirNoteOn(67, 100);
    EXPECT_EQ(noteOf(s, 0), 67);
    s.choirNoteOn(69, 100);
    EXPECT_EQ(noteOf(s, 1), 69);
    EXPECT_EQ(s.choirVoiceAge.get(), 6u);
    // a released voice is taken before any stealing
    s.choirNoteOff(64);
    EXPECT_FALSE(activeOf(s, 2));
    EXPECT_EQ(u(51 + 4 * 2), 0.0f);
    s.choirNoteOn(71, 100);
    EXPECT_EQ(noteOf(s, 2), 71);
}

TEST_F(VocalTest, SameNoteTwiceHoldsTwoVoicesAndOneOffReleasesTheLower)
{
    s.choirNoteOn(60, 100);
    s.choirNoteOn(60, 100);
    s.choirNoteOff(60);
    EXPECT_FALSE(activeOf(s, 0));
    EXPECT_TRUE(activeOf(s, 1));
    EXPECT_EQ(u(51), 0.0f);
    EXPECT_EQ(u(55), 1.0f);
    s.choirNoteOff(61); // held by nobody
    EXPECT_TRUE(activeOf(s, 1));
    s.choirAllNotesOff();
    EXPECT_FALSE(activeOf(s, 1));
    EXPECT_EQ(noteOf(s, 1), 60); // the note stays with the voice
}

TEST_F(VocalTest, NoteOnWritesPitchGateVelocityAndNote)
{
    s.choirNoteOn(69, 127);
    EXPECT_FLOAT_EQ(u(50), 440.0f);
    EXPECT_EQ(u(51), 1.0f);
    EXPECT_FLOAT_EQ(u(52), 1.0f);
    EXPECT_EQ(u(53), 69.0f);
    EXPECT_FLOAT_EQ(u(11), 1.0f);
    EXPECT_EQ(cb()->choirVoiceOnsetAge[0].load(), 0u);
    EXPECT_FLOAT_EQ(cb()->choirVoiceTargetVel[0].load(), 1.0f);
    EXPECT_EQ(s.vCPULastNote, 69);
    // the note-on colour
    EXPECT_FLOAT_EQ(u(363), 0.95f);
    EXPECT_FLOAT_EQ(u(371), 0.8f);
    EXPECT_EQ(u(375), 0.0f);

    s.choirNoteOn(57, 64);
    EXPECT_FLOAT_EQ(u(54), 220.0f);
    EXPECT_FLOAT_EQ(u(56), 64.0f / 127.0f);
}

TEST_F(VocalTest, NoteOffOutsideTheVoiceCodeDoesNothing)
{
    s.choirNoteOn(60, 100);
    s.forthInstrument = FI::metronome;
    s.choirNoteOff(60);
    EXPECT_TRUE(activeOf(s, 0));
    s.forthInstrument = FI::choir;
    s.choirNoteOff(60);
    EXPECT_FALSE(activeOf(s, 0));
}

TEST_F(VocalTest, NoteClearsTheVoicesCountersInTheSelectedSlot)
{
    VCPUInstrumentState& sl = slot(int(s.selectedSlotIndex));
    for (int i = 0; i < 512; ++i) sl.params[i] = 2.0f;
    s.choirNoteOn(60, 100);
    s.choirNoteOn(62, 100);
    for (int v : {0, 1}) {
        SCOPED_TRACE(v);
        for (int i : {307 + v, 311 + v, 347 + v, 351 + 2 * v, 352 + 2 * v, 359 + v}) EXPECT_EQ(sl.params[i], 0.0f) << i;
    }
    EXPECT_EQ(sl.params[309], 2.0f);
    EXPECT_EQ(sl.params[349], 2.0f);
    s.resetVibratoOnsetCounter(4); // no such voice
    s.resetDynamicGlottalState(-1);
}

TEST_F(VocalTest, TestChordSoundsAndIsReleasedLater)
{
    s.choirTestChord();
    const uint8_t notes[4] = {60, 64, 67, 72};
    const float velocities[4] = {90, 85, 80, 75};
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(noteOf(s, v), notes[v]);
        EXPECT_TRUE(activeOf(s, v));
        EXPECT_FLOAT_EQ(u(52 + 4 * v), velocities[v] / 127.0f);
    }
    ASSERT_TRUE(waitFor([&] { return !activeOf(s, 3); }, 10000));
    for (int v = 0; v < 4; ++v) EXPECT_EQ(u(51 + 4 * v), 0.0f) << v;
}

// ---------------------------------------------------------------------------------------------
// Identities.

TEST_F(VocalTest, IdenticalSingersArePushedATractStepApart)
{
    s.choirVariation = 0.0f;
    s.initializeAllVoiceIdentities();
    const float want[4] = {1.0435f, 0.9565f, 1.016f, 0.984f};
    for (int v = 0; v < 4; ++v) {
        const auto& id = s.choirVoiceIdentities.get()[std::size_t(v)];
        EXPECT_NEAR(id.vtlScale, want[v], 1e-5f) << v;
        EXPECT_EQ(id.onsetBreathDuration, 1440.0f);
        EXPECT_EQ(id.rdOffset, 0.0f);
    }
}

TEST_F(VocalTest, IdentitiesStayWithinTheirRanges)
{
    struct Field {
        const char* name;
        float ChoirVoiceIdentity::*field;
        bool scale; // 1 + (B - 1 + U) var, else (B + U) var
        float base[4], w;
    } fields[] = {
        {"vtl", &ChoirVoiceIdentity::vtlScale, true, {1.06f, 0.96f, 1.02f, 0.92f}, 0.02f}, // 1 + (B + U) var
        {"vibrato", &ChoirVoiceIdentity::vibratoScale, true, {0.9f, 1.1f, 0.95f, 1.05f}, 0.05f},
        {"jitter", &ChoirVoiceIdentity::jitterOffset, false, {0.02f, -0.01f, 0.015f, -0.02f}, 0.005f},
        {"shimmer", &ChoirVoiceIdentity::shimmerOffset, false, {-0.01f, 0.02f, -0.015f, 0.01f}, 0.005f},
        {"tilt", &ChoirVoiceIdentity::spectralTiltOffset, false, {0.03f, -0.02f, 0.01f, -0.03f}, 0.01f},
        {"rd", &ChoirVoiceIdentity::rdOffset, false, {0.1f, -0.05f, 0.08f, -0.12f}, 0.03f},
        {"breath", &ChoirVoiceIdentity::breathinessOffset, false, {-0.02f, 0.03f, -0.01f, 0.02f}, 0.01f},
        {"drift rate", &ChoirVoiceIdentity::driftRateScale, true, {0.85f, 1.2f, 0.95f, 1.1f}, 0.05f},
        {"drift depth", &ChoirVoiceIdentity::driftDepthScale, true, {1.1f, 0.8f, 0.95f, 1.15f}, 0.05f},
        {"lip", &ChoirVoiceIdentity::lipRadiationOffset, false, {-0.05f, 0.03f, -0.02f, 0.06f}, 0.01f},
        {"attack", &ChoirVoiceIdentity::attackScale, true, {0.9f, 1.15f, 1.05f, 0.85f}, 0.05f},
        {"release", &ChoirVoiceIdentity::releaseScale, true, {1.1f, 0.9f, 0.95f, 1.05f}, 0.05f},
        {"onset", &ChoirVoiceIdentity::vibratoOnsetOffset, false, {-2400, 4800, 1200, -3600}, 0.0f},
        {"breath level", &ChoirVoiceIdentity::onsetBreathLevel, false, {0.3f, 0.15f, 0.25f, 0.4f}, 0.05f},
    };
    const float formantBase[5][4] = {{30, -20, 15, -35}, {-40, 50, -25, 35}, {25, -30, 40, -20}, {-15, 20, -10, 15}, {10, -10, 8, -12}};
    const float formantW[5] = {10, 15, 12, 8, 5};
    const float durationBase[4] = {1920, 1200, 1680, 2400};

    for (float var : {0.3f, 1.0f}) {
        s.choirVariation = var;
        for (int v = 0; v < 4; ++v) {
            std::vector<float> vtl;
            for (int draw = 0; draw < 100; ++draw) {
                s.generateVoiceIdentity(v);
                const auto& id = s.choirVoiceIdentities.get()[std::size_t(v)];
                for (const auto& f : fields) {
                    const float x = id.*(f.field), b = f.scale ? f.base[v] - 1 : f.base[v];
                    const float lo = (f.scale ? 1 : 0) + (b - f.w) * var, hi = (f.scale ? 1 : 0) + (b + f.w) * var;
                    ASSERT_GE(x, lo - 1e-5f) << f.name << " voice " << v << " var " << var;
                    ASSERT_LE(x, hi + 1e-5f) << f.name << " voice " << v << " var " << var;
                }
                for (int k = 0; k < 5; ++k) {
                    ASSERT_GE(id.formantOffsets[std::size_t(k)], (formantBase[k][v] - formantW[k]) * var - 1e-4f);
                    ASSERT_LE(id.formantOffsets[std::size_t(k)], (formantBase[k][v] + formantW[k]) * var + 1e-4f);
                }
                // breath duration: not scaled, never below 480
                ASSERT_GE(id.onsetBreathDuration, durationBase[v] - 240);
                ASSERT_LE(id.onsetBreathDuration, durationBase[v] + 240);
                vtl.push_back(id.vtlScale);
            }
            // drawn afresh every time, across most of the range
            const auto [mn, mx] = std::minmax_element(vtl.begin(), vtl.end());
            EXPECT_GT(*mx - *mn, 0.03f * var) << "voice " << v;
        }
    }
    s.generateVoiceIdentity(4); // ignored
}

TEST(ChoirIdentities, SeededGeneratorRepeatsAndEachLaunchDiffers)
{
    TempHome home;
    auto draw = [](EngineState& s) {
        for (int v = 0; v < 4; ++v) s.generateVoiceIdentity(v);
        return s.choirVoiceIdentities.get();
    };
    EngineState a(48000, 256), b(48000, 256), c(48000, 256), d(48000, 256);
    a.choirIdentityRandom.seed(5);
    b.choirIdentityRandom.seed(5);
    EXPECT_EQ(draw(a), draw(b));
    // unseeded states draw from their own launch's seed
    EXPECT_NE(draw(c), draw(d));
}

TEST_F(VocalTest, VoiceBlocksFollowIdentityAndSettings)
{
    s.setUniversalParam(237, 1000.0f); // vibrato onset base
    s.choirNoteOn(72, 100);
    s.choirNoteOn(48, 90);
    const int v = 1;
    const auto& id = s.choirVoiceIdentities.get()[v];
    const float var = s.choirVariation.get();
    auto p = [&](int i) { return u(i); };
    struct Row {
        const char* what;
        int64_t at;
        float want;
    } rows[] = {
        {"vibrato rate", 415 + 7 * v, std::max(p(1) * id.vibratoScale, 0.1f)},
        {"vibrato depth", 416 + 7 * v, std::max(p(2) * id.vibratoScale, 0.0f)},
        {"jitter", 417 + 7 * v, std::clamp(p(13) + id.jitterOffset, 0.0f, 1.0f)},
        {"shimmer", 418 + 7 * v, std::clamp(p(14) + id.shimmerOffset, 0.0f, 1.0f)},
        {"tilt", 419 + 7 * v, std::clamp(p(15) + id.spectralTiltOffset, 0.0f, 1.0f)},
        {"rd", 420 + 7 * v, std::clamp(p(258) + id.rdOffset + (48 - 60) * -0.008f * var, 0.3f, 2.7f)},
        {"breathiness", 421 + 7 * v, std::clamp(p(5) + id.breathinessOffset, 0.0f, 1.0f)},
        {"drift rate", 545 + v, std::max(p(17) * id.driftRateScale, 0.01f)},
        {"drift depth", 549 + v, std::max(p(18) * id.driftDepthScale, 0.0f)},
        {"lip mix", 553 + v, std::clamp(p(16) + id.lipRadiationOffset, 0.0f, 1.0f)},
        {"attack", 557 + v, std::max(p(6) * id.attackScale, 0.001f)},
        {"release", 561 + v, std::max(p(9) * id.releaseScale, 0.01f)},
        {"onset delay", 565 + v, std::max(1000.0f + id.vibratoOnsetOffset, 0.0f)},
        {"breath duration", 573 + v, id.onsetBreathDuration},
        {"breath level", 577 + v, id.onsetBreathLevel},
    };
    for (const auto& r : rows) EXPECT_FLOAT_EQ(u(r.at), r.want) << r.what;
    // the tenor family's vibrato (note 48) and a lower Rd for the higher note of voice 0
    EXPECT_FLOAT_EQ(p(1), 5.8f);
    EXPECT_LT(u(420), std::clamp(p(258) + s.choirVoiceIdentities.get()[0].rdOffset, 0.3f, 2.7f));

    // the voice's own formants: current set, its offsets and tract factor, topology's design
    const float tract = s.vtlScaleFactor() * id.vtlScale, qScale = std::pow(1.0f / tract, 0.3f);
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const Biquad c = EngineState::bandpassCoeffs(tract * (s.formantCurrentFreqs.get()[k] + id.formantOffsets[k]),
                                                     qScale * s.formantCurrentQs.get()[k], 48000);
        for (int j = 0; j < 5; ++j) EXPECT_NEAR(u(445 + 25 * v + 5 * int64_t(k) + j), arr(c)[std::size_t(j)], 1e-6f);
    }

    // a bad voice number writes nothing
    const std::vector<float> before(s.dspHost().extParamsBuffer, s.dspHost().extParamsBuffer + 1024);
    s.writePerVoiceToGuest(4);
    s.writePerVoiceToGuest(-1);
    EXPECT_EQ(std::vector<float>(s.dspHost().extParamsBuffer, s.dspHost().extParamsBuffer + 1024), before);
}

TEST_F(VocalTest, GlideRewritesTheSoundingVoicesFormants)
{
    s.choirNoteOn(60, 100);
    s.choirNoteOn(64, 100);
    s.choirNoteOff(64);
    const float sounding = u(445 + 5), released = u(445 + 25 + 5); // F2 b0 of voices 0 and 1
    s.setChoirVowel(ChoirVowel::ih);
    s.updateFormantGlide();
    EXPECT_NE(u(445 + 5), sounding);
    EXPECT_EQ(u(445 + 25 + 5), released);
}

// ---------------------------------------------------------------------------------------------
// Scenes.

TEST(ChoirScenes, TenScenesAsTabled)
{
    const auto& sc = EngineState::choirScenes();
    const ChoirScene want[10] = {
        {"Cathedral", ChoirVowel::ah, 1, 15, 5.5f, 6, 0.1f, 1.5f, 0.4f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 8, 0, 0.08f, 0.5f, 0, 5, 0},
        {"Gregorian", ChoirVowel::ah, 0.8f, 3, 5, 0, 0, 1.5f, 0.4f, 0.15f, 0.3f, 0.3f, 0.3f, 0.2f, 2, 0.15f, 0.12f, 0.6f, 0, 5, 0},
        {"Ghost", ChoirVowel::uh, 2.5f, 40, 7, 25, 0.6f, 1.5f, 0.4f, 0.9f, 2.5f, 2, 0.7f, 1.5f, 18, 0, 0.5f, 1.5f, 0, 5, 0},
        {"Synth Pad", ChoirVowel::oh, 0.3f, 0, 5, 0, 0, 3, 0.4f, 0, 0, 0, 0.3f, 0.5f, 0, 0, 0.01f, 0.15f, 0, 5, 0},
        {"Ethereal", ChoirVowel::ah, 2, 25, 4, 3, 0.35f, 1.5f, 0.4f, 0.5f, 0.3f, 0.3f, 0.5f, 0.2f, 10, 0, 0.2f, 0.8f, 0, 5, 0},
        {"Gospel Belt", ChoirVowel::ah, 0.5f, 8, 6, 12, 0, 2, 0.425f, 0.2f, 0.3f, 0.3f, 0.15f, 0.3f, 3, 0, 0.03f, 0.3f, 4, 5, 0},
        {"Whale Song", ChoirVowel::oh, 1.5f, 5, 5, 0, 0.2f, 1.5f, 0.4f, 0.4f, 0.3f, 0.3f, 0.6f, 0.08f, 15, 0.5f, 0.4f, 2, 0, 5, 0},
        {"Didgeridoo", ChoirVowel::uh, 0.3f, 1, 5, 0, 0.05f, 3.5f, 0.4f, 0.2f, 0.5f, 0.3f, 0.3f, 0.5f, 0, 0.3f, 0.08f, 0.3f, 0, 5, 0},
        {"Overtone", ChoirVowel::ih, 0.35f, 2, 5, 0, 0, 2.5f, 0.4f, 0.1f, 0, 0, 0.3f, 0.5f, 0, 0, 0.05f, 0.5f, 0, 5, 0},
        {"Breath Cloud", ChoirVowel::oh, 1.8f, 25, 4, 15, 0.3f, 1.5f, 0.4f, 0.5f, 0.3f, 0.3f, 0.3f, 0.3f, 8, 0, 0.3f, 1, 0, 5, 0},
    };
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(sc[i], want[i]) << want[i].name;
}

TEST_F(VocalTest, SceneSetsItsSoundWithoutTouchingTheVoices)
{
    s.choirNoteOn(60, 100);
    const auto ids = s.choirVoiceIdentities.get();
    for (const ChoirScene& scene : EngineState::choirScenes()) {
        SCOPED_TRACE(scene.name);
        s.loadChoirScene(scene);
        const auto& v = EngineState::vowelTable()[std::size_t(scene.vowel)];
        // the shared formants at once, without a glide
        expectBiquad(biquadAt(20), arr(EngineState::bandpassCoeffs(v.f1, v.qs[0], 48000)));
        EXPECT_FLOAT_EQ(u(19), std::clamp(scene.rd, 0.3f, 2.7f));
        EXPECT_FLOAT_EQ(u(3), scene.drive);
        EXPECT_FLOAT_EQ(u(4), scene.gain);
        EXPECT_FLOAT_EQ(u(400), scene.wavetableBlend);
        EXPECT_FLOAT_EQ(s.wavetableBlend.get(), scene.wavetableBlend);
        EXPECT_EQ(u(375), scene.name == std::string("Gospel Belt") ? 1.0f : 0.0f);
        EXPECT_EQ(u(373), 3000.0f);
        EXPECT_EQ(u(374), 15.0f);
        EXPECT_TRUE(activeOf(s, 0));
        EXPECT_EQ(s.choirVoiceIdentities.get(), ids);
    }
}

// ---------------------------------------------------------------------------------------------
// What the engine plays.

TEST_F(VocalTest, ChordSoundsWithTheVowelsFormantsAndASceneChangesThem)
{
    s.choirVariation = 0.0f; // four singers on one vowel, identities apart by tract length only
    for (uint8_t n : {48, 52, 55, 60}) s.choirNoteOn(n, 110);
    glide();
    const auto ah = render(24000, 32768);
    double peak = 0;
    for (float x : ah) peak = std::max(peak, double(std::fabs(x)));
    EXPECT_GT(peak, 0.01);
    EXPECT_LT(peak, 4.0);
    // ah: F1 near 730 and F2 near 1090 stand above the valley between F2 and F3
    const double f1 = bandEnergy(ah, 600, 900), f2 = bandEnergy(ah, 950, 1250), valley = bandEnergy(ah, 1500, 1900);
    EXPECT_GT(db(f1 / valley), 15.0);
    EXPECT_GT(db(f2 / valley), 12.0);

    // "Overtone": ih, F1 390 and F2 1990
    s.loadChoirScene(EngineState::choirScenes()[8]);
    glide();
    const auto ih = render(24000, 32768);
    const double ihF2 = bandEnergy(ih, 1850, 2150), ihMid = bandEnergy(ih, 950, 1250);
    EXPECT_GT(db(ihF2 / ihMid), db(bandEnergy(ah, 1850, 2150) / f2) + 20.0)
        << "the F2 region moved up with the scene";
}

TEST_F(VocalTest, VoiceSynthesizerSingsThroughTheSameVoices)
{
    s.forthEnsureInstrument(FI::voice);
    ASSERT_EQ(s.forthInstrument, FI::voice);
    EXPECT_EQ(s.formantCurrentQs.get(), (std::vector<float>{9, 11, 16, 13, 9})); // the tenor's
    EXPECT_FLOAT_EQ(u(19), 1.2f);
    s.choirNoteOn(57, 100);
    EXPECT_EQ(s.forthInstrument, FI::voice); // a note keeps the voice synthesizer
    const auto x = render(9600, 8192);
    double e = 0;
    for (float v : x) e += double(v) * v;
    EXPECT_GT(std::sqrt(e / double(x.size())), 1e-3);
    EXPECT_GT(db(bandEnergy(x, 600, 900, 8192) / bandEnergy(x, 1500, 1900, 8192)), 10.0);
}
