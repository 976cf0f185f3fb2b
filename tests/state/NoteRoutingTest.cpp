// Note, controller and pitch-bend routing: dispatch by instrument mode, pads, learned note
// actions, the route log, controller curves and auto-pairing.
#include <QFile>
#include <QSignalSpy>
#include <cmath>
#include <thread>

#include "InstrumentFixture.h"
#include "support/FeatureDoubles.h"
#include "bridge/midi/MidiInput.h"
#include "platform/Notifications.h"

using namespace zv;
using namespace zv::test;

namespace {

class NoteRoutingTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        test::installTracingInstruments(s, trace);
    }
    test::Trace trace;
};

} // namespace

TEST_F(NoteRoutingTest, NotesGoToTheInstrumentOfTheMode)
{
    struct Row {
        Case mode;
        bool factoryRunning;
        std::string onTrace, offTrace; // the owned instruments' entries; empty: none called
        int lane0;                     // note expected on poly lane 0 after the note-on (-1: untouched)
    };
    const Row rows[] = {
        {Case::synth, false, "", "", 60},
        {Case::chorus, false, "", "", 60},
        {Case::universal, true, "", "", 60},
        {Case::wavetable, true, "", "", 60},
        {Case::universal, false, "", "", -1},
        {Case::noe, true, "", "", -1},
        {Case::metronome, true, "", "", -1},
        {Case::drums, true, "on drums 60 100", "", -1},
        {Case::arp, true, "on arp 60 100", "off arp 60", -1},
        {Case::sculptor, true, "on sculptor 60 100", "off sculptor 60", -1},
        {Case::fm, true, "on fm 60 100", "off fm 60", -1},
        {Case::string, true, "on string 60 100", "off string 60", -1},
        {Case::vintagePoly, true, "on vintagePoly 60 100", "off vintagePoly 60", -1},
        {Case::choir, false, "on choir 60 100", "off choir 60", -1},
        {Case::bullet, false, "on bullet 60 100", "", -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(InstrumentMode::caseName(r.mode));
        trace.clear();
        s.riroDurevVoiceNotes = std::vector<uint8_t>(6, 0);
        s.riroDurevUnisonFill = std::vector<bool>(4, false);
        enterMode(r.mode);
        s.factoryActive = r.factoryRunning;
        cb()->bulletPlaying = true;
        s.routeNoteOn(60, 100, 0);
        EXPECT_EQ(s.instrumentMode.kind, r.mode) << "routing does not switch instruments";
        EXPECT_EQ(trace.empty() ? std::string() : trace.front(), r.onTrace);
        if (r.lane0 >= 0) EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], r.lane0);
        else EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0);
        trace.clear();
        s.routeNoteOff(60, 255);
        EXPECT_EQ(trace.empty() ? std::string() : trace.front(), r.offTrace);
        EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0) << "the note-off frees its lane";
        if (r.mode == Case::bullet) {
            EXPECT_FALSE(cb()->bulletPlaying.load());
        }
        // Gate of lane 0 closed by the note-off on the lane paths.
        if (r.lane0 >= 0) {
            EXPECT_EQ(ff(116), 0.0f);
        }
    }
}

TEST_F(NoteRoutingTest, NoInstrumentAutoActivatesThePolySynthOnce)
{
    zv::test::drainEvents();
    QSignalSpy tabs(&Notifications::shared(), &Notifications::zelvarSwitchTab);
    s.routeNoteOn(64, 90, 0);
    EXPECT_EQ(s.instrumentMode.kind, Case::synth);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 64);
    EXPECT_EQ(lines.count("[MIDI] synthNoteOn → auto-activating RiroDurev for note=64"), 1);
    s.routeNoteOn(65, 90, 0);
    EXPECT_EQ(lines.count("synthNoteOn"), 1);
    zv::test::drainEvents();
    ASSERT_GE(tabs.count(), 1);
    for (const auto& post : tabs) EXPECT_EQ(post.front().toString(), "rirodurev");

    // A note-off with no instrument changes nothing.
    s.deactivateCurrent();
    s.riroDurevVoiceNotes = std::vector<uint8_t>{64, 0, 0, 0, 0, 0};
    s.routeNoteOff(64, 255);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 64);
}

