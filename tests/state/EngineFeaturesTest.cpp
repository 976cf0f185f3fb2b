// Features built in their own files: until one is installed, each entry point says once that it
// is missing and returns a false or empty result; once installed, the call reaches it.
#include <gtest/gtest.h>

#include <functional>

#include "bridge/dsp/FactoryProgram.h"
#include "state/EngineState.h"
#include "support/FeatureDoubles.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

using namespace zv;

namespace {

struct EntryPoint {
    const char* feature; // as the line names it
    const char* operation;
    std::function<bool(EngineState&)> call; // the entry point's result
    std::function<void(EngineFeatures&)> remove; // takes the built feature out again
};

const FactoryProgram kProgram = FactoryProgram::basicSynth(440, 5000, 0.5f);

void noMidiClips(EngineFeatures& f) { f.midiClips.install(nullptr); }
void noMidiMapping(EngineFeatures& f) { f.midiMapping.install(nullptr); }
void noVoiceDimensions(EngineFeatures& f) { f.voiceDimensions.install(nullptr); }

// Every feature is built by now: each row takes its feature out first, as a build without it.
const EntryPoint kEntryPoints[] = {
    {"MIDI clips", "pollMidiClips", [](EngineState& s) { return s.pollMidiClips(); }, noMidiClips},
    {"MIDI clips", "resetMidiPlayback", [](EngineState& s) { return s.resetMidiPlayback(); }, noMidiClips},
    {"MIDI clips", "recordMidiEvent",
     [](EngineState& s) { return s.recordMidiEvent(MidiRecordEventType::noteOn, 60, 100); }, noMidiClips},
    {"MIDI clips", "stopMidiRecording", [](EngineState& s) { return s.stopMidiRecording().has_value(); },
     noMidiClips},
    {"MIDI mapping", "setupPadInstrumentMap", [](EngineState& s) { return s.setupPadInstrumentMap(); }, noMidiMapping},
    {"MIDI mapping", "loadCCMapForInstrument",
     [](EngineState& s) { return s.loadCCMapForInstrument(InstrumentMode(InstrumentMode::Case::drums)); },
     noMidiMapping},
    {"MIDI mapping", "updateControllerVisual", [](EngineState& s) { return s.updateControllerVisual(22, 64); },
     noMidiMapping},
    {"vintage poly", "vintagePolyInitEnvState", [](EngineState& s) { return s.vintagePolyInitEnvState(); },
     [](EngineFeatures& f) { f.vintagePoly.install(nullptr); }},
    {"voice dimensions", "setVoiceDimension", [](EngineState& s) { return s.setVoiceDimension(74, 20); },
     noVoiceDimensions},
    {"voice dimensions", "routeCodecParam", [](EngineState& s) { return s.routeCodecParam(3, 0.5f); },
     noVoiceDimensions},
    {"wave-bend instrument", "routeVuzuvedaSpectralCC", [](EngineState& s) { return s.routeVuzuvedaSpectralCC(13, 64); },
     [](EngineFeatures& f) { f.waveBend.install(nullptr); }},
};

} // namespace

TEST(EngineFeatures, AMissingFeatureIsReportedOnceAndNeverSucceeds)
{
    for (const auto& e : kEntryPoints) {
        SCOPED_TRACE(e.operation);
        test::TempHome home;
        test::LineCapture lines;
        EngineState s;
        e.remove(s.features());
        EXPECT_FALSE(e.call(s));
        EXPECT_FALSE(e.call(s));
        const std::string line = std::string("[Features] ") + e.feature + ": not built, " + e.operation + " ignored";
        EXPECT_EQ(lines.count("[Features]"), 1) << "one line per missing feature, not per call";
        EXPECT_TRUE(lines.has(line)) << line;
    }
}

TEST(EngineFeatures, AnInstalledFeatureTakesTheCall)
{
    test::TempHome home;
    test::LineCapture lines;
    EngineState s;
    test::Trace trace;
    s.features().synthMaker.install(std::make_shared<test::TracingSynthMaker>(trace));
    s.features().midiClips.install(std::make_shared<test::TracingMidiClips>(trace));
    s.features().midiMapping.install(std::make_shared<test::TracingMidiMapping>(trace));
    EXPECT_TRUE(s.activateCustom(kProgram));
    EXPECT_TRUE(s.handleDezavOroraCommand(12, 3));
    EXPECT_TRUE(s.recordMidiEvent(MidiRecordEventType::noteOff, 61, 0));
    EXPECT_TRUE(s.updateControllerVisual(22, 64));
    EXPECT_FALSE(s.stopMidiRecording()) << "a recorder with nothing recorded gives no clip";
    const test::Trace expected{"custom " + std::to_string(kProgram.stages.size()), "chain 12 3",
                               "record off 61 0", "visual 22 64", "stopRecording"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(lines.has("[Features]"));
}

TEST(EngineFeatures, TheVoiceDimensionsAndTheVocalLabAreBuiltIn)
{
    test::TempHome home;
    test::LineCapture lines;
    EngineState s;
    EXPECT_TRUE(s.features().voiceDimensions.built());
    EXPECT_TRUE(s.features().vocalLab.built());
    EXPECT_TRUE(s.setVoiceDimension(74, 20));
    EXPECT_EQ(s.voiceVector.get()[73], 20.0f);
    EXPECT_TRUE(s.routeCodecParam(3, 0.5f));
    EXPECT_FALSE(lines.has("[Features]"));
}

TEST(EngineFeatures, TheEffectGraphIsBuiltIn)
{
    test::TempHome home;
    test::LineCapture lines;
    EngineState s;
    EXPECT_TRUE(s.features().effectGraph.built());
    EXPECT_TRUE(s.rebuildFullGraph());
    EXPECT_FALSE(lines.has("[Features]"));
}

TEST(EngineFeatures, InstrumentsWithoutTheirFeatureAreReportedByCase)
{
    test::TempHome home;
    test::LineCapture lines;
    EngineState s;
    s.features().installInstrument(InstrumentMode::Case::fm, nullptr); // as if never built
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::fm);
    s.routeNoteOn(36, 100, 0);
    s.routeNoteOn(38, 100, 0);
    EXPECT_EQ(lines.count("[Features] fm instrument: not built, noteOn ignored"), 1);

    test::Trace trace;
    s.features().installInstrument(InstrumentMode::Case::fm,
                                   std::make_shared<test::TracingInstrument>(trace, "fm"));
    s.routeNoteOn(36, 100, 0);
    EXPECT_EQ(trace, test::Trace{"on fm 36 100"});
}
