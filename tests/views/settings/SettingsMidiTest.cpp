// The MIDI tab: the name recogniser, the source list built from port names, the monitor's
// decoding and decay, and the DEVICES / OUTPUT cards' engine calls.
#include "SettingsFixture.h"
#include "views/settings/MIDIActivityEntry.h"
#include "views/settings/MIDIMonitorState.h"
#include "views/settings/MidiDeviceRecogniser.h"
#include "views/theme/ZelvarColors.h"

using namespace zv;
using namespace zv::test;

TEST(MidiDeviceNames, EveryFamilyAndTheFallback) {
    struct Case {
        const char* name;
        const char* manufacturer;
        MIDIDeviceIdentity want;
    };
    const Case cases[] = {
        {"SMC-PAD MIDI 1", "", {"M-VAVE SMC-PAD", "M-VAVE", "MIDI 1"}},
        {"M-VAVE STARRYPAD", "", {"M-VAVE SMC-PAD", "M-VAVE", "STARRYPAD"}},
        {"Starry Night", "", {"M-VAVE STARRYPAD", "M-VAVE", "Night"}},
        {"MIDImix", "", {"Akai MIDI Mix", "Akai", "Main"}},
        {"Akai MPK Mini MIDI 1", "", {"Akai MPK Mini", "Akai", "MIDI 1"}},
        {"APC Key 25", "", {"Akai APC Key 25", "Akai", "25"}},
        {"MPC", "", {"Akai MPC", "Akai", "Main"}},
        {"LCXL3 DAW", "", {"Novation Launch Control XL", "Novation", "3 DAW"}},
        {"Launchpad X LPX MIDI", "", {"Novation Launchpad", "Novation", "X LPX MIDI"}},
        {"launchkey mini", "", {"Novation Launchkey", "Novation", "mini"}},
        {"KeyLab 49", "", {"Arturia KeyLab", "Arturia", "49"}},
        {"Arturia MiniLab mkII", "", {"Arturia MiniLab", "Arturia", "mkII"}},
        {"KeyStep Pro", "", {"Arturia KeyStep", "Arturia", "Pro"}},
        {"Korg nanoKEY - Port 1", "", {"Korg nanoKEY", "Korg", "Port 1"}},
        {"nanoKONTROL2_CTRL", "", {"Korg nanoKONTROL", "Korg", "2_CTRL"}},
        {"nanoPAD2", "", {"Korg nanoPAD", "Korg", "2"}},
        {"Komplete Kontrol A25", "", {"NI Komplete Kontrol", "Native Instruments", "A25"}},
        {"Maschine Mikro", "", {"NI Maschine", "Native Instruments", "Mikro"}},
        {"Ableton Push 2", "", {"Ableton Push", "Ableton", "2"}},
        {"Keystation 61", "", {"M-Audio Keystation", "M-Audio", "61"}},
        {"Oxygen Pro 49", "", {"M-Audio Oxygen", "M-Audio", "Pro 49"}},
        {"X-Touch Mini", "", {"Behringer X-Touch", "Behringer", "Mini"}},
        {"Scarlett 2i4 USB", "", {"Focusrite Scarlett", "Focusrite", "2i4 USB"}},
        {"Midi Through Port-0", "Linux", {"Midi Through Port-0", "Linux", ""}},
        {"Unknown Synth", "", {"Unknown Synth", "", ""}},
    };
    EXPECT_EQ(knownMIDIDevices().size(), 22u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(identifyMIDIDevice(c.name, c.manufacturer), c.want);
    }
}