TEST_F(NoteRoutingTest, PadsActivateAndNoteActionsSwitchPanels)
{
    s.routeNoteOn(36, 100, 9);
    EXPECT_EQ(s.instrumentMode.kind, Case::none) << "the pad activates after the call returns";
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0) << "a pad note is not played";
    zv::test::drainEvents();
    EXPECT_EQ(s.instrumentMode.kind, Case::synth);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0);
    s.routeNoteOn(36, 100, 0);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 36) << "the same note on another channel plays";
    s.routeNoteOff(36, 255);

    s.learnNoteAction("sculptor");
    s.routeNoteOn(50, 100, 0);
    EXPECT_EQ(s.midiNoteActions.get().at(50), "sculptor");
    EXPECT_FALSE(s.isLearningNoteAction.get());
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0) << "the learned note is swallowed";
    zv::test::drainEvents();
    QSignalSpy tabs(&Notifications::shared(), &Notifications::zelvarSwitchTab);
    s.routeNoteOn(50, 100, 0);
    zv::test::drainEvents();
    ASSERT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.front().front().toString(), "sculptor");
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0);

    s.learnNoteAction("drums");
    s.cancelNoteActionLearn();
    s.routeNoteOn(51, 100, 0);
    EXPECT_FALSE(s.midiNoteActions.get().count(51));
}

TEST_F(NoteRoutingTest, RouteLogHoldsTheLastNoteOnOnly)
{
    enterMode(Case::noe);
    s.routeNoteOn(60, 100, 1);
    s.routeNoteOn(61, 101, 2);
    s.routeNoteOff(61, 255);
    QFile f(QString::fromStdString(s.routeLogPath));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "[ROUTE] noteOn note=61 vel=101 ch=2 mode=noe(0 stages) inst=noe\n");
}

TEST_F(NoteRoutingTest, ArcadeNotesSelectSlices)
{
    struct Loops : SamplePlayerFeature {
        std::vector<std::pair<float, float>> points;
        void setLoopPoints(float a, float b) override { points.emplace_back(a, b); }
    };
    auto player = std::make_shared<Loops>();
    s.features().samplePlayer.install(player);
    const auto& loops = player->points;
    enterMode(Case::arcade);
    s.arcadeSliceBoundaries = std::vector<float>{0.25f, 0.5f};
    s.arcadeSampleFrames = 48000;
    for (uint8_t n : {36, 37, 38, 39, 35}) s.routeNoteOn(n, 100, 0);
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_FLOAT_EQ(loops[0].second, 0.25f);
    EXPECT_FLOAT_EQ(loops[1].first, 0.25f);
    EXPECT_FLOAT_EQ(loops[1].second, 0.5f);
    EXPECT_FLOAT_EQ(loops[2].first, 0.5f);
    EXPECT_FLOAT_EQ(loops[2].second, 1.0f);
    EXPECT_EQ(lines.count("[Factory] noteOn DROPPED"), 5) << "every note is still played";
}

TEST_F(NoteRoutingTest, AllNotesOffSilencesTheMode)
{
    enterMode(Case::controller);
    s.riroDurevVoiceNotes = std::vector<uint8_t>{60, 61, 62, 63, 64, 65};
    s.allNotesOff();
    EXPECT_EQ(s.riroDurevVoiceNotes.get(), (std::vector<uint8_t>{0, 0, 0, 0, 64, 65}));

    enterMode(Case::arp);
    s.arpHeldNotes = {60};
    s.allNotesOff();
    EXPECT_TRUE(s.arpHeldNotes.empty());

    enterMode(Case::synth);
    putSlot(5, FI::synth);
    for (int k = 0; k < 4; ++k) s.dspHost().writeExtParamFloat(4 * (116 + k), 1.0f);
    slot(5).params[17] = 3.0f;
    s.riroDurevVoiceNotes = std::vector<uint8_t>{60, 60, 60, 60, 0, 0};
    s.allNotesOff();
    EXPECT_EQ(slot(5).params[17], 0.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(ff(116 + k), 0.0f);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[3], 0);
}

