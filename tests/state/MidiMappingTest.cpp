// The instruments' controller maps installed under the learned mappings, the pad map, parameter
// names and colours, and the mirror of incoming controls into the controller replicas.
#include <gtest/gtest.h>

#include <functional>

#include "LifecycleFixture.h"
#include "bridge/midi/MidiInput.h"
#include "state/ControllerMaps.h"
#include "state/ControllerParamIds.h"
#include "state/EngineState.h"
#include "support/FeatureDoubles.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

using namespace zv;
using Case = InstrumentMode::Case;

TEST(MidiMapping, EachFamilyHasItsMapAndEveryMappedIdANamedParameter)
{
    struct Family {
        const char* name;
        const CCMap& map;
        const ParamNames& names;
        std::size_t controls;
    };
    using M = ControllerMaps;
    const Family families[] = {
        {"poly synth", M::riroDurevCCMap(), M::riroDurevParamNames(), 43},
        {"arpeggiator", M::arpCCMap(), M::arpParamNames(), 20},
        {"sculptor", M::sculptorCCMap(), M::sculptorParamNames(), 27},
        {"fiber", M::fiberCCMap(), M::fiberParamNames(), 28},
        {"arcade", M::arcadeCCMap(), M::arcadeParamNames(), 4},
        {"custom", M::customCCMap(), M::customParamNames(), 16},
        {"core", M::coreCCMap(), M::coreParamNames(), 42},
        {"controller", M::controllerCCMap(), M::controllerParamNames(), 43},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.map.size(), f.controls);
        for (const auto& [cc, id] : f.map) {
            EXPECT_LT(cc, 128);
            EXPECT_TRUE(f.names.contains(id)) << "CC " << int(cc) << " -> " << id;
        }
    }
    // The controller map is built from device groups; the later groups win shared controls.
    const CCMap& c = M::controllerCCMap();
    const std::map<uint8_t, uint32_t> later{{16, 2}, {19, 7}, {20, 2}, {23, 1}, {24, 4}, {27, 3}, {28, 6}, {1, 1}, {61, 6}};
    for (const auto& [cc, id] : later) EXPECT_EQ(c.at(cc), id) << "CC " << int(cc);
}