// Ports by name: one entry per client with its port count, our own ports and "DAW Out" left out.
TEST(MidiDeviceNames, SourcesAreGroupedByClient) {
    const std::vector<std::string> alsa{
        "Midi Through:Midi Through Port-0 14:0",
        "Launchkey Mini:Launchkey Mini MIDI 1 20:0",
        "Launchkey Mini:Launchkey Mini MIDI 2 20:1",
        "Launchkey Mini:Launchkey Mini MIDI 3 20:2",
        "ZelvarEngine:ZelvarOutput 128:1",
        "Bridge:DAW Out 130:0",
        "nanoKEY2:nanoKEY2 KEYBOARD 24:0",
    };
    const auto entries = midiSourceEntries(alsa, RtMidi::LINUX_ALSA);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, 0);
    EXPECT_EQ(entries[0].displayName, "Midi Through Port-0");
    EXPECT_EQ(entries[0].portLabel, "");
    EXPECT_EQ(entries[1].id, 1);
    EXPECT_EQ(entries[1].displayName, "Novation Launchkey");
    EXPECT_EQ(entries[1].manufacturer, "Novation");
    EXPECT_EQ(entries[1].portLabel, "3 ports");
    EXPECT_EQ(entries[2].id, 6) << "left-out ports leave gaps";
    EXPECT_EQ(entries[2].displayName, "Korg nanoKEY");
    EXPECT_EQ(entries[2].portLabel, "2 KEYBOARD");
    EXPECT_TRUE(entries[2].enabled);

    const std::vector<std::string> jack{"system:midi_capture_1", "a2j:Arturia KeyStep [24] (capture): KeyStep"};
    const auto onJack = midiSourceEntries(jack, RtMidi::UNIX_JACK);
    ASSERT_EQ(onJack.size(), 2u);
    EXPECT_EQ(onJack[1].displayName, "Arturia KeyStep");
    EXPECT_TRUE(midiSourceEntries({}, RtMidi::LINUX_ALSA).empty());
}

TEST(MidiMonitorDecode, BytesBecomeLogLines) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::optional<QString> line;
        MIDIActivityEntry::MIDIMessageType type = MIDIActivityEntry::MIDIMessageType::unknown;
        uint8_t channel = 0;
    };
    using T = MIDIActivityEntry::MIDIMessageType;
    const Case cases[] = {
        {{0x90, 60, 100}, "Note On C4 vel:100", T::noteOn, 0},
        {{0x93, 60, 0}, "Note Off C4", T::noteOff, 3},
        {{0x80, 54, 10}, "Note Off F#3", T::noteOff, 0},
        {{0x90, 0, 1}, "Note On C-1 vel:1", T::noteOn, 0},
        {{0x90, 127, 1}, "Note On G9 vel:1", T::noteOn, 0},
        {{0xBF, 74, 127}, "CC74 = 127", T::cc, 15},
        {{0xE0, 0, 64}, "Pitch 0", T::pitchBend, 0},
        {{0xE0, 127, 127}, "Pitch 8191", T::pitchBend, 0},
        {{0xE0, 0, 0}, "Pitch -8192", T::pitchBend, 0},
        {{0xA0, 60, 40}, "? 60 40", T::unknown, 0},
        {{0xD0, 90}, "AT 90 0", T::aftertouch, 0},
        {{0xC9, 5}, "PC 5 0", T::programChange, 9},
        {{0xF8}, std::nullopt},
        {{0xF0, 1, 2, 0xF7}, std::nullopt},
        {{60, 100}, std::nullopt},
        {{0x90, 60}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto e = MIDIActivityEntry::decode(c.bytes.data(), c.bytes.size());
        SCOPED_TRACE(c.line.value_or("(none)").toStdString());
        ASSERT_EQ(e.has_value(), c.line.has_value());
        if (!e) continue;
        EXPECT_EQ(e->displayString(), *c.line);
        EXPECT_EQ(e->type, c.type);
        EXPECT_EQ(e->channel, c.channel);
    }
    for (const char* raw : {"Note On", "Note Off", "CC", "Pitch", "AT", "PC", "?"})
        EXPECT_EQ(MIDIActivityEntry::rawValue(*MIDIActivityEntry::fromRaw(raw)), std::string(raw));
    EXPECT_FALSE(MIDIActivityEntry::fromRaw("note on"));
}