// ---------------------------------------------------------------------------------------------
// Controllers.

TEST_F(NoteRoutingTest, FixedControllersAndAutoPairing)
{
    s.routeMidiCC(71, 127, 0);
    EXPECT_FLOAT_EQ(s.masterGain.get(), 1.0f);
    EXPECT_EQ(s.midiLastEventDesc.get(), std::nullopt);
    EXPECT_FALSE(s.midiActivityFlash.get());

    s.routeMidiCC(11, 64, 0);
    EXPECT_NEAR(s.midiExpression.get(), 64.0f / 127.0f, 1e-6);
    EXPECT_NEAR(cb()->midiExpression.load(), 64.0f / 127.0f, 1e-6);
    EXPECT_EQ(s.lastUnmappedCC, 0) << "expression does not arm pairing";
    EXPECT_FALSE(s.tryAutoPairCC(5));

    s.routeMidiCC(20, 10, 0);
    EXPECT_EQ(s.midiLastEventDesc.get(), std::optional<std::string>("CC 20 = 10"));
    EXPECT_TRUE(s.midiActivityFlash.get());
    s.midiInput = std::make_shared<MidiInput>();
    EXPECT_EQ(s.tryAutoPairCC(5), std::optional<uint8_t>(20));
    EXPECT_EQ(s.engine->ccToParamMap.at(20), 5u);
    EXPECT_EQ(s.midiInput->ccToParamMap().at(20), 5u);
    EXPECT_EQ(s.midiInput->midiDB().loadAll().at(20), 5u) << "kept in the learn store";
    EXPECT_FALSE(s.tryAutoPairCC(6)) << "consumed";

    // A controller learned from hardware drives its parameter.
    ASSERT_TRUE(s.midiInput->midiLearnArm(7));
    const uint8_t learnBytes[] = {0xB0, 22, 40};
    s.midiInput->handleMIDIEvents(learnBytes, sizeof learnBytes);
    ASSERT_EQ(s.midiInput->ccToParamMap().count(22), 1u);
    s.lastUnmappedCC = 0;
    s.routeMidiCC(22, 64, 0);
    EXPECT_NE(s.lastUnmappedCC, 22) << "the learned controller was treated as unmapped";

    // The wave-bend instrument's spectral editor takes its controllers first.
    struct Spectral : WaveBendFeature {
        std::vector<int> offered;
        void activateForTab() override {}
        bool routeSpectralCC(uint8_t cc, uint8_t) override
        {
            offered.push_back(cc);
            return cc == 30;
        }
    };
    auto waveBend = std::make_shared<Spectral>();
    s.features().waveBend.install(waveBend);
    const auto& spectral = waveBend->offered;
    enterMode(Case::vuzuveda);
    s.vuzuvedaSpectralMode = true;
    s.routeMidiCC(30, 5, 0);
    EXPECT_NE(s.midiLastEventDesc.get(), std::optional<std::string>("CC 30 = 5"));
    s.routeMidiCC(31, 5, 0);
    EXPECT_EQ(s.midiLastEventDesc.get(), std::optional<std::string>("CC 31 = 5"));
    EXPECT_EQ(spectral, (std::vector<int>{30, 31}));

    // A mapped controller goes through routeCC; an expired one no longer pairs.
    enterMode(Case::drums);
    s.routeMidiCC(20, 127, 0);
    EXPECT_EQ(slot(0).params[5], 1.0f);
    s.routeMidiCC(21, 1, 0);
    s.lastUnmappedCCTime = QDateTime::currentDateTimeUtc().addMSecs(-2500);
    EXPECT_FALSE(s.tryAutoPairCC(7));
    EXPECT_TRUE(zv::test::waitFor([&] { return !s.midiActivityFlash.get(); }, 2000));
}

