// The engine state's MIDI entry points against the private jackd: connecting the input, choosing
// the output, thru and the test note, seen by another program's MIDI destination.
#include <gtest/gtest.h>

#include <QThread>
#include <cstdlib>

#include "bridge/midi/MidiInput.h"
#include "LifecycleFixture.h"
#include "support/FeatureDoubles.h"
#include "support/MidiSink.h"

using namespace zv;
using zv::test::MidiSink;
using zv::test::waitFor;

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST(MidiStateJack, ThruAndTheTestNoteReachTheChosenOutput)
{
    if (!std::getenv("JACK_DEFAULT_SERVER")) GTEST_SKIP() << "no private JACK server (run scripts/test)";
    test::TempHome home;
    test::LineCapture lines;
    EngineState s(48000, 256);
    test::useHeadlessHost(s, home);
    ASSERT_TRUE(s.engine->startHeadless());
    // The instrument in use traces the notes it plays.
    test::Trace played;
    s.features().installInstrument(InstrumentMode::Case::sculptor,
                                   std::make_shared<test::TracingInstrument>(played, "sculptor"));
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::sculptor);
    s.forthInstrument = ForthInstrument::sculptor;
    s.activePanel = std::string("sculptor");

    RtMidiOut keys(RtMidi::UNIX_JACK, "zv-test-state-keys");
    keys.openVirtualPort("Keys");
    MidiSink module("zv-test-module", "in");

    ASSERT_TRUE(s.midiConnect());
    EXPECT_TRUE(contains(s.midiDeviceNames.get(), "zv-test-state-keys:Keys"));
    ASSERT_TRUE(contains(s.listMidiOutputDevices(), module.name()));

    EXPECT_FALSE(s.midiOutputConnect("zv-test-nowhere:in"));
    EXPECT_FALSE(s.midiOutputDeviceName.get().has_value()) << "a destination that is not there is not chosen";
    ASSERT_TRUE(s.midiOutputConnect(module.name()));
    EXPECT_EQ(s.midiOutputDeviceName.get(), module.name());

    s.midiThruToggle(true);
    EXPECT_TRUE(s.midiThruEnabled);
    EXPECT_TRUE(s.midiInput->midiOutput().thru());
    EXPECT_TRUE(test::sendUntilSinkHas(keys, {0x92, 64, 90}, module)) << "thru sends the keyboard's note on";

    // The test note plays on the instrument and goes out, and is let go 0.3 s later.
    auto testNotes = [&] {
        test::Trace out;
        for (const auto& line : played)
            if (line.find(" 60") != std::string::npos) out.push_back(line);
        return out;
    };
    s.testMidiNote();
    EXPECT_EQ(testNotes(), (test::Trace{"on sculptor 60 100"}));
    ASSERT_TRUE(module.waitFor({0x80, 60, 0}));
    EXPECT_EQ(testNotes(), (test::Trace{"on sculptor 60 100", "off sculptor 60"}));
    const auto sent = module.received();
    const auto on = std::find(sent.begin(), sent.end(), MidiSink::Message{0x90, 60, 100});
    EXPECT_LT(on, std::find(sent.begin(), sent.end(), MidiSink::Message{0x80, 60, 0}));

    s.midiThruToggle(false);
    EXPECT_FALSE(s.midiThruEnabled);
    EXPECT_TRUE(s.midiOutputDisconnect());
    EXPECT_FALSE(s.midiOutputDeviceName.get().has_value());
    const size_t before = module.received().size();
    s.testMidiNote();
    waitFor([] { return false; }, 500);
    EXPECT_EQ(module.received().size(), before) << "nothing goes out without a chosen output";

    EXPECT_TRUE(s.midiDisconnectAll());
    EXPECT_TRUE(s.midiDeviceNames.get().empty());
    EXPECT_EQ(s.midiInput->midiClient(), 0u);
    s.refreshMidiDeviceNames();
    EXPECT_TRUE(s.midiDeviceNames.get().empty());
    s.engine->stop();
}
