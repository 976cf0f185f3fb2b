// The settings window against the private jackd: its real devices in the lists, Apply running
// the engine on the chosen device with audio flowing and reporting the server's own period, a
// refused device reported as such, and the monitor's own MIDI client released on close.
#include <RtMidi.h>

#include <cstdlib>

#include "SettingsFixture.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/audio/ForthAudioEngine.h"
#include "bridge/midi/MidiPorts.h"

using namespace zv;
using namespace zv::test;

namespace {

bool jackAvailable() { return std::getenv("JACK_DEFAULT_SERVER") != nullptr; }

bool audioFlows() {
    const uint64_t start = readAudioCallbackHeartbeat();
    return waitFor([&] { return readAudioCallbackHeartbeat() >= start + 10; }, 5000);
}

class SettingsJackTest : public SettingsTest {
protected:
    void SetUp() override {
        if (!jackAvailable()) GTEST_SKIP() << "JACK_DEFAULT_SERVER is not set";
        ThemeTest::SetUp();
        drainEvents();
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    }
    void TearDown() override {
        panel.reset();
        if (s.engineStarted()) s.stopEngine();
        drainEvents();
        ThemeTest::TearDown();
    }
};

} // namespace

TEST_F(SettingsJackTest, ListsTheServersDevicesWithoutWarnings) {
    SettingsPanelView& p = open();
    ASSERT_FALSE(p.outputDevices().empty());
    const AudioDeviceEntry& out = p.outputDevices().front();
    EXPECT_EQ(out.name, "system");
    EXPECT_TRUE(out.isDefault);
    EXPECT_GE(out.channelCount, 1);
    EXPECT_EQ(p.selectedOutputID, out.id);
    EXPECT_EQ(p.catalog().sampleRate(out.id, false), 48000.0);
    EXPECT_EQ(AudioDeviceMonitor::uid(out.id), QString("jack:system"));
    EXPECT_TRUE(s.audioWarnings.get().empty());
    EXPECT_EQ(find<MenuPicker>("outputMenu")->selection(), "system *");
}

TEST_F(SettingsJackTest, ApplyRunsTheEngineOnTheChosenDeviceAndSaysWhatTookEffect) {
    s.startEngine();
    ASSERT_TRUE(s.audioEngineActive.get());
    SettingsPanelView& p = open();
    const auto before = s.engine.get();

    // The server's rate and period: applied as asked.
    click("applyButton");
    EXPECT_NE(s.engine.get(), before);
    EXPECT_TRUE(s.audioEngineActive.get());
    EXPECT_EQ(s.preferredOutputUID(), std::optional<std::string>("jack:system"));
    EXPECT_EQ(p.applyStatus().kind, SettingsPanelView::ApplyStatus::Kind::success);
    EXPECT_EQ(label("applyStatus"), "48kHz / 256 samples on JACK \"system\"");
    EXPECT_EQ(find<RaisedButton>("applyButton")->text(), "APPLIED");
    EXPECT_TRUE(audioFlows());

    // Another period: the server's own wins, and the row says so rather than claiming it.
    choose("bufferMenu", "1024 smp");
    click("applyButton");
    EXPECT_TRUE(s.audioEngineActive.get());
    EXPECT_EQ(p.applyStatus().kind, SettingsPanelView::ApplyStatus::Kind::adjusted);
    EXPECT_EQ(label("applyStatus"),
              "Running on JACK \"system\" at 48kHz / 256 samples (asked 48kHz / 1024: the device decides)");
    ASSERT_TRUE(s.forthDawEngine);
    ASSERT_TRUE(s.forthDawEngine->streamFormat());
    EXPECT_EQ(s.forthDawEngine->streamFormat()->bufferFrames, 256u);
    EXPECT_TRUE(audioFlows());
}

// A device the server does not have: the engine is rebuilt without sound and the row reports
// the failure.
TEST_F(SettingsJackTest, ARefusedDeviceShowsItsFailure) {
    s.startEngine();
    ASSERT_TRUE(s.audioEngineActive.get());
    AudioDeviceSnapshot ghost;
    ghost.uid = "jack:No Such Device";
    ghost.name = "No Such Device";
    ghost.outputChannels = 2;
    ghost.sampleRate = 48000;
    InstalledDevices fake({ghost});
    SettingsPanelView& p = open();
    ASSERT_EQ(p.outputDevices().size(), 1u);
    click("applyButton");
    EXPECT_FALSE(s.audioEngineActive.get());
    EXPECT_EQ(p.applyStatus().kind, SettingsPanelView::ApplyStatus::Kind::error);
    EXPECT_EQ(label("applyStatus"), "\"No Such Device\" could not be opened: running without sound");
}

// The monitor's client receives from a source that existed when it started and is gone from
// the server once the window closes.
TEST_F(SettingsJackTest, MonitorReceivesAndReleasesItsClientOnClose) {
    RtMidiOut source(RtMidi::UNIX_JACK, "SettingsTestSource");
    source.openVirtualPort("out");
    SettingsPanelView& p = open();
    p.setActiveTab(SettingsTab::midi);
    settle();
    click("monitorButton");
    ASSERT_TRUE(p.midiMonitor().isMonitoring());
    EXPECT_EQ(find<RaisedButton>("monitorButton")->text(), "STOP");
    EXPECT_TRUE(find("listeningHint"));
    const std::string port = p.midiMonitor().inputPortName();
    ASSERT_FALSE(port.empty());
    EXPECT_TRUE(midiports::jackPorts(port.c_str(), 0).count(port));

    // Ports connect a moment after the client activates: send until something arrives.
    const std::vector<unsigned char> note{0x90, 60, 100};
    ASSERT_TRUE(waitFor([&] {
        source.sendMessage(&note);
        return !p.midiMonitor().activityLog().empty();
    }, 10000));
    settle();
    EXPECT_EQ(label("lastNote"), "Last Note: C4");
    EXPECT_EQ(all<SettingsText>("activityRow").front()->text(), "Note On C4 vel:100");

    panel.reset();  // the window closes
    EXPECT_TRUE(midiports::jackPorts(port.c_str(), 0).empty()) << "the monitor's port is gone";
}

// STOP releases the client at once and keeps what was shown.
TEST_F(SettingsJackTest, StopReleasesTheClientAndKeepsTheActivity) {
    MIDIMonitorState m;
    m.startMonitoring();
    ASSERT_TRUE(m.isMonitoring());
    EXPECT_TRUE(m.holdsClient());
    EXPECT_EQ(m.activeTimers(), 2);
    const uint8_t cc[3] = {0xB0, 7, 127};
    m.receive(cc, 3);
    const std::string port = m.inputPortName();
    m.startMonitoring();  // already running: nothing is cleared, no second client
    EXPECT_EQ(m.activityLog().size(), 1u);
    m.stopMonitoring();
    EXPECT_FALSE(m.holdsClient());
    EXPECT_EQ(m.activeTimers(), 0);
    EXPECT_EQ(m.activityLog().size(), 1u);
    EXPECT_TRUE(midiports::jackPorts(port.c_str(), 0).empty());
}
