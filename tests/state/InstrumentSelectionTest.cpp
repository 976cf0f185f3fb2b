// Instrument selection, the per-mode teardown, activators, parameter destinations and slots.
#include <cmath>

#include "support/FeatureDoubles.h"
#include "InstrumentFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

struct TeardownRow {
    Case mode;
    bool clearsFactory;
    std::optional<FI> removes; // the slot kind freed
};

} // namespace

TEST_F(InstrumentTest, TeardownFollowsTheModeTable)
{
    const TeardownRow rows[] = {
        {Case::drums, true, std::nullopt},       {Case::custom, true, std::nullopt},
        {Case::arcade, true, std::nullopt},      {Case::noe, true, std::nullopt},
        {Case::sculptor, true, FI::sculptor},    {Case::fiber, true, FI::fiber},
        {Case::synth, true, FI::synth},          {Case::chorus, true, FI::chorus},
        {Case::controller, true, FI::controller}, {Case::vintagePoly, true, std::nullopt},
        {Case::arp, true, FI::arp},              {Case::quickArp, true, FI::quickArp},
        {Case::bassArp, true, FI::bassArp},      {Case::choir, false, FI::choir},
        {Case::voice, false, FI::voice},         {Case::bullet, false, std::nullopt},
        {Case::vuzuveda, false, std::nullopt},   {Case::none, false, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(InstrumentMode::caseName(row.mode));
        enterMode(row.mode);
        const FI kind = row.removes.value_or(s.instrumentMode.forthInstrument());
        putSlot(2, kind);
        s.factoryActive = true;
        cb()->factoryActive = true;
        cb()->activeAudioPath = AudioPath::factory;
        cb()->choirActive = true;
        cb()->bulletPlaying = true;
        cb()->psModActive = true;
        s.riroDurevVoiceNotes = std::vector<uint8_t>{60, 61, 62, 63, 64, 65, 66};
        s.deactivateCurrent();

        EXPECT_EQ(s.instrumentMode.kind, Case::none);
        EXPECT_EQ(s.forthInstrument, FI::none);
        EXPECT_EQ(cb()->activeAudioPath.load(), AudioPath::none);
        EXPECT_EQ(s.factoryActive.get(), !row.clearsFactory);
        EXPECT_EQ(cb()->factoryActive.load(), !row.clearsFactory);
        EXPECT_EQ(slot(2).active.load(), !row.removes.has_value());
        EXPECT_EQ(slot(2).params[3], row.removes ? 0.0f : 7.0f);
        EXPECT_EQ(cb()->choirActive.load(), !(row.mode == Case::choir || row.mode == Case::voice));
        EXPECT_EQ(cb()->bulletPlaying.load(), row.mode != Case::bullet);
        const bool polyStop = row.mode == Case::synth || row.mode == Case::chorus ||
                              row.mode == Case::controller || row.mode == Case::vintagePoly;
        EXPECT_EQ(cb()->psModActive.load(), !polyStop);
        // Only the first six poly lanes are cleared by the poly teardowns.
        const auto& notes = s.riroDurevVoiceNotes.get();
        EXPECT_EQ(notes[0], polyStop ? 0 : 60);
        EXPECT_EQ(notes[6], 66);
        slot(2).instrument = -1;
        slot(2).active = false;
    }
}

TEST_F(InstrumentTest, ArpTeardownClosesAnOpenGateOnly)
{
    for (bool open : {true, false}) {
        enterMode(Case::arp);
        s.dspHost().writeExtParamFloat(272, 0.75f);
        cb()->arpStepGateOpen = open;
        s.arpHeldNotes = {60, 64};
        s.deactivateCurrent();
        EXPECT_EQ(fb(272), open ? 0.0f : 0.75f);
        EXPECT_FALSE(cb()->arpStepGateOpen.load());
        EXPECT_TRUE(s.arpHeldNotes.empty());
    }
}

TEST_F(InstrumentTest, SameInstrumentModeIsNoSwitch)
{
    test::Trace mapping;
    s.features().midiMapping.install(std::make_shared<test::TracingMidiMapping>(mapping));
    auto ccMapLoads = [&] { return std::count_if(mapping.begin(), mapping.end(),
                                                 [](const auto& t) { return t.rfind("ccMap ", 0) == 0; }); };
    enterMode(Case::drums);
    s.factoryActive = true;
    s.setInstrumentMode(InstrumentMode(Case::drums, FactoryProgram::metronome(1)));
    EXPECT_TRUE(s.factoryActive.get());
    EXPECT_TRUE(s.instrumentMode.program().stages.empty()) << "the payload is not replaced";
    EXPECT_EQ(ccMapLoads(), 0);
    s.setInstrumentMode(InstrumentMode(Case::noe));
    EXPECT_EQ(s.instrumentMode.kind, Case::noe);
    EXPECT_EQ(s.forthInstrument, FI::noe);
    EXPECT_EQ(ccMapLoads(), 1);
}

// The drum program runs on the scalar kernels: a real activation, then repeated requests.
TEST_F(InstrumentTest, GenerationAdvancesOncePerRealRebuild)
{
    const uint64_t g0 = s.instrumentActivationGeneration;
    s.forthEnsureInstrument(FI::drums);
    ASSERT_TRUE(s.factoryActive.get()) << "drum program did not start";
    EXPECT_EQ(s.instrumentMode.kind, Case::drums);
    EXPECT_TRUE(lines.has("[Drums] factory activation complete (" +
                          std::to_string(FactoryProgram::drumKit(0.6f).stages.size()) + " stages)"));
    s.forthEnsureInstrument(FI::drums);
    EXPECT_EQ(s.instrumentActivationGeneration.get(), g0 + 1);

    // Not running any more: the same request rebuilds.
    s.factoryActive = false;
    s.forthEnsureInstrument(FI::drums);
    EXPECT_EQ(s.instrumentActivationGeneration.get(), g0 + 2);
    EXPECT_TRUE(s.factoryActive.get());

    // Switching to another factory instrument switches the running program.
    s.forthEnsureInstrument(FI::metronome);
    EXPECT_EQ(s.instrumentActivationGeneration.get(), g0 + 3);
    EXPECT_EQ(s.instrumentMode.kind, Case::metronome);
    EXPECT_TRUE(s.factoryActive.get());

    // The voice code is asked for twice: one rebuild, whatever its load did.
    s.forthEnsureInstrument(FI::choir);
    s.forthEnsureInstrument(FI::choir);
    EXPECT_EQ(s.instrumentActivationGeneration.get(), g0 + 4);
}

TEST_F(InstrumentTest, ArpeggiatorActivatorBuildsItsShape)
{
    EngineState::arpCurrentShape = 1;
    s.forthEnsureInstrument(FI::arp);
    EngineState::arpCurrentShape = 0;
    ASSERT_EQ(s.instrumentMode.kind, Case::arp);
    const auto& st = s.instrumentMode.program().stages;
    ASSERT_EQ(st.size(), 7u);
    EXPECT_EQ(st[0].pFunc, PFunction::recurrence);
    EXPECT_NEAR(st[0].context[0], 1.99668, 1e-5);
    EXPECT_TRUE(st[4].writesToAux);
    ASSERT_TRUE(s.factoryActive.get());
    EXPECT_EQ(fb(448), 0.12f);
    // The clock takes the project's tempo: a sixteenth at 120 BPM.
    EXPECT_TRUE(lines.has("[Arp] factory activation complete (7 stages, sps=6000)"));
    // An arpeggiator variant is built on the arpeggiator's activation but keeps its own mode, so
    // its notes reach its own entry points; asking again changes nothing.
    s.forthEnsureInstrument(FI::bassArp);
    EXPECT_EQ(s.forthInstrument, FI::bassArp);
    EXPECT_EQ(s.instrumentMode.kind, Case::bassArp);
    const uint64_t generation = s.instrumentActivationGeneration;
    s.forthEnsureInstrument(FI::bassArp);
    EXPECT_EQ(s.instrumentActivationGeneration.get(), generation);
}

TEST_F(InstrumentTest, ConsciousnessGateWritesOnlyForEntrainmentInstruments)
{
    struct Row {
        FI instrument;
        int byte;
        float on;
    } rows[] = {{FI::noe, 384, 0.4f}, {FI::gbp, 256, 0.4f}, {FI::hrs, 144, 1.0f}, {FI::binaural, 272, 1.0f}};
    for (const auto& r : rows) {
        s.forthInstrument = r.instrument;
        s.factoryActive = false;
        s.dspHost().writeExtParamFloat(r.byte, 0.25f);
        s.writeConsciousnessGate(true);
        EXPECT_EQ(fb(r.byte), 0.25f) << "nothing without a running program";
        s.factoryActive = true;
        s.writeConsciousnessGate(true);
        EXPECT_EQ(fb(r.byte), r.on);
        s.writeConsciousnessGate(false);
        EXPECT_EQ(fb(r.byte), 0.0f);
    }
    s.forthInstrument = FI::drums;
    s.dspHost().writeExtParamFloat(144, 0.25f);
    s.writeConsciousnessGate(true);
    EXPECT_EQ(fb(144), 0.25f);
}

TEST_F(InstrumentTest, TabsSelectTheirInstruments)
{
    s.activateInstrumentForTab("controller");
    EXPECT_TRUE(s.controllerTabActive.get());
    EXPECT_EQ(s.instrumentMode.kind, Case::controller);
    s.activateInstrumentForTab("no-such-tab");
    EXPECT_FALSE(s.controllerTabActive.get());
    EXPECT_EQ(s.instrumentMode.kind, Case::controller) << "an unknown tab changes no instrument";

    s.activateInstrumentForTab("chaos");
    EXPECT_EQ(s.instrumentMode.kind, Case::binaural);
    s.consciousnessSessionTab = std::string("chaos");
    s.activateInstrumentForTab("chaos");
    EXPECT_EQ(s.consciousnessSessionTab.get(), std::optional<std::string>("chaos"));
    s.dspHost().writeExtParamFloat(272, 1.0f);
    s.activateInstrumentForTab("drums");
    EXPECT_EQ(s.consciousnessSessionTab.get(), std::nullopt);
    EXPECT_EQ(s.instrumentMode.kind, Case::drums);
}

// ---------------------------------------------------------------------------------------------
// Parameter destinations.

TEST_F(InstrumentTest, ParameterNumbersLandWhereTheModeSays)
{
    enum class Dest { ext, factory, slot, none };
    struct Row {
        Case mode;
        bool running;
        int64_t index;
        float value;
        Dest dest;
        int at;        // float index of the extended buffer, byte of the factory block, slot param
        float expect;
    };
    const float r480 = 1.0f / 480.0f;
    const Row rows[] = {
        {Case::choir, false, 18, 8, Dest::ext, 18, 8},
        {Case::voice, true, 511, 2, Dest::ext, 511, 2},
        {Case::universal, true, 52, 0.5f, Dest::factory, 456, 0.5f},
        {Case::universal, true, 50, 0.0005f, Dest::factory, 448, 1.0f},
        {Case::universal, true, 50, 0.01f, Dest::factory, 448, r480},
        {Case::universal, true, 100, 0.3f, Dest::factory, 512, 0.3f},
        {Case::universal, false, 52, 0.5f, Dest::none, 456, 0},
        {Case::hrs, true, 0, 480, Dest::slot, 0, 480}, // only the universal mode takes the block
        {Case::none, false, 7, 0.5f, Dest::slot, 7, 0.5f},
        {Case::drums, false, 7, 0.5f, Dest::slot, 7, 0.5f},
        {Case::choir, false, 512, 1, Dest::none, 0, 0},
        {Case::choir, false, -1, 1, Dest::none, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(InstrumentMode::caseName(r.mode)) + " #" + std::to_string(r.index));
        for (int k = 0; k < 1024; ++k) s.dspHost().extParamsBuffer[k] = 0;
        for (int b = 0; b < 1024; b += 4) s.dspHost().writeExtParamFloat(b, 0);
        for (int k = 0; k < 512; ++k) slot(0).params[k] = 0;
        enterMode(r.mode);
        s.factoryActive = r.running;
        s.setUniversalParam(r.index, r.value);
        switch (r.dest) {
        case Dest::ext: EXPECT_FLOAT_EQ(s.dspHost().extParamsBuffer[r.at], r.expect); break;
        case Dest::factory: EXPECT_FLOAT_EQ(fb(r.at), r.expect); break;
        case Dest::slot: EXPECT_FLOAT_EQ(slot(0).params[r.at], r.expect); break;
        case Dest::none: break;
        }
        if (r.dest == Dest::none) {
            EXPECT_EQ(s.getUniversalParam(r.index), 0.0f);
            for (int k = 0; k < 512; ++k) ASSERT_EQ(slot(0).params[k], 0.0f);
            for (int b = 64; b < 1024; b += 4) ASSERT_EQ(fb(b), 0.0f);
        }
    }
}

TEST_F(InstrumentTest, InstrumentParamsRouteToTheRunningProgramOrTheSlot)
{
    s.instrumentMode = InstrumentMode(Case::drums, FactoryProgram::drumKit(0.6f));
    s.forthInstrument = FI::drums;
    s.factoryActive = true;
    s.setInstrumentParam(2, 9.0f);
    EXPECT_EQ(slot(0).params[2], 0.0f) << "the drums take every index";
    s.setInstrumentParam(1, 0.7f); // the kick: its source's level and its envelope's attack
    EXPECT_FLOAT_EQ(fb(64 + 4), 0.9f * 0.7f);
    EXPECT_EQ(s.dspHost().readFactoryUInt32(128 + 24), 1u);
    s.factoryActive = false;
    s.setInstrumentParam(2, 9.0f);
    EXPECT_EQ(slot(0).params[2], 9.0f);
    enterMode(Case::hrs);
    s.factoryActive = true;
    s.setInstrumentParam(0, 480.0f);
    EXPECT_FLOAT_EQ(fb(64), 0.01f);
    enterMode(Case::binaural);
    s.setInstrumentParam(1, 10.0f);
    EXPECT_FLOAT_EQ(fb(128), 2.0f * std::cos(6.283185f * 10.0f / 48000.0f));
    s.factoryActive = false;
    s.selectedSlotIndex = 5;
    s.setInstrumentParam(600, 1.0f);
    s.setInstrumentParam(3, 4.0f);
    EXPECT_EQ(slot(5).params[3], 4.0f);
}

TEST_F(InstrumentTest, FmStringAndControllerParamsReachTheirInstrumentOrTheSlot)
{
    const Case modes[] = {Case::fm, Case::string, Case::controller};
    s.factoryActive = true;
    s.selectedSlotIndex = 2;
    // Nothing installed (as if never built): the parameter is not reported as taken and lands in
    // the selected slot.
    for (Case c : {Case::fm, Case::controller}) {
        SCOPED_TRACE(InstrumentMode::caseName(c));
        s.features().installInstrument(c, nullptr);
        enterMode(c);
        slot(2).params[9] = 0.0f;
        EXPECT_FALSE(s.routeFactoryParam(9, 0.25f));
        s.setInstrumentParam(9, 0.5f);
        EXPECT_EQ(slot(2).params[9], 0.5f);
    }
    EXPECT_EQ(lines.count("not built, setParam ignored"), 2);

    // Installed, the instrument takes it and the slot is left alone; one that declines it
    // leaves it to the slot.
    Trace trace;
    installTracingInstruments(s, trace);
    for (Case c : modes) {
        SCOPED_TRACE(InstrumentMode::caseName(c));
        enterMode(c);
        slot(2).params[9] = 0.0f;
        s.setInstrumentParam(9, 0.75f);
        EXPECT_EQ(slot(2).params[9], 0.0f);
    }
    EXPECT_EQ(trace, (Trace{"param fm 9 0.750000", "param string 9 0.750000", "param controller 9 0.750000"}));
    auto declining = std::make_shared<TracingInstrument>(trace, "fm");
    declining->takesParams = false;
    s.features().installInstrument(Case::fm, declining);
    enterMode(Case::fm);
    s.setInstrumentParam(9, 0.125f);
    EXPECT_EQ(trace.back(), "param fm 9 0.125000");
    EXPECT_EQ(slot(2).params[9], 0.125f);

    // A macro turn is heard the same way: the running instrument takes its targets.
    enterMode(Case::controller);
    s.ensureDefaultMacros();
    ASSERT_TRUE(s.addMacroTarget(0, MacroTarget{QUuid::createUuid(), 0, 9, 100, 300}));
    slot(2).params[9] = 0.0f;
    s.setMacroValue(0, 0.25f);
    EXPECT_EQ(trace.back(), "param controller 9 150.000000");
    EXPECT_EQ(slot(2).params[9], 0.0f);
}

TEST_F(InstrumentTest, LowpassCoefficientsClampAndTakeQ)
{
    enterMode(Case::universal);
    s.factoryActive = true;
    auto coeffs = [&] { return std::array<float, 5>{fb(384), fb(388), fb(392), fb(396), fb(400)}; };
    auto cookbook = [](double f, double q) {
        const double w = f * 2 * M_PI / 48000, a = std::sin(w) / (2 * q), a0 = 1 + a;
        return std::array<double, 5>{(1 - std::cos(w)) / 2 / a0, (1 - std::cos(w)) / a0, (1 - std::cos(w)) / 2 / a0,
                                     -2 * std::cos(w) / a0, (1 - a) / a0};
    };
    struct Row {
        int64_t index;
        float value;
        double f, q;
    } rows[] = {{30, 30000, 23520, 0.707}, {30, 5, 20, 0.707}, {31, 1, 20, 10.0}, {31, 0, 20, 0.707},
                {30, 1000, 1000, 0.707}};
    for (const auto& r : rows) {
        s.setUniversalParam(r.index, r.value);
        const auto got = coeffs();
        const auto want = cookbook(r.f, r.q);
        for (int k = 0; k < 5; ++k) EXPECT_NEAR(got[k], want[k], 2e-4) << r.index << " " << r.value << " k" << k;
    }
    EXPECT_FLOAT_EQ(s.universalLastResonanceQ.get(), 0.707f);

    enterMode(Case::wavetable);
    s.setInstrumentParam(7, 0.5f);
    const auto want = cookbook(7639.4375 * std::log(2.0), 1.0);
    EXPECT_NEAR(fb(384), want[0], 1e-5);
}

// ---------------------------------------------------------------------------------------------
// Slots.

TEST_F(InstrumentTest, SlotControlsKeepTheirBounds)
{
    s.setInstrumentPan(3, 2.5f);
    EXPECT_EQ(slot(3).pan.load(), 1.0f);
    s.setInstrumentSend(3, 1, -0.2f);
    EXPECT_EQ(slot(3).sendB.load(), 0.0f);
    s.setInstrumentSend(3, 7, 0.5f);
    EXPECT_EQ(slot(3).sendB.load(), 0.5f);
    s.setInstrumentSend(3, 0, 2.0f);
    EXPECT_EQ(slot(3).sendA.load(), 1.0f);
    s.setInstrumentGain(3, 4.0f);
    EXPECT_EQ(slot(3).gain.load(), 4.0f);
    s.toggleInstrumentMute(3);
    s.toggleInstrumentSolo(3);
    EXPECT_TRUE(slot(3).muted.load());
    EXPECT_TRUE(slot(3).solo.load());
    for (int64_t bad : {-1, 16, 1000}) {
        s.setInstrumentGain(bad, 9);
        s.toggleInstrumentMute(bad);
        s.selectInstrumentSlot(bad);
    }
    EXPECT_EQ(s.selectedSlotIndex, 0);
    putSlot(4, FI::fiber);
    s.selectInstrumentSlot(4);
    EXPECT_EQ(s.selectedSlotIndex, 4);
    EXPECT_EQ(s.forthInstrument, FI::fiber);
}

TEST_F(InstrumentTest, RemoveInstrumentFreesEverySlotOfItsKind)
{
    putSlot(1, FI::drums);
    putSlot(9, FI::drums, false);
    putSlot(2, FI::synth);
    s.slotInstruments[1] = s.slotInstruments[9] = FI::drums;
    std::memset(slot(1).dregState, 0xAB, 256);
    s.removeInstrument(FI::drums);
    for (int i : {1, 9}) {
        EXPECT_FALSE(slot(i).active.load());
        EXPECT_EQ(slot(i).params[3], 0.0f);
        EXPECT_EQ(s.slotInstruments[static_cast<std::size_t>(i)], FI::none);
        EXPECT_EQ(slot(i).instrument.load(), static_cast<int64_t>(FI::drums)) << "the kind stays";
    }
    EXPECT_EQ(slot(1).dregState[100], 0);
    EXPECT_TRUE(slot(2).active.load());
    EXPECT_EQ(slot(2).params[3], 7.0f);
}

TEST_F(InstrumentTest, ArmingMapsChannelsToSlots)
{
    std::vector<std::string> console;
    s.forthConsoleLog = [&](const std::string& l) { console.push_back(l); };

    EXPECT_EQ(s.armTrackInstrument(FI::choir, 2), -1);
    EXPECT_TRUE(s.midiChannelToSlot.empty());
    EXPECT_EQ(s.forthInstrument, FI::none);

    // An active slot of the kind is reused for a second channel.
    putSlot(6, FI::fiber);
    EXPECT_EQ(s.armTrackInstrument(FI::fiber, 1), 6);
    EXPECT_EQ(s.armTrackInstrument(FI::fiber, 3), 6);
    EXPECT_EQ(console.back(), "[ARM] Fiber already in slot 6, mapped ch 3");

    // Arming switches to the armed instrument as a whole: mode and instrument agree.
    s.forthEnsureInstrument(FI::metronome);
    EXPECT_EQ(s.armTrackInstrument(FI::drums, 9), 0);
    EXPECT_EQ(s.instrumentMode.kind, Case::drums);
    EXPECT_EQ(s.forthInstrument, FI::drums);
    EXPECT_EQ(s.midiChannelToSlot.at(9), 0);
    EXPECT_TRUE(s.midiArmedSlots.count(0));
    EXPECT_EQ(console.back(), "[ARM] Drums activated in slot 0, mapped ch 9");

    const auto before = console.size();
    s.disarmTrackInstrument(12);
    EXPECT_EQ(console.size(), before);
    s.disarmTrackInstrument(9);
    EXPECT_EQ(console.back(), "[DISARM] Removed ch 9 -> slot 0");
    EXPECT_FALSE(s.midiChannelToSlot.count(9));
    EXPECT_TRUE(slot(6).active.load()) << "disarming frees nothing";
}

TEST(InstrumentNames, SetsAndNames)
{
    EXPECT_EQ(EngineState::factoryInstruments().size(), 26u);
    EXPECT_EQ(EngineState::compiledBinaryInstruments(), (std::set<FI>{FI::choir, FI::voice}));
    EXPECT_FALSE(EngineState::factoryInstruments().count(FI::bullet));
    EXPECT_EQ(EngineState::instrumentDisplayName(FI::none), "Audio");
    EXPECT_EQ(EngineState::instrumentAbbreviation(FI::wavetable), "WT");
    EXPECT_EQ(EngineState::instrumentAbbreviation(FI::vintagePoly), "VPY");
}

// The vintage poly's sequencer and arpeggiator target go with it; learned controller mappings
// stay through every switch.
TEST_F(InstrumentTest, SwitchingClearsVintageTargetsAndKeepsMappings)
{
    s.engine->ccToParamMap[21] = 300;
    enterMode(Case::vintagePoly);
    cb()->vintagePolySeqActive = true;
    cb()->arpTargetMode = 1;
    s.forthEnsureInstrument(FI::drums);
    EXPECT_FALSE(cb()->vintagePolySeqActive.load());
    EXPECT_EQ(cb()->arpTargetMode.load(), 0);
    s.forthEnsureInstrument(FI::metronome);
    s.activateRiroDurev();
    s.deactivateRiroDurev();
    EXPECT_EQ(s.engine->ccToParamMap.at(21), 300u);
}
