// The panel's state object on a headless engine: defaults and mappings, the conversions of the
// sync operations and their mode guards, the factory presets taken over slot by slot, and the
// change observers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "state/InstrumentFixture.h"
#include "views/instruments/panel/InstrumentPanelObservers.h"
#include "views/instruments/panel/InstrumentPanelState.h"

namespace zv::test {
namespace {

using S = InstrumentPanelState;

class PanelStateTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        panel.engineState = &s;
    }
    float p(std::size_t i) { return s.riroDurevParams.get()[i]; }
    S panel;
};

TEST(PanelStateBasics, DefaultsEnumerationsAndMappings)
{
    const S st;
    EXPECT_EQ(st.instrumentName, "Init Patch");
    EXPECT_EQ(st.engineMode, S::EngineMode::wavetable);
    EXPECT_EQ(st.oscShape, S::WaveformShape::sine);
    EXPECT_FLOAT_EQ(st.oscAMorph, 3.0f);
    EXPECT_FLOAT_EQ(st.filterCutoff, 0.45f);
    EXPECT_EQ(st.polyphony, 8);
    EXPECT_EQ(st.arpRate, S::ArpRate::r1_8);
    EXPECT_EQ(st.fxTab, S::FXTab::reverb);
    EXPECT_TRUE(st.reverbEnabled);
    EXPECT_FALSE(st.delayEnabled || st.compEnabled || st.morpherEnabled || st.pitchShiftEnabled);
    EXPECT_EQ(st.presetCategory, "All");
    EXPECT_EQ(st.vuzuVedaPoints, std::vector<float>(128, 0.0f));
    EXPECT_TRUE(st.engineState.isNull());

    EXPECT_EQ(panelenum::fromRaw<S::EngineMode>("wavetable"), std::nullopt);
    EXPECT_EQ(panelenum::fromRaw<S::EngineMode>("Reradi"), S::EngineMode::arcade);
    EXPECT_EQ(panelenum::fromRaw<S::LFOShape>("S&H"), S::LFOShape::random);
    EXPECT_STREQ(S::icon(S::EngineMode::ai), "*");
    for (auto m : {S::ArpMode::circle, S::ArpMode::euclidean, S::ArpMode::chord}) EXPECT_EQ(S::arpModeToIndex(m), 6u);
    EXPECT_EQ(S::arcadePlayModeToIndex(S::ArcadePlayMode::loop), 1u);
    EXPECT_EQ(S::arcadePlayModeToIndex(S::ArcadePlayMode::oneshot), 0u);
    EXPECT_EQ(S::arpRateToIndex(S::ArpRate::r1_4D), 3u);
    EXPECT_EQ(S::arpRateToIndex(S::ArpRate::r1_32), 13u);
}