TEST_F(NoteRoutingTest, ParameterIdsDispatchByMode)
{
    s.routeCC(5011, 0.5f);
    EXPECT_DOUBLE_EQ(s.projectBPM.get(), 170.0);
    const bool playing = s.isPlaying;
    s.routeCC(5001, 0.5f);
    EXPECT_EQ(s.isPlaying.get(), playing) << "0.5 is not above 0.5";
    s.routeCC(5010, 0.25f);
    EXPECT_FLOAT_EQ(s.masterGain.get(), 0.5f);

    enterMode(Case::drums);
    s.routeCC(9, 0.3f);
    s.routeCC(10, 0.4f);
    EXPECT_FLOAT_EQ(slot(0).params[9], 0.3f);
    EXPECT_EQ(slot(0).params[10], 0.0f);

    enterMode(Case::synth);
    s.routeCC(48, 1.0f);
    s.routeCC(2, 0.0f);
    EXPECT_NEAR(s.riroDurevFilterCutoffFromParams(), 20.0f, 0.01f);
    s.routeCC(3, 0.4f);
    EXPECT_FLOAT_EQ(s.riroDurevDetuneCents.get(), 10.0f);
    s.routeCC(39, 0.75f);
    EXPECT_NEAR(s.riroDurevParams.get()[39], std::pow(2.0f, 12.0f / 12.0f), 1e-5);

    enterMode(Case::controller);
    s.routeCC(1, 1.0f);
    s.routeCC(16, 1.0f);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "param controller 1 20000.000000");

    trace.clear();
    enterMode(Case::sculptor);
    s.routeCC(4003, 0.5f);
    enterMode(Case::drums);
    s.routeCC(4003, 0.5f);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "param sculptor 3 0.500000");

    enterMode(Case::universal);
    s.factoryActive = true;
    s.routeCC(53, 0.0f);
    EXPECT_FLOAT_EQ(fb(460), 1.0f) << "1 ms release jumps at once";
    s.routeCC(30, 1.0f);
    EXPECT_FLOAT_EQ(s.universalLastCutoff.get(), 20000.0f);
}

// Pitch bend retunes the lanes in the floats the running program reads.
TEST_F(NoteRoutingTest, PitchBendRetunesSoundingLanes)
{
    enterMode(Case::synth);
    s.factoryActive = true;
    putSlot(1, FI::synth);
    s.riroDurevVoiceNotes = std::vector<uint8_t>{69, 0, 0, 0, 0, 0};
    const float detune = std::pow(2.0f, (-1.5f / 4.0f) * 10.0f / 1200.0f);
    struct Row {
        int64_t value;
        double semis;
    } rows[] = {{0, -2.0}, {8192, 0.0}, {16383, 2.0 * 8191.0 / 8192.0}};
    for (const auto& r : rows) {
        s.routePitchBend(r.value);
        const double want = 440.0 * std::pow(2.0, r.semis / 12.0) * detune;
        EXPECT_NEAR(ff(16) * 48000.0, want, want * 1e-5) << r.value;
        EXPECT_NEAR(slot(1).params[10], want, want * 1e-5);
        EXPECT_NEAR(ff(32) * 48000.0, 1.4983 * 440.0 * std::pow(2.0, r.semis / 12.0), 0.05);
    }
    EXPECT_EQ(ff(17), 0.0f) << "free lanes are left alone";

    enterMode(Case::controller);
    s.routePitchBend(0);
    EXPECT_NEAR(ff(16) * 48000.0, 440.0 * std::pow(2.0, -2.0 / 12.0), 1e-2);
}