TEST(MidiMonitorDecode, LogLevelsAndDecay) {
    MIDIMonitorState m;
    const uint8_t cc7[3] = {0xB0, 7, 127}, cc1[3] = {0xB0, 1, 1}, zero[3] = {0xB0, 9, 0};
    m.receive(cc7, 3);
    m.receive(cc1, 3);
    m.receive(zero, 3);
    EXPECT_FLOAT_EQ(m.ccActivityLevels().at(7), 1.0f);
    m.decayActivityLevels();
    EXPECT_EQ(int(m.ccActivityLevels().at(7) * 127), 120);
    EXPECT_FALSE(m.ccActivityLevels().count(1)) << "1/127 goes at the first step";
    EXPECT_FALSE(m.ccActivityLevels().count(9));
    int steps = 1;
    while (!m.ccActivityLevels().empty() && steps < 200) {
        m.decayActivityLevels();
        ++steps;
    }
    EXPECT_EQ(steps, 90) << "a full level is gone after about nine seconds";

    // Velocity 0 is a note-off and leaves the last note; the log keeps the newest 20.
    const uint8_t on[3] = {0x90, 60, 100}, off[3] = {0x90, 61, 0};
    m.receive(on, 3);
    m.receive(off, 3);
    ASSERT_TRUE(m.lastNoteOn());
    EXPECT_EQ(m.lastNoteOn()->note, 60);
    for (int i = 0; i < 30; ++i) {
        const uint8_t n[3] = {0x90, uint8_t(i), 1};
        m.receive(n, 3);
    }
    ASSERT_EQ(m.activityLog().size(), 20u);
    EXPECT_EQ(m.activityLog().front().data1, 10);
    EXPECT_EQ(m.activityLog().back().data1, 29);
}

// The device switches: on connects every source, the last one off disconnects them all.
TEST_F(SettingsTest, DeviceSwitchesFollowTheSwitchRule) {
    ASSERT_TRUE(s.engine->startHeadless());
    SettingsPanelView& p = open();
    p.setActiveTab(SettingsTab::midi);
    p.midiDevices = {MIDIDeviceEntry{0, "A", "", "A", "", true}, MIDIDeviceEntry{3, "B", "", "B", "", true}};
    settle();
    ASSERT_EQ(all("midiDeviceRow").size(), 2);
    s.midiDeviceNames = std::vector<std::string>{"x"};
    p.setMidiDeviceEnabled(0, false);
    EXPECT_EQ(s.midiDeviceNames.get(), std::vector<std::string>{"x"}) << "one still on: nothing happens";
    p.setMidiDeviceEnabled(1, false);
    EXPECT_TRUE(s.midiDeviceNames.get().empty()) << "the last off disconnects everything";
    p.midiDevices.clear();
    settle();
    EXPECT_TRUE(find("emptyMessage"));
    s.engine->stop();
}

// The OUTPUT card: connect, disconnect and thru go to the engine and the card follows it.
TEST_F(SettingsTest, OutputCardFollowsTheEngine) {
    ASSERT_TRUE(s.engine->startHeadless());
    SettingsPanelView& p = open();
    p.setActiveTab(SettingsTab::midi);
    p.midiOutputDevices = {"Launchpad X:Launchpad X MIDI 1"};
    settle();
    ASSERT_EQ(all("midiOutputRow").size(), 1);
    QStringList names;
    for (auto* l : all("midiOutputRow").front()->findChildren<SettingsText*>()) names << l->text();
    EXPECT_TRUE(names.contains("Novation Launchpad"));
    s.midiOutputDeviceName = std::string("Launchpad X:Launchpad X MIDI 1");
    settle();
    EXPECT_EQ(find<RaisedButton>("connect:Launchpad X:Launchpad X MIDI 1")->text(), "DISCONNECT");
    click("connect:Launchpad X:Launchpad X MIDI 1");
    EXPECT_EQ(s.midiOutputDeviceName.get(), std::nullopt);
    settle();
    EXPECT_EQ(find<RaisedButton>("connect:Launchpad X:Launchpad X MIDI 1")->text(), "CONNECT");
    click("thruSwitch");
    EXPECT_TRUE(s.midiThruEnabled.get());
    p.midiOutputDevices.clear();
    settle();
    EXPECT_FALSE(find("thruSwitch"));
    s.engine->stop();
}