TEST(MidiMapping, SwitchingInstrumentsInstallsTheirMapUnderTheLearnedMappings)
{
    test::TempHome home;
    test::LineCapture lines;
    EngineState s;
    test::useHeadlessHost(s, home);
    // Mappings learned from the hardware: one on a free control, one on a control the maps use.
    s.loadCCMapForInstrument(InstrumentMode(Case::synth));
    ForthMidiDB& db = s.midiInput->midiDB();
    db.open();
    db.put(90, 777);
    db.put(21, 555);
    s.midiInput->loadMidiMappings();

    struct Step {
        Case mode;
        std::map<uint8_t, uint32_t> reaches; // control -> parameter afterwards
        std::size_t size;
        const char* line; // nullptr: nothing logged
    };
    const Step steps[] = {
        {Case::synth, {{74, 29}, {1, 32}, {90, 777}, {21, 555}}, 44, "[MIDI-MAP] Loaded 43 CCs for synth"},
        {Case::sculptor, {{22, 4010}, {90, 777}, {21, 555}, {74, 4025}}, 28, "[MIDI-MAP] Loaded 27 CCs for sculptor"},
        {Case::chorus, {{74, 29}, {90, 777}}, 44, "[MIDI-MAP] Loaded 43 CCs for chorus"},
        {Case::drums, {{74, 29}, {90, 777}}, 44, nullptr},
        {Case::quickArp, {{77, 43}, {90, 777}}, 21, "[MIDI-MAP] Loaded 20 CCs for quickArp"},
        {Case::controller, {{16, 2}, {90, 777}}, 44, "[MIDI-MAP] Loaded 43 CCs for controller"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(InstrumentMode::caseName(st.mode));
        lines.clear();
        EXPECT_TRUE(s.loadCCMapForInstrument(InstrumentMode(st.mode)));
        const auto installed = s.midiInput->ccToParamMap();
        for (const auto& [cc, id] : st.reaches) EXPECT_EQ(installed.at(cc), id) << "CC " << int(cc);
        EXPECT_EQ(installed.size(), st.size);
        if (st.line) EXPECT_TRUE(lines.has(st.line)) << st.line;
        else EXPECT_FALSE(lines.has("[MIDI-MAP]"));
    }
    const auto stored = db.loadAll();
    EXPECT_EQ(stored.at(90), 777u) << "the learn store keeps what was learned";
    EXPECT_EQ(stored.at(21), 555u);

    lines.clear();
    s.installControllerCCMap();
    EXPECT_TRUE(lines.has("[MIDI-MAP] Loaded 43 controller CCs (dedicated 4-stage engine)"));
    EXPECT_EQ(s.midiInput->ccToParamMap().at(19), 7u);
}

TEST(MidiMapping, ThePadMapTurnsChannelTenDrumNotesIntoPanelSwitches)
{
    test::TempHome home;
    test::LineCapture lines;
    EngineState s;
    test::useHeadlessHost(s, home);
    s.routeLogPath = (home.path() + "/route.log").toStdString();
    s.midiPadInstrumentMap = std::map<uint8_t, std::string>{};
    s.setupPadInstrumentMap();
    EXPECT_TRUE(lines.has("[MIDI-MAP] Pad instrument map: 8 instruments on notes 36-43 ch10"));
    EXPECT_EQ(s.midiPadActivationChannel.get(), 9);
    EXPECT_EQ(s.midiPadInstrumentMap.get().at(41), "dezavorora");
    EXPECT_EQ(s.midiPadInstrumentMap.get().size(), 8u);

    test::Trace played;
    s.features().installInstrument(Case::sculptor, std::make_shared<test::TracingInstrument>(played, "sculptor"));
    s.instrumentMode = InstrumentMode(Case::sculptor);
    s.forthInstrument = ForthInstrument::sculptor;
    s.activePanel = std::string("sculptor");
    s.routeNoteOn(41, 100, 9);
    EXPECT_TRUE(played.empty()) << "a pad is a switch, not a note";
    s.routeNoteOn(44, 100, 9);
    EXPECT_EQ(played, (test::Trace{"on sculptor 44 100"}));
}

TEST(MidiMapping, NamesAndColoursFollowTheModesMap)
{
    struct NameCase {
        Case mode;
        uint32_t id;
        std::optional<std::string> name;
    };
    const NameCase names[] = {
        {Case::synth, 0, "Shape A"},   {Case::chorus, 0, std::nullopt}, {Case::synth, 47, "Bend 8"},
        {Case::fiber, 16, "LFO2 Mul"}, {Case::fiber, 33, "LFO2 Mul"},   {Case::custom, 7, "Stage 7"},
        {Case::bassArp, 43, "Breathe"}, {Case::universal, 100, "Gain"}, {Case::drums, 1, std::nullopt},
        {Case::synth, 11, std::nullopt},
    };
    for (const NameCase& n : names)
        EXPECT_EQ(EngineState::paramName(InstrumentMode(n.mode), n.id), n.name)
            << InstrumentMode::caseName(n.mode) << " " << n.id;

    struct ColourCase {
        const char* what;
        Case mode;
        uint32_t id;
        std::optional<Color> colour;
    };
    const ColourCase colours[] = {
        {"only on control 36: the Launch Control XL bottom row", Case::synth, 47, Color{0.9, 0.8, 0.1}},
        {"on 1, 9 and 20: the lowest, the mod wheel, is in no zone", Case::synth, 32, std::nullopt},
        {"on 8, 21 and 75: the fader zone of control 8", Case::synth, 5, Color{0.5, 0.5, 0.5}},
        {"control 21: the Launchkey knobs come before the LCXL middle row", Case::arp, 10, Color{0.9, 0.3, 0.1}},
        {"control 20: the LCXL top row", Case::fiber, 37, Color{0.9, 0.2, 0.2}},
        {"control 37: the pad controller's knobs", Case::fiber, 17, Color{0.0, 0.75, 0.65}},
        {"an id no control reaches", Case::synth, 10, std::nullopt},
        {"chorus shows no map", Case::chorus, 29, std::nullopt},
        {"choir has no map", Case::choir, 0, std::nullopt},
    };
    for (const ColourCase& c : colours)
        EXPECT_EQ(EngineState::controllerColor(c.id, InstrumentMode(c.mode)), c.colour) << c.what;

    EXPECT_TRUE(EngineState::ccMap(InstrumentMode(Case::chorus)).empty());
    EXPECT_EQ(EngineState::ccMap(InstrumentMode(Case::droneArp)).size(), 20u);
    const auto& zones = ControllerMaps::controllerZones();
    ASSERT_EQ(zones.size(), 8u);
    EXPECT_EQ(zones[3].label, "LCXL MID");
    EXPECT_EQ(zones[7].ccNumbers, (std::vector<uint8_t>{20, 21, 9, 28}));
}

TEST(MidiMapping, AControlMovesTheFirstReplicaElementThatHoldsIt)
{
    struct VisualCase {
        uint8_t cc, value;
        std::function<void(ControllerState&)> expect; // applied to a fresh state
    };
    const float half = 64.0f / 127.0f;
    const VisualCase cases[] = {
        {71, 127, [](ControllerState& c) { c.lkMasterFader = 1; }},
        {22, 64, [&](ControllerState& c) { c.lkKnobs[1] = half; }},
        {58, 64, [](ControllerState& c) { c.lcxlButtonsGreen[5] = true; }},
        {58, 63, [](ControllerState&) {}},
        {90, 100, [](ControllerState& c) { c.lcxlButtonsBlue[5] = true; }},
        {73, 127, [](ControllerState& c) { c.lkFaders[1] = 1; }},
        {46, 127, [](ControllerState& c) { c.akaiKnobs[0][4] = 1; }},
        {61, 127, [](ControllerState& c) { c.akaiFaders[7] = 1; }},
        {49, 127, [](ControllerState& c) { c.akaiFaders[4] = 1; }},
        {13, 127, [](ControllerState& c) { c.lcxlKnobs[0][0] = 1; }},
        {36, 127, [](ControllerState& c) { c.lcxlKnobs[2][7] = 1; }},
        {12, 127, [](ControllerState& c) { c.lcxlFaders[7] = 1; }},
        {100, 127, [](ControllerState&) {}},
    };
    for (const VisualCase& v : cases) {
        SCOPED_TRACE(int(v.cc));
        test::TempHome home;
        EngineState s;
        EXPECT_TRUE(s.updateControllerVisual(v.cc, v.value));
        ControllerState expected;
        v.expect(expected);
        EXPECT_EQ(*s.controllerState.get(), expected);
    }
}

TEST(ControllerStateModel, StartsAtRestAndTheReplicasParameterIdsAreFixed)
{
    const ControllerState fresh;
    for (const auto& row : fresh.lcxlKnobs)
        for (float v : row) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(fresh.lkMasterFader, 0.0f);
    for (bool b : fresh.lkPadsBot) EXPECT_FALSE(b);

    EXPECT_EQ(lcxlKnobParamIds[2][7], 0) << "the only knob on the shape";
    EXPECT_EQ(lcxlKnobParamIds[0], (ParamIdRow{1, 2, 1, 2, 7, 3, 4, 5}));
    EXPECT_EQ(akaiKnobParamIds, lcxlKnobParamIds);
    EXPECT_EQ(lkKnobParamIds, (ParamIdRow{1, 2, 3, 4, 5, 6, 1, 7}));
    EXPECT_EQ(lkFaderParamIds, (ParamIdRow{7, 1, 2, 3, 4, 5, 6, 1}));
    for (const ParamIdRow* faders : {&lcxlFaderParamIds, &akaiFaderParamIds, &lkFaderParamIds})
        for (int id : *faders) EXPECT_NE(id, 0) << "no fader is on the shape";
    EXPECT_EQ(controllerParamLabel().at(0), "SHAPE");
    EXPECT_EQ(controllerParamLabel().at(7), "GAIN");
    EXPECT_FALSE(controllerParamLabel().contains(8));

    // One element written through the state announces one change and leaves the rest alone.
    test::TempHome home;
    EngineState s;
    const uint64_t before = s.announcementCount();
    s.controllerState.modify([](auto& p) { p->lcxlKnobs[2][7] = 0.5f; });
    ControllerState expected;
    expected.lcxlKnobs[2][7] = 0.5f;
    EXPECT_EQ(*s.controllerState.get(), expected);
    EXPECT_EQ(s.announcementCount() - before, 1u);
}
