// The chain checks and diagnostics over fabricated engine states: which link passes, which is
// the first broken one and which fix it offers; the warning rows and the all-clear rule; the
// guarded device figures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "views/routing/RoutingChecks.h"
#include "views/routing/RoutingSections.h"

namespace zv {
namespace {

using I = ForthInstrument;
using Mode = InstrumentMode::Case;
using K = RoutingFix::Kind;

// A factory instrument that plays: MIDI, its slot loaded, the DSP host and the stereo engine up.
RoutingFacts playing(I instrument)
{
    RoutingFacts f;
    f.forthInstrument = instrument;
    f.midiDeviceNames = {"Keys"};
    f.callbackState = true;
    f.dspHost = true;
    f.slotStates[2] = {instrument, true};
    f.slotInstruments[2] = instrument;
    f.audioEngineActive = true;
    f.masterGain = 0.6f;
    return f;
}

std::string passMarks(const std::vector<ChainLink>& chain)
{
    std::string s;
    for (const ChainLink& l : chain) s += l.pass ? '+' : '-';
    return s;
}

TEST(SignalChain, FactoryChainPerLinkForATableOfStates)
{
    struct Case {
        const char* what;
        void (*change)(RoutingFacts&);
        const char* marks;
        const char* firstBroken;
        const char* fixLabel; // "" when the first broken link has none
    };
    const Case cases[] = {
        {"everything up", [](RoutingFacts&) {}, "+++++++", "", ""},
        {"no MIDI device", [](RoutingFacts& f) { f.midiDeviceNames.clear(); }, "-++++++", "MIDI INPUT", "Use keyboard"},
        {"no callback state", [](RoutingFacts& f) { f.callbackState = false; }, "++--+++", "BINARY", "Load"},
        {"slot holds another instrument", [](RoutingFacts& f) { f.slotStates[2].instrument = I::fm; }, "++-++++", "BINARY", "Load"},
        {"slot inactive", [](RoutingFacts& f) { f.slotStates[2].active = false; }, "++-++++", "BINARY", "Load"},
        {"no slot but the instrument's factory program runs",
         [](RoutingFacts& f) { f.slotStates[2] = {}; f.factoryActive = true; }, "+++++++", "", ""},
        {"no DSP host", [](RoutingFacts& f) { f.dspHost = false; }, "+++-+++", "DSP HOST", ""},
        {"stereo engine stopped", [](RoutingFacts& f) { f.audioEngineActive = false; }, "++++-+-", "DAW ENGINE", "Start"},
        {"gain at 0.001", [](RoutingFacts& f) { f.masterGain = 0.001f; }, "+++++-+", "MASTER GAIN", "Set 100%"},
        {"gain not a number", [](RoutingFacts& f) { f.masterGain = std::numeric_limits<float>::quiet_NaN(); }, "+++++-+",
         "MASTER GAIN", "Set 100%"},
        {"host and engine down", [](RoutingFacts& f) { f.dspHost = false; f.audioEngineActive = false; }, "+++--+-",
         "DSP HOST", ""},
    };
    for (const Case& c : cases) {
        RoutingFacts f = playing(I::drums);
        c.change(f);
        const auto chain = routing::activeChainLinks(f);
        ASSERT_TRUE(chain) << c.what;
        EXPECT_EQ(passMarks(*chain), c.marks) << c.what;
        const ChainLink* broken = routing::firstBrokenLink(*chain);
        EXPECT_EQ(routing::chainAllPass(f), broken == nullptr) << c.what;
        if (!*c.firstBroken) {
            EXPECT_EQ(broken, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(broken, nullptr) << c.what;
        EXPECT_EQ(broken->name, c.firstBroken) << c.what;
        EXPECT_EQ(broken->fix ? broken->fix->label : "", c.fixLabel) << c.what;
        for (const ChainLink& l : *chain)
            if (l.pass) {
                EXPECT_FALSE(l.fix) << c.what << ": a passing link offers no fix";
            }
    }
}

TEST(SignalChain, DetailsSayWhatWasFoundOrIsMissing)
{
    RoutingFacts f = playing(I::analogArp);
    f.midiDeviceNames = {"A", "B", "C"};
    f.masterGain = 0.5f;
    auto chain = routing::vcpuChain(f, I::analogArp);
    ASSERT_EQ(chain.size(), 7u);
    const char* names[] = {"MIDI INPUT", "ROUTING", "BINARY", "DSP HOST", "DAW ENGINE", "MASTER GAIN", "OUTPUT"};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(chain[i].name, names[i]);
    EXPECT_EQ(chain[0].detail, "3 device(s)");
    EXPECT_EQ(chain[1].detail, "forthInstrument = .analogArp");
    EXPECT_EQ(chain[5].detail, "50%");

    // Another instrument's factory program does not load this one.
    f.slotStates = {};
    f.factoryActive = true;
    f.forthInstrument = I::fm;
    EXPECT_FALSE(routing::vcpuChain(f, I::analogArp)[2].pass);
    EXPECT_TRUE(routing::vcpuChain(f, I::fm)[2].pass);

    f = RoutingFacts{};
    chain = routing::vcpuChain(f, I::fm);
    EXPECT_EQ(chain[0].detail, "No MIDI device connected");
    EXPECT_EQ(chain[1].detail, "forthInstrument = .none") << "the same text when it fails";
    EXPECT_EQ(chain[1].fix, (RoutingFix{"Select", K::selectInstrument, I::fm}));
    EXPECT_EQ(chain[2].detail, "No binary in factory slot");
    EXPECT_EQ(chain[3].detail, "DSPHost not initialized");
    EXPECT_EQ(chain[4].fix, (RoutingFix{"Start", K::startWithForthAudio}));
}

TEST(SignalChain, TheChainShownFollowsTheCurrentInstrument)
{
    struct Case {
        Mode mode;
        I instrument;
        std::optional<std::string> name;
        std::size_t links; // 0: no chain
    };
    const Case cases[] = {
        {Mode::none, I::none, std::nullopt, 0},
        {Mode::synth, I::sculptor, "RIRODUREV", 6}, // the poly synth wins
        {Mode::none, I::sculptor, "SCULPTOR", 7},
        {Mode::drums, I::drums, "DRUMS", 7},
    };
    for (const Case& c : cases) {
        RoutingFacts f;
        f.mode = c.mode;
        f.forthInstrument = c.instrument;
        EXPECT_EQ(routing::activeInstrumentName(f), c.name);
        const auto chain = routing::activeChainLinks(f);
        EXPECT_EQ(chain ? chain->size() : 0u, c.links);
        if (!chain) {
            EXPECT_FALSE(routing::chainAllPass(f)) << "no chain is not a passing chain";
        }
        // The shown chain is built for the current instrument, so its ROUTING link passes.
        if (chain) {
            EXPECT_TRUE((*chain)[1].pass);
        }
    }
}

TEST(SignalChain, PolySynthChainRunsOnTheMonoEngine)
{
    RoutingFacts f;
    f.mode = Mode::synth;
    f.forthInstrument = I::synth;
    auto chain = routing::riroDurevChain(f);
    EXPECT_EQ(passMarks(chain), "-+----");
    EXPECT_EQ(chain[3].fix, (RoutingFix{"Activate", K::activateRiroDurev}));
    EXPECT_EQ(chain[1].detail, "riroDurevActive = true");
    f.midiDeviceNames = {"Keys"};
    f.forthDawEngine = true;
    f.forthEngineRunning = true;
    chain = routing::riroDurevChain(f);
    EXPECT_EQ(passMarks(chain), "++++++");
    EXPECT_EQ(chain[2].detail, "zv_audio.dylib loaded");
    EXPECT_EQ(chain[5].detail, "Direct to speakers (bypasses master)");

    // Played as a factory program by the stereo callback, the poly synth needs no mono output.
    f.forthEngineRunning = false;
    chain = routing::riroDurevChain(f);
    EXPECT_EQ(passMarks(chain), "+++---");
    f.factoryActive = true;
    EXPECT_EQ(passMarks(routing::riroDurevChain(f)), "++++--");
    f.audioEngineActive = true;
    chain = routing::riroDurevChain(f);
    EXPECT_EQ(passMarks(chain), "++++++");
    EXPECT_EQ(chain[3].detail, "Factory program loaded & running");
    EXPECT_EQ(chain[4].detail, "Stereo callback running");
    f.forthInstrument = I::sculptor;
    EXPECT_FALSE(routing::riroDurevChain(f)[3].pass) << "another instrument's program";
}

TEST(Diagnostics, WarningRowsForATableOfStates)
{
    struct Case {
        const char* what;
        void (*change)(RoutingFacts&);
        std::vector<RoutingDiagnostic> rows;
        bool allClear;
    };
    const Case cases[] = {
        {"nothing up", [](RoutingFacts&) {}, {}, false},
        {"stereo engine up", [](RoutingFacts& f) { f.audioEngineActive = true; }, {}, true},
        {"mono engine with a slot",
         [](RoutingFacts& f) { f.forthEngineRunning = true; f.slotInstruments[3] = I::drums; f.audioEngineActive = true; },
         {{"DUAL OUTPUT", "Instrument through both engines", {"Stop Mono", K::forthStop}}}, false},
        {"mono engine with every slot empty", [](RoutingFacts& f) { f.forthEngineRunning = true; }, {}, false},
        {"poly mode without its instrument", [](RoutingFacts& f) { f.mode = Mode::synth; },
         {{"RIRODUREV MISMATCH", "riroDurevActive=true, forthInstrument=none", {"Resync", K::activateRiroDurev}}}, false},
        {"poly mode with its instrument", [](RoutingFacts& f) { f.mode = Mode::synth; f.forthInstrument = I::synth; }, {}, true},
        {"poly mode with the sculptor",
         [](RoutingFacts& f) { f.mode = Mode::synth; f.forthInstrument = I::sculptor; },
         {{"RIRODUREV MISMATCH", "riroDurevActive=true, forthInstrument=sculptor", {"Resync", K::activateRiroDurev}},
          {"2 SYNTHS ACTIVE", "PS+SC all active", {"Reset", K::resetSynths}}},
         false},
        {"fiber mode with the sculptor", [](RoutingFacts& f) { f.mode = Mode::fiber; f.forthInstrument = I::sculptor; },
         {{"2 SYNTHS ACTIVE", "SC+FB all active", {"Reset", K::resetSynths}}}, false},
        {"fiber alone", [](RoutingFacts& f) { f.mode = Mode::fiber; f.forthInstrument = I::fiber; }, {}, false},
        {"sculptor mode while another instrument is built",
         [](RoutingFacts& f) { f.mode = Mode::sculptor; f.forthInstrument = I::drums; f.audioEngineActive = true; },
         {{"SCULPTOR MISMATCH", "sculptorActive=true, forthInstrument=drums", {"Resync", K::selectInstrument, I::sculptor}}},
         false},
        {"audio host bound only", [](RoutingFacts& f) { f.forthDawEngine = true; }, {}, true},
    };
    for (const Case& c : cases) {
        RoutingFacts f;
        c.change(f);
        EXPECT_EQ(routing::diagnostics(f), c.rows) << c.what;
        EXPECT_EQ(routing::allClear(f), c.allClear) << c.what;
    }
}

TEST(DeviceFigures, DivisionsAreGuardedAndGainsRound)
{
    EXPECT_EQ(routing::latencyText(256, 48000), "5.3 ms");
    EXPECT_EQ(routing::latencyText(256, 0), "256000.0 ms") << "a zero rate divides by one";
    EXPECT_EQ(routing::latencyText(0, 0), "0.0 ms");
    EXPECT_EQ(routing::percentText(0.25f), "25%");
    EXPECT_EQ(routing::percentText(1.0f), "100%");
    RoutingFacts f;
    EXPECT_EQ(routing::binarySizeLabel(f), "—");
    f.dspHost = true;
    EXPECT_EQ(routing::binarySizeLabel(f), "—") << "a host with no code";
    f.dspSlotSizes[0] = 212;
    f.dspSlotSizes[3] = 96;
    EXPECT_EQ(routing::binarySizeLabel(f), "308B");
    EXPECT_EQ(f.dspActiveSlotCount(), 2);
}

TEST(SignalFlow, StageExplanationsFollowTheLiveConditions)
{
    RoutingFacts f;
    EXPECT_EQ(routingsections::flowNodeDetail("B", f).status,
              "OFF — No instruments in factory slots. Select an instrument to load one.");
    f.slotInstruments[0] = I::drums;
    EXPECT_EQ(routingsections::flowNodeDetail("B", f).status, "1 slot active — routed through master gain");
    f.slotInstruments[4] = I::fm;
    f.slotInstruments[9] = I::pluck;
    EXPECT_EQ(routingsections::flowNodeDetail("B", f).status, "3 slots active — routed through master gain");
    EXPECT_EQ(routingsections::flowNodeDetail(QString(QChar(0x266B)), f).title, "SPEAKERS");
    EXPECT_TRUE(routingsections::flowNodeDetail(QString(QChar(0x266B)), f).status.startsWith("OFF"));
    f.forthEngineRunning = true;
    EXPECT_EQ(routingsections::flowNodeDetail(QString(QChar(0x266B)), f).status, "ACTIVE — Audio reaching output");
    EXPECT_TRUE(routingsections::flowNodeDetail("Z", f).title.isEmpty());
}

} // namespace
} // namespace zv