// Each row sets fields, runs one sync operation and checks the engine in its own units.
TEST_F(PanelStateTest, SyncOperationsConvertIntoEngineUnits)
{
    const double twoPi = 2 * M_PI;
    struct Row {
        const char* what;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Row rows[] = {
        {"amp attack seconds -> per-sample rate", [&] { panel.ampAttack = 0.5f; panel.syncPatch(); },
         [&] { EXPECT_NEAR(p(5), 1.0 / (0.5 * 48000), 1e-9); }},
        {"amp decay and release", [&] { panel.ampDecay = 0.25f; panel.ampRelease = 2.0f; panel.ampSustain = 0.4f; panel.syncPatch(); },
         [&] { EXPECT_NEAR(p(6), 1.0 / (0.25 * 48000), 1e-9); EXPECT_NEAR(p(8), 1.0 / (2.0 * 48000), 1e-10); EXPECT_FLOAT_EQ(p(7), 0.4f); }},
        {"cutoff fraction -> Hz -> coefficient", [&] { panel.filterCutoff = 0.25f; panel.syncFilterCutoffRiroDurev(); },
         [&] { EXPECT_NEAR(p(2), 1 - std::exp(-twoPi * 5000 / 48000), 1e-5); }},
        {"resonance scaled to 0.95", [&] { panel.filterResonance = 1.0f; panel.syncFilterResonanceRiroDurev(); },
         [&] { EXPECT_FLOAT_EQ(p(4), 0.95f); }},
        {"LFO Hz -> phase step", [&] { panel.lfoRate = 6.0f; panel.lfoDepth = 0.4f; panel.syncLFO(); },
         [&] { EXPECT_NEAR(p(31), 6.0 / 48000, 1e-9); EXPECT_FLOAT_EQ(p(32), 0.4f); }},
        {"osc B semitones -> ratio", [&] { panel.oscBSemitone = 12; panel.syncOscB(); },
         [&] { EXPECT_NEAR(p(39), 2.0, 1e-5); EXPECT_FLOAT_EQ(p(28), panel.oscBLevel); }},
        {"osc B off sends level 0, keeps the field", [&] { panel.oscBEnabled = false; panel.syncOscBEnabled(); },
         [&] { EXPECT_FLOAT_EQ(p(28), 0.0f); EXPECT_FLOAT_EQ(panel.oscBLevel, 0.3f); }},
        {"glide seconds -> coefficient", [&] { panel.glideTime = 0.1f; panel.syncGlide(); },
         [&] { EXPECT_NEAR(p(38), std::exp(-1.0 / (0.1 * 48000)), 1e-6); }},
        {"filter envelope", [&] { panel.filterAttack = 0.02f; panel.filterSustain = 0.25f; panel.syncFilterEnv(); },
         [&] { EXPECT_NEAR(p(34), 1.0 / (0.02 * 48000), 1e-8); EXPECT_FLOAT_EQ(p(36), 0.25f); }},
        {"sub two octaves down", [&] { panel.subOctave = -2; panel.subLevel = 0.7f; panel.syncSub(); },
         [&] { EXPECT_FLOAT_EQ(p(30), 0.25f); EXPECT_FLOAT_EQ(p(29), 0.7f); }},
        {"semitone and cents", [&] { panel.oscASemitone = 5; panel.oscAFineCents = -20; panel.syncOscASemitone(); panel.syncOscAFineCents(); },
         [&] { EXPECT_FLOAT_EQ(s.riroDurevSemitone.get(), 5); EXPECT_FLOAT_EQ(s.riroDurevFineCents.get(), -20); }},
        {"polyphony 8 -> 6", [&] { panel.polyphony = 8; panel.syncPolyphony(); }, [&] { EXPECT_EQ(s.riroDurevMaxVoices.get(), 6); }},
        {"polyphony 3 -> 3", [&] { panel.polyphony = 3; panel.syncPolyphony(); }, [&] { EXPECT_EQ(s.riroDurevMaxVoices.get(), 3); }},
        {"osc A shape saw -> block shape 0", [&] { panel.oscShape = S::WaveformShape::saw; panel.syncShape(); },
         [&] { EXPECT_FLOAT_EQ(p(0), 0.0f); }},
        {"fx chain defaults and dB / ms", [&] { panel.syncFxChain(); },
         [&] {
             EXPECT_TRUE(s.fxChainEnabled.at("reverb"));
             for (const char* k : {"delay", "compressor", "morpher", "pitch-shift"}) EXPECT_FALSE(s.fxChainEnabled.at(k)) << k;
             const auto& c = s.fxChainParams.at("compressor");
             ASSERT_EQ(c.size(), 5u);
             EXPECT_NEAR(c[0], std::pow(10.0, -18.0 / 20), 1e-6);
             EXPECT_FLOAT_EQ(c[1], 4);
             EXPECT_NEAR(c[2], 1 - std::exp(-1.0 / 480), 1e-7);
             EXPECT_NEAR(c[3], 1 - std::exp(-1.0 / 4800), 1e-7);
             EXPECT_FLOAT_EQ(c[4], 1);
             EXPECT_FLOAT_EQ(s.fxChainParams.at("delay")[1], 12000.0f);
             EXPECT_EQ(s.fxChainParams.at("morpher"), (std::vector<float>{0, 0, 1, 0.5f}));
         }},
        {"pitch shift semitones -> ratio", [&] { panel.pitchShiftSemitones = -12; panel.syncFxChain(); },
         [&] { EXPECT_FLOAT_EQ(s.fxChainParams.at("pitch-shift")[1], 0.5f); }},
        {"arp octaves clamp low", [&] { panel.arpOctaves = 0; panel.syncArpOctaves(); }, [&] { EXPECT_EQ(s.arpOctaveRange, 1); }},
        {"arp octaves clamp high", [&] { panel.arpOctaves = 7; panel.syncArpOctaves(); }, [&] { EXPECT_EQ(s.arpOctaveRange, 4); }},
        {"arp gate and swing", [&] { panel.arpGate = 0.5f; panel.arpSwing = 0; panel.syncArp(); },
         [&] { EXPECT_FLOAT_EQ(cb()->arpStepGateLength.load(), 0.5f); EXPECT_FLOAT_EQ(cb()->arpStepSwing.load(), 0.0f); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        r.act();
        r.check();
    }
}

// Every note value of the rate menu plays at its own rate (quarter = 4 sixteenths).
TEST_F(PanelStateTest, EveryArpRatePlaysAtItsOwnRate)
{
    const std::pair<S::ArpRate, float> rows[] = {
        {S::ArpRate::r1_1, 1 / 16.0f}, {S::ArpRate::r1_2, 1 / 8.0f},   {S::ArpRate::r1_4, 1 / 4.0f},
        {S::ArpRate::r1_8, 1 / 2.0f},  {S::ArpRate::r1_16, 1.0f},      {S::ArpRate::r1_32, 2.0f},
        {S::ArpRate::r1_4T, 3 / 8.0f}, {S::ArpRate::r1_8T, 3 / 4.0f},  {S::ArpRate::r1_16T, 3 / 2.0f},
        {S::ArpRate::r1_4D, 1 / 6.0f}, {S::ArpRate::r1_8D, 1 / 3.0f},
    };
    std::set<float> seen;
    for (const auto& [rate, multiplier] : rows) {
        panel.arpRate = rate;
        panel.syncArpRate();
        EXPECT_NEAR(s.arpRateMultiplier, multiplier, 1e-6) << panelenum::rawValue(rate);
        seen.insert(s.arpRateMultiplier);
    }
    EXPECT_EQ(seen.size(), std::size(rows));
}

TEST_F(PanelStateTest, ModeGuardsAndMissingEngineSendNothing)
{
    panel.syncFilterCutoffRiroDurev();
    const auto before = s.riroDurevParams.get();
    panel.engineMode = S::EngineMode::sampler;
    panel.lfoRate = 11;
    panel.filterCutoff = 0.9f;
    panel.syncLFO();
    panel.syncPatch();
    panel.syncFilterCutoffRiroDurev();
    EXPECT_EQ(s.riroDurevParams.get(), before) << "a wavetable operation acted in the sampler mode";

    panel.engineMode = S::EngineMode::wavetable;
    s.arcadeLoopStart = 123.0f;
    panel.syncArcadeParams();
    EXPECT_FLOAT_EQ(s.arcadeLoopStart.get(), 123.0f) << "the arcade operation acted in the wavetable mode";

    // Without an engine state no operation touches anything, and presets still move the fields.
    EngineState other{48000, 256};
    S lone;
    const auto params = other.riroDurevParams.get();
    const auto fx = other.fxChainEnabled;
    for (auto op : {&S::syncShape, &S::syncPatch, &S::syncArp, &S::syncArpMode, &S::syncArpOctaves, &S::syncArpEnabled,
                    &S::syncArpRate, &S::syncEngineMode, &S::syncOscB, &S::syncSub, &S::syncLFO, &S::syncFilterEnv,
                    &S::syncGlide, &S::syncFxChain, &S::syncPolyphony, &S::syncFilterCutoffRiroDurev})
        (lone.*op)();
    lone.nextPreset();
    EXPECT_EQ(other.riroDurevParams.get(), params);
    EXPECT_EQ(other.fxChainEnabled, fx);
    EXPECT_EQ(other.forthInstrument, ForthInstrument::none);
    EXPECT_EQ(lone.instrumentName, "Warm Bass");
    EXPECT_EQ(lone.presetIndex, 1);
}

// The engine mode activates its instrument, and what was changed under another mode is sent
// when its mode becomes active again.
TEST_F(PanelStateTest, ModeChangeActivatesAndResends)
{
    panel.engineMode = S::EngineMode::arcade;
    panel.syncEngineMode();
    EXPECT_EQ(s.forthInstrument, ForthInstrument::arcade);
    panel.lfoRate = 9.0f;       // not sent while the arcade mode is active
    panel.filterCutoff = 0.1f;
    panel.syncLFO();
    panel.engineMode = S::EngineMode::ai;
    panel.syncEngineMode();
    EXPECT_EQ(s.forthInstrument, ForthInstrument::arcade) << "the AI mode changes no instrument";
    panel.engineMode = S::EngineMode::wavetable;
    panel.syncEngineMode();
    EXPECT_EQ(s.forthInstrument, ForthInstrument::synth);
    EXPECT_NEAR(p(31), 9.0 / 48000, 1e-9);
    EXPECT_NEAR(p(2), 1 - std::exp(-2 * M_PI * 2000 / 48000), 1e-5);
    panel.engineMode = S::EngineMode::sampler;
    panel.syncEngineMode();
    EXPECT_EQ(s.forthInstrument, ForthInstrument::synth);
}

// A golden table: preset slots land on the engine indexes that hold them.
TEST_F(PanelStateTest, FactoryPresetsReachTheEngineSlotBySlot)
{
    ASSERT_EQ(S::presets().size(), 18u);
    struct Golden {
        const char* name;
        std::vector<std::pair<std::size_t, double>> engine; // index, value
    };
    const auto rate = [](double sec) { return 1.0 / (sec * 48000); };
    const Golden rows[] = {
        {"Sync Lead", {{0, 0}, {28, 0.5}, {39, 2}, {5, rate(0.002)}, {9, 0.7}, {29, 0}, {38, 0}}},
        {"Ambient Wash", {{0, 2}, {31, 0.3 / 48000}, {32, 0.15}, {34, rate(0.01)}, {36, 0.7}, {37, rate(0.3)}}},
        {"Mono Glide", {{38, 0.98}, {33, 0.3}, {35, rate(0.4)}}},
        {"Organ", {{28, 0.5}, {29, 0.4}, {30, 0.5}, {39, 2}, {7, 0.95}}},
        {"Sub Bass", {{2, 1 - std::exp(-2 * M_PI * 200 / 48000)}, {29, 0.5}, {28, 0}, {33, 0}}},
    };
    for (const auto& g : rows) {
        SCOPED_TRACE(g.name);
        const auto& list = S::presets();
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& pr) { return pr.name == g.name; });
        ASSERT_NE(it, list.end());
        panel.selectPreset(*it);
        EXPECT_EQ(panel.instrumentName, g.name);
        for (const auto& [i, v] : g.engine) EXPECT_NEAR(p(i), v, 1e-5) << "engine index " << i;
    }
    // Every factory preset: no slot is lost on the way.
    static constexpr std::pair<std::size_t, std::size_t> kSlots[] = {
        {0, 0}, {4, 4}, {9, 9}, {14, 28}, {15, 29}, {16, 30}, {17, 31}, {22, 32}, {23, 33}, {24, 34}, {30, 36}, {33, 39}};
    for (const auto& preset : S::presets()) {
        panel.selectPreset(preset);
        for (const auto& [from, to] : kSlots)
            EXPECT_NEAR(p(to), std::min(preset.params[from], from == 4 ? 0.95f : 1e9f), 1e-6) << preset.name << " slot " << from;
    }
}

TEST(PanelStatePresets, BrowsingWrapsAndCopiesBack)
{
    S st;
    st.presetCategory = "Pad";
    ASSERT_EQ(st.filteredPresets().size(), 3u);
    st.presetIndex = 2;
    st.nextPreset();
    EXPECT_EQ(st.presetIndex, 0);
    EXPECT_EQ(st.instrumentName, "Warm Pad");
    st.prevPreset();
    EXPECT_EQ(st.presetIndex, 2);
    EXPECT_EQ(st.instrumentName, "Ambient Wash");
    EXPECT_FLOAT_EQ(st.ampAttack, 2.0f);

    st.presetCategory = "Keys";
    st.presetIndex = 10;
    st.nextPreset();
    EXPECT_EQ(st.presetIndex, 1);
    EXPECT_EQ(st.instrumentName, "Organ");
    st.presetIndex = 10;
    st.prevPreset();
    EXPECT_EQ(st.presetIndex, 1);

    st.presetCategory = "None Such";
    st.presetIndex = 4;
    st.nextPreset();
    EXPECT_EQ(st.presetIndex, 4) << "an empty list does nothing";

    st.presetCategory = "All";
    st.presetIndex = 0;
    st.selectPreset(S::presets()[0]); // Sub Bass
    EXPECT_EQ(st.oscShape, S::WaveformShape::sine);
    EXPECT_FLOAT_EQ(st.oscAMorph, 3);
    EXPECT_NEAR(st.filterCutoff, 0.01f, 1e-4);
    EXPECT_NEAR(st.ampAttack, 0.005f, 1e-6);
    EXPECT_NEAR(st.ampDecay, 0.1f, 1e-6);
    EXPECT_FLOAT_EQ(st.ampSustain, 0.9f);
    EXPECT_FALSE(st.oscBEnabled);
    EXPECT_TRUE(st.subEnabled);
    EXPECT_FLOAT_EQ(st.subLevel, 0.5f);
    st.selectPreset(S::presets()[3]); // Bright Lead
    EXPECT_NEAR(st.filterCutoff, 0.6f, 1e-4);
    st.selectPreset(S::presets()[9]); // Basic Pluck: attack rate 1
    EXPECT_NEAR(st.ampAttack, 1.0f / 48000, 1e-9);

    st.presetCategory = "Pad";
    st.presetIndex = 1;
    st.selectPreset(S::presets()[0]);
    EXPECT_EQ(st.presetIndex, 1) << "a preset outside the list keeps the index";
    EXPECT_EQ(st.instrumentName, "Sub Bass");

    // A block that is too short or not numbers leaves the fields.
    RiroDurevPreset bad = S::presets()[0];
    bad.name = "Bad";
    bad.params[0] = std::nanf("");
    st.filterCutoff = 0.33f;
    st.selectPreset(bad);
    EXPECT_FLOAT_EQ(st.filterCutoff, 0.33f);
    bad.params.resize(5, 0.5f);
    st.selectPreset(bad);
    EXPECT_FLOAT_EQ(st.filterCutoff, 0.33f);
    EXPECT_EQ(st.instrumentName, "Bad");
}

// ---- change observers ----------------------------------------------------------------------------

using Mutator = std::function<void(S&)>;
#define ZV_SET(field, value) {#field, [](S& s) { s.field = value; }}

TEST(PanelObservers, EachWatchedFieldRunsExactlyItsOperationsOnce)
{
    const std::vector<std::pair<std::string, Mutator>> changes{
        ZV_SET(oscShape, S::WaveformShape::square), ZV_SET(ampAttack, 0.9f), ZV_SET(ampDecay, 0.9f),
        ZV_SET(ampSustain, 0.9f), ZV_SET(ampRelease, 0.9f), ZV_SET(filterCutoff, 0.9f), ZV_SET(filterResonance, 0.9f),
        ZV_SET(filterType, S::FilterType::highpass), ZV_SET(oscALevel, 0.1f), ZV_SET(engineMode, S::EngineMode::ai),
        ZV_SET(arpSwing, 0.2f), ZV_SET(arpGate, 0.2f), ZV_SET(arpTempo, 99.0f), ZV_SET(arpLatch, true),
        ZV_SET(oscBShape, S::OscShape::square), ZV_SET(oscBLevel, 0.9f), ZV_SET(oscBSemitone, 3.0f),
        ZV_SET(subLevel, 0.9f), ZV_SET(subOctave, int64_t{-2}), ZV_SET(lfoRate, 1.0f), ZV_SET(lfoDepth, 0.9f),
        ZV_SET(lfoShape, S::LFOShape::saw), ZV_SET(filterAttack, 0.9f), ZV_SET(filterDecay, 0.9f),
        ZV_SET(filterSustain, 0.9f), ZV_SET(filterRelease, 0.9f), ZV_SET(glideTime, 0.9f),
        ZV_SET(arpMode, S::ArpMode::down), ZV_SET(arpRate, S::ArpRate::r1_4), ZV_SET(arpOctaves, int64_t{3}),
        ZV_SET(arpEnabled, true), ZV_SET(reverbEnabled, false), ZV_SET(reverbSize, 0.9f), ZV_SET(reverbDamping, 0.9f),
        ZV_SET(reverbMix, 0.9f), ZV_SET(reverbWidth, 0.1f), ZV_SET(delayEnabled, true), ZV_SET(delayTime, 0.9f),
        ZV_SET(delayFeedback, 0.9f), ZV_SET(delayMix, 0.9f), ZV_SET(compEnabled, true), ZV_SET(compThreshold, -3.0f),
        ZV_SET(compRatio, 9.0f), ZV_SET(compAttack, 3.0f), ZV_SET(compRelease, 300.0f), ZV_SET(compMakeup, 3.0f),
        ZV_SET(morpherEnabled, true), ZV_SET(morpherAmount, 0.9f), ZV_SET(pitchShiftEnabled, true),
        ZV_SET(pitchShiftSemitones, 3.0f), ZV_SET(pitchShiftGrainSize, 99.0f), ZV_SET(pitchShiftMix, 0.9f),
        ZV_SET(arcadePlayMode, S::ArcadePlayMode::slice), ZV_SET(arcadeSampleBeats, 8.0f),
        ZV_SET(arcadeRootNote, 40.0f), ZV_SET(arcadeReverse, true), ZV_SET(arcadeGain, 0.5f),
        ZV_SET(arcadeVintage, 0.5f), ZV_SET(arcadeLoopStart, 0.5f), ZV_SET(arcadeLoopEnd, 0.6f),
        ZV_SET(arcadeGrainSize, 9.0f), ZV_SET(arcadeGrainDensity, 9.0f), ZV_SET(arcadeGrainPosition, 0.9f),
        ZV_SET(arcadeGrainPositionRandom, 0.9f), ZV_SET(arcadeGrainPitch, 2.0f), ZV_SET(arcadeGrainPitchRandom, 0.9f),
        ZV_SET(oscAMorph, 1.0f), ZV_SET(oscASemitone, 2.0f), ZV_SET(oscAFineCents, 9.0f), ZV_SET(oscBEnabled, false),
        ZV_SET(subEnabled, true), ZV_SET(unisonDetune, 30.0f), ZV_SET(filterEnvAmount, 0.9f),
        ZV_SET(polyphony, int64_t{4}),
    };
    S probe;
    std::vector<std::string> ran;
    InstrumentPanelObservers all(probe, [&](const std::string& name, auto) { ran.push_back(name); });
    const auto entries = all.entries();
    ASSERT_EQ(entries.size(), 77u);
    std::set<std::string> covered;
    for (const auto& [field, change] : changes) {
        S st;
        std::vector<std::string> got;
        InstrumentPanelObservers obs(st, [&](const std::string& name, auto) { got.push_back(name); });
        obs.start();
        change(st);
        st.announce();
        st.announce(); // a second announcement without a change runs nothing
        std::vector<std::string> want;
        for (const auto& e : entries)
            if (e.field == field) want.push_back(e.operation);
        EXPECT_EQ(got, want) << field;
        EXPECT_FALSE(want.empty()) << field << " is not watched";
        covered.insert(field);
    }
    for (const auto& e : entries) EXPECT_TRUE(covered.count(e.field)) << e.field << " has no row";
}

TEST(PanelObservers, NothingRunsWhenShownUnchangedUnwatchedOrStopped)
{
    S st;
    std::vector<std::string> got;
    InstrumentPanelObservers obs(st, [&](const std::string& name, auto) { got.push_back(name); });
    st.ampAttack = 1.0f;
    st.announce();
    EXPECT_TRUE(got.empty()) << "observers act only while the panel is shown";
    obs.start();
    st.announce();
    EXPECT_TRUE(got.empty()) << "showing the panel runs nothing";
    st.ampAttack = 1.0f;
    st.lfoDest = S::LFODest::pan;
    st.unisonVoices = 4;
    st.noiseEnabled = true;
    st.fxTab = S::FXTab::comp;
    st.announce();
    EXPECT_TRUE(got.empty());
    obs.stop();
    st.ampDecay = 1.5f;
    st.announce();
    obs.start();
    st.announce();
    EXPECT_TRUE(got.empty()) << "a change made while hidden is not run later";
}

// Taking over a preset runs the observers of every field it changed.
TEST(PanelObservers, PresetRunsTheChangedFieldsOperations)
{
    S st;
    std::multiset<std::string> got;
    InstrumentPanelObservers obs(st, [&](const std::string& name, auto) { got.insert(name); });
    obs.start();
    st.selectPreset(S::presets()[4]); // Sync Lead
    for (const char* op : {"syncPatch", "syncShape", "syncOscB", "syncLFO", "syncFilterEnvAmount",
                           "syncFilterCutoffRiroDurev", "syncOscAMorph", "syncOscALevelRiroDurev"})
        EXPECT_TRUE(got.count(op)) << op;
    EXPECT_FALSE(got.count("syncFxChain"));
}

} // namespace
} // namespace zv::test
