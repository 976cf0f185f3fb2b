// The quick, Euclidean, chord, drone, random and bass arpeggiator editors' logic against a
// recording engine: what each sends when first shown and in which order, one call per change,
// what a later showing sends, the gain that waits for the factory, and the Euclidean rhythm.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordingArpEngine.h"
#include "views/instruments/arp/bass/BassArpEditor.h"
#include "views/instruments/arp/chord/ChordArpEditor.h"
#include "views/instruments/arp/drone/DroneArpEditor.h"
#include "views/instruments/arp/euclid/EuclideanArpEditor.h"
#include "views/instruments/arp/quick/QuickArpEditor.h"
#include "views/instruments/arp/random/RandomArpEditor.h"

namespace zv::test {
namespace {

using Calls = std::vector<std::string>;

// One editor on a model of its own.
struct AnyEditor {
    std::shared_ptr<void> model;
    std::unique_ptr<ArpSettingsEditor> editor;
};

template <class Model, class Editor>
AnyEditor make(RecordingArpEngine& e)
{
    auto m = std::make_shared<Model>();
    auto ed = std::make_unique<Editor>(*m, e);
    return {m, std::move(ed)};
}

struct EditorCase {
    const char* name;
    std::function<AnyEditor(RecordingArpEngine&)> make;
    Calls firstShow;
};

const std::vector<EditorCase>& cases()
{
    static const std::vector<EditorCase> all = {
        {"quick", make<QuickArpModel, QuickArpEditor>,
         {"forthEnsureInstrument(24)", "setQuickArpGain(0.5)", "setQuickArpTempo(120)", "setQuickArpShape(0)",
          "setQuickArpSaturation(0)", "setQuickArpAttack(5)", "setQuickArpDecay(120)", "setQuickArpSustain(0.5)",
          "setQuickArpRelease(100)", "setQuickArpFilterCutoff(6000)", "setQuickArpFilterResonance(10)",
          "setQuickArpGate(75)", "storeArpStepDirection(0)"}},
        {"euclidean", make<EuclideanArpModel, EuclideanArpEditor>,
         {"forthEnsureInstrument(25)", "setEuclideanArpGain(0.25)", "setEuclideanArpTempo(120)",
          "setEuclideanPattern(5,8)", "setEuclideanRotation(0)", "setEuclideanModFreq(300)",
          "setEuclideanModDepth(0.8)", "setEuclideanFilterCenter(2000)", "setEuclideanFilterQ(50)",
          "setEuclideanSaturation(0.3)", "setEuclideanArpAttack(1)", "setEuclideanArpDecay(150)",
          "setEuclideanArpSustain(0)", "setEuclideanArpRelease(50)", "setEuclideanArpGate(75)",
          "storeArpStepDirection(0)"}},
        {"chord", make<ChordArpModel, ChordArpEditor>,
         {"forthEnsureInstrument(26)", "setChordArpGain(0.5)", "setChordArpTempo(120)", "setChordArpType(Major)"}},
        {"drone", make<DroneArpModel, DroneArpEditor>,
         {"forthEnsureInstrument(27)", "setDroneArpGain(0.5)", "setDroneRate(0.5)"}},
        {"random", make<RandomArpModel, RandomArpEditor>,
         {"forthEnsureInstrument(28)", "setRandomArpGain(0.5)", "setRandomArpTempo(120)", "setRandomArpChaos(0.5)",
          "setRandomArpOctaveRange(2)"}},
        {"bass", make<BassArpModel, BassArpEditor>,
         {"forthEnsureInstrument(29)", "setBassArpGain(0.5)", "setBassArpTempo(120)", "setBassArpOctaveLock(2)"}},
    };
    return all;
}

TEST(ArpSettingsEditors, FirstShowingSendsEverySettingInOrderAndALaterOneKeepsTheEngine)
{
    for (const EditorCase& c : cases()) {
        SCOPED_TRACE(c.name);
        RecordingArpEngine e;
        AnyEditor a = c.make(e);
        a.editor->appear();
        EXPECT_EQ(e.take(), c.firstShow);
        a.editor->appear(); // the instrument is still the current one
        EXPECT_EQ(e.take(), Calls{c.firstShow.front()});
        e.current = ForthInstrument::drums; // another instrument played meanwhile
        a.editor->appear();
        EXPECT_EQ(e.take(), c.firstShow);
    }
}

TEST(ArpSettingsEditors, EachChangeSendsOneCallWithTheValueUnconverted)
{
    struct Row {
        const char* editor;
        const char* key;
        double value;
        const char* call;
    };
    const Row rows[] = {
        {"quick", "tempo", 128, "setQuickArpTempo(128)"},
        {"quick", "saturation", 40, "setQuickArpSaturation(0.4)"},
        {"quick", "sustain", 20, "setQuickArpSustain(0.2)"},
        {"quick", "resonance", 33, "setQuickArpFilterResonance(33)"},
        {"quick", "gate", 40, "setQuickArpGate(40)"},
        {"quick", "gain", 0.37, "setQuickArpGain(0.37)"},
        {"euclidean", "modDepth", 50, "setEuclideanModDepth(0.5)"},
        {"euclidean", "q", 70, "setEuclideanFilterQ(70)"},
        {"euclidean", "attack", 20, "setEuclideanArpAttack(20)"},
        {"euclidean", "gate", 30, "setEuclideanArpGate(30)"},
        {"chord", "chordType", 3, "setChordArpType(Dim)"},
        {"chord", "chordType", 6, "setChordArpType(Sus2)"},
        {"chord", "tempo", 300, "setChordArpTempo(300)"},
        {"drone", "rate", 0.1, "setDroneRate(0.1)"},
        {"drone", "gain", 1, "setDroneArpGain(1)"},
        {"random", "chaos", 0, "setRandomArpChaos(0)"},
        {"random", "octaveRange", 4, "setRandomArpOctaveRange(4)"},
        {"bass", "octaveLock", 0, "setBassArpOctaveLock(0)"},
        {"bass", "octaveLock", 4, "setBassArpOctaveLock(4)"},
        {"bass", "tempo", 200, "setBassArpTempo(200)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        RecordingArpEngine e;
        const auto c = std::find_if(cases().begin(), cases().end(), [&](const EditorCase& x) { return std::string(x.name) == r.editor; });
        AnyEditor a = c->make(e);
        a.editor->appear();
        e.take();
        a.editor->set(r.key, r.value);
        EXPECT_EQ(e.take(), Calls{r.call});
        EXPECT_EQ(a.editor->value(r.key), r.value);
        a.editor->set(r.key, r.value); // unchanged: nothing
        EXPECT_TRUE(e.take().empty());
        a.editor->set(r.key, r.value, true); // a chip that always sends
        EXPECT_EQ(e.take(), Calls{r.call});
    }
}

TEST(ArpSettingsEditors, SettingsTheEngineDroppedAreSentOnceTheFactoryRuns)
{
    RecordingArpEngine e;
    e.factory = false;
    ChordArpModel m;
    ChordArpEditor ed(m, e);
    ed.appear();
    e.take();
    ed.set("gain", 0.8);
    ed.set("tempo", 90);
    e.take();
    ed.factoryRuns(); // still not running
    EXPECT_TRUE(e.take().empty());
    e.factory = true;
    ed.factoryRuns();
    EXPECT_EQ(e.take(), Calls{"setChordArpGain(0.8)"});
    ed.factoryRuns();
    EXPECT_TRUE(e.take().empty());
}

TEST(EuclideanRhythm, PatternsAreWhatTheEnginePlays)
{
    struct Row {
        int64_t pulses, steps, rotation;
        const char* want;
    };
    const Row rows[] = {
        {3, 8, 0, "x..x..x."},  {5, 8, 0, "x.x.xx.x"},  {5, 8, 3, ".xx.xx.x"}, {2, 5, 0, "x..x."},
        {4, 12, 0, "x..x..x..x.."}, {7, 8, 0, "x.xxxxxx"}, {8, 8, 0, "xxxxxxxx"}, {1, 4, 1, "...x"},
        {3, 8, 8, "x..x..x."},  {3, 8, 11, "x..x.x.."}, {9, 8, 0, "xxxxxxxx"},
    };
    for (const Row& r : rows) {
        const auto p = EuclideanArpEditor::pattern(r.pulses, r.steps, r.rotation);
        std::string got;
        for (bool b : p) got += b ? 'x' : '.';
        EXPECT_EQ(got, r.want) << r.pulses << "," << r.steps << " R" << r.rotation;
    }
}

TEST(EuclideanRhythm, SlidersKeepPulsesWithinStepsAndSendTheRhythmOnChange)
{
    RecordingArpEngine e;
    EuclideanArpModel m;
    EuclideanArpEditor ed(m, e);
    ed.appear();
    e.take();
    ed.setPulses(7.9); // cut toward zero
    EXPECT_EQ(e.take(), (Calls{"setEuclideanPattern(7,8)", "setEuclideanRotation(0)"}));
    ed.setPulses(7.2); // the same whole number: nothing
    EXPECT_TRUE(e.take().empty());
    ed.setPulses(16); // never above the steps
    EXPECT_EQ(m.pulses, 8);
    e.take();
    ed.setSteps(4); // pulls the pulses down
    EXPECT_EQ(m.pulses, 4);
    EXPECT_EQ(e.take(), (Calls{"setEuclideanPattern(4,4)", "setEuclideanRotation(0)"}));
    ed.setRotation(3.5);
    EXPECT_EQ(e.take(), (Calls{"setEuclideanPattern(4,4)", "setEuclideanRotation(3)"}));
    EXPECT_EQ(ed.notation(), "E(4,4) R3");
    ed.setRotation(0);
    EXPECT_EQ(ed.notation(), "E(4,4)");
    EXPECT_EQ(EuclideanArpEditor::modFreqText(2000), "2.0k");
    EXPECT_EQ(EuclideanArpEditor::centerText(2000), "2000 Hz");
    EXPECT_EQ(EuclideanArpEditor::centerText(10000), "10.0k");
    EXPECT_EQ(QuickArpEditor::cutoffText(9999), "9999 Hz");
    EXPECT_EQ(QuickArpEditor::cutoffText(12345), "12.3k");
}

} // namespace
} // namespace zv::test
