// MIDI input: the byte decoder, the event queue, learn and the mapping store, and real JACK MIDI
// on the private server that scripts/test starts (JACK_DEFAULT_SERVER names it).
#include "bridge/midi/MidiInput.h"
#include "platform/MainQueue.h"
#include "support/TempHome.h"
#include "support/EventLoop.h"
#include "support/MidiSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <RtMidi.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>

using zv::test::waitFor;

namespace {

using Type = zv::MidiEvent::Type;

zv::MidiEvent ev(Type t, uint8_t ch, uint8_t a, uint16_t b = 0) {
    zv::MidiEvent e;
    e.type = t;
    e.channel = ch;
    switch (t) {
    case Type::noteOn: e.note = uint8_t(a); e.velocity = uint8_t(b); break;
    case Type::noteOff: e.note = uint8_t(a); break;
    case Type::cc: e.cc = uint8_t(a); e.value = b; break;
    case Type::pitchBend: e.value = b; break;
    }
    return e;
}

std::vector<zv::MidiEvent> drain(zv::MidiInput& in) {
    auto got = in.midiPoll();
    return got ? *got : std::vector<zv::MidiEvent>{};
}

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<zv::MidiEvent> expected;
};

class MidiDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(MidiDecode, BytesBecomeEvents) {
    zv::MidiInput in;
    const auto& c = GetParam();
    in.handleMIDIEvents(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(drain(in), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MidiDecode,
    ::testing::Values(
        DecodeCase{"NoteOn", {0x90, 60, 100}, {ev(Type::noteOn, 0, 60, 100)}},
        DecodeCase{"NoteOff", {0x83, 62, 40}, {ev(Type::noteOff, 3, 62)}},
        DecodeCase{"VelocityZeroNoteOnIsNoteOff", {0x95, 64, 0}, {ev(Type::noteOff, 5, 64)}},
        DecodeCase{"ControlChange", {0xBF, 7, 127}, {ev(Type::cc, 15, 7, 127)}},
        DecodeCase{"PitchBendCentre", {0xE0, 0x00, 0x40}, {ev(Type::pitchBend, 0, 0, 8192)}},
        DecodeCase{"PitchBendTop", {0xE1, 0x7F, 0x7F}, {ev(Type::pitchBend, 1, 0, 16383)}},
        DecodeCase{"RunningStatus",
                   {0x90, 60, 100, 62, 101, 64, 0},
                   {ev(Type::noteOn, 0, 60, 100), ev(Type::noteOn, 0, 62, 101), ev(Type::noteOff, 0, 64)}},
        DecodeCase{"RealTimeBytesInsideAMessage",
                   {0xF8, 0x90, 0xFE, 60, 0xF8, 100},
                   {ev(Type::noteOn, 0, 60, 100)}},
        DecodeCase{"StrayDataBytesIgnored", {60, 100, 0x7F}, {}},
        DecodeCase{"TruncatedMessage", {0x90, 60}, {}},
        DecodeCase{"SysExSkipped", {0xF0, 0x7E, 0x01, 0x02, 0xF7, 0xB0, 1, 2}, {ev(Type::cc, 0, 1, 2)}},
        DecodeCase{"SystemCommonEndsRunningStatus", {0x90, 60, 100, 0xF3, 1, 61, 100}, {ev(Type::noteOn, 0, 60, 100)}},
        DecodeCase{"ProgramChangeKeepsFraming", {0xC0, 5, 6, 0x90, 60, 100}, {ev(Type::noteOn, 0, 60, 100)}},
        DecodeCase{"PressureIgnored", {0xA0, 60, 10, 0xD0, 10, 20}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiWord, OnlyChannelVoiceMessagesCount) {
    zv::MidiInput in;
    in.parseMIDIWord(0x40903C64);  // MIDI 2.0 note-on
    in.parseMIDIWord(0x10F80000);  // system real-time
    in.parseMIDIWord(0x2FA03C10);  // poly pressure, group 15
    EXPECT_FALSE(in.midiPoll().has_value()) << "nothing queued answers absent, not an empty list";
    in.parseMIDIWord(0x2F903C64);  // group is ignored
    EXPECT_EQ(drain(in), std::vector<zv::MidiEvent>{ev(Type::noteOn, 0, 60, 100)});
}

TEST(MidiRecord, DictionaryForm) {
    auto on = ev(Type::noteOn, 2, 60, 100).record();
    EXPECT_EQ(on.value("type").toString(), "note_on");
    EXPECT_EQ(on.value("note").toLongLong(), 60);
    EXPECT_EQ(on.value("velocity").toLongLong(), 100);
    EXPECT_EQ(on.value("channel").toLongLong(), 2);
    EXPECT_EQ(on.size(), 4);

    auto cc = ev(Type::cc, 0, 74, 64);
    EXPECT_EQ(cc.record().size(), 4);
    cc.paramId = 12;
    cc.paramValue = 64.0 / 127.0;
    const auto mapped = cc.record();
    EXPECT_EQ(mapped.size(), 6);
    EXPECT_EQ(mapped.value("param_id").toLongLong(), 12);
    EXPECT_EQ(mapped.value("param_value").typeId(), QMetaType::Double);

    const auto bend = ev(Type::pitchBend, 1, 0, 8192).record();
    EXPECT_EQ(bend.value("type").toString(), "pitch_bend");
    EXPECT_EQ(bend.value("value").toLongLong(), 8192);
}

TEST(MidiCallbacks, RunOnTheMainThreadInOrder) {
    zv::MidiInput in;
    std::vector<std::string> calls;
    in.onNoteOn = [&](uint8_t n, uint8_t v, uint8_t ch) {
        EXPECT_TRUE(zv::isMainThread());
        calls.push_back("on " + std::to_string(n) + " " + std::to_string(v) + " " + std::to_string(ch));
    };
    in.onNoteOff = [&](uint8_t n) { calls.push_back("off " + std::to_string(n)); };
    in.onCC = [&](uint8_t c, uint8_t v, uint8_t ch) {
        calls.push_back("cc " + std::to_string(c) + " " + std::to_string(v) + " " + std::to_string(ch));
    };
    std::thread midiThread([&] {
        const uint8_t bytes[] = {0x91, 60, 100, 0x91, 60, 0, 0xB2, 1, 5, 0xE0, 0, 64};
        in.handleMIDIEvents(bytes, sizeof bytes);
    });
    midiThread.join();
    ASSERT_TRUE(waitFor([&] { return calls.size() >= 3; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"on 60 100 1", "off 60", "cc 1 5 2"}));
    EXPECT_EQ(drain(in).size(), 4u) << "pitch bend is queued but has no callback";
}

TEST(MidiCallbacks, DroppedOnceTheInputIsGone) {
    int calls = 0;
    {
        zv::MidiInput in;
        in.onNoteOn = [&](uint8_t, uint8_t, uint8_t) { ++calls; };
        in.parseMIDIWord(0x20903C64);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(MidiQueue, FullQueueDropsTheOldestAndCountsThem) {
    zv::MidiInput in;
    const size_t extra = 5;
    for (size_t i = 0; i < zv::MidiInput::kQueueCapacity + extra; ++i)
        in.parseMIDIWord(0x20B00000u | uint32_t(i % 128) << 8 | uint32_t((i / 128) % 128));
    const auto events = drain(in);
    ASSERT_EQ(events.size(), zv::MidiInput::kQueueCapacity);
    EXPECT_EQ(events.front().cc, extra % 128) << "the five oldest went";
    const size_t last = zv::MidiInput::kQueueCapacity + extra - 1;
    EXPECT_EQ(events.back().cc, last % 128);
    EXPECT_EQ(events.back().value, (last / 128) % 128);
    EXPECT_EQ(in.droppedEventCount(), extra);
    EXPECT_FALSE(in.midiPoll().has_value());
}

class MidiLearn : public ::testing::Test {
protected:
    zv::test::TempHome home;
    std::vector<uint8_t> storeFile() {
        std::ifstream f((home.path() + "/.zelvar/midi.db").toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

TEST_F(MidiLearn, NextControlChangeBindsIsStoredAndSurvivesRestartAndInstrumentSwitch) {
    {
        zv::MidiInput in;
        in.loadMidiMappings();  // opens (creates) the store
        EXPECT_TRUE(in.midiLearnArm(12));
        in.parseMIDIWord(0x23B04A40);  // channel 3, CC 74 = 64
        EXPECT_FALSE(in.learnParamId().has_value());
        const auto events = drain(in);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].paramId, 12u) << "the learning message already carries the binding";
        EXPECT_DOUBLE_EQ(events[0].paramValue, 64.0 / 127.0);

        // An instrument switch installs its own map; the learned binding stays on top.
        in.installCCMap({{74, 3}, {7, 5}});
        EXPECT_EQ(in.ccToParamMap(), (std::map<uint8_t, uint32_t>{{7, 5}, {74, 12}}));
        in.midiDB().flush();

        const auto bytes = storeFile();
        ASSERT_EQ(bytes.size(), 1024u);
        std::vector<uint8_t> expected(1024, 0);
        expected[8 * 74] = 12;
        expected[8 * 74 + 4] = 1;
        EXPECT_EQ(bytes, expected) << "only learned bindings are stored";
    }
    zv::MidiInput restarted;
    restarted.loadMidiMappings();
    EXPECT_EQ(restarted.ccToParamMap(), (std::map<uint8_t, uint32_t>{{74, 12}}));
    restarted.parseMIDIWord(0x20B04A7F);
    EXPECT_EQ(drain(restarted).at(0).paramId, 12u);
}

TEST_F(MidiLearn, RebindingAndRemoval) {
    zv::MidiInput in;
    in.loadMidiMappings();
    in.midiLearnArm(12);
    in.parseMIDIWord(0x20B04A00);  // CC 74 -> 12
    in.midiLearnArm(13);
    in.midiLearnArm(14);            // arming again replaces the waiting id
    in.parseMIDIWord(0x20B04A00);  // CC 74 -> 14, replacing 12
    in.midiLearnArm(14);
    in.parseMIDIWord(0x20B04B00);  // CC 75 -> 14 as well
    EXPECT_EQ(in.ccToParamMap(), (std::map<uint8_t, uint32_t>{{74, 14}, {75, 14}}));

    const auto json = nlohmann::json::parse(*in.midiGetMappings());
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0], (nlohmann::json{{"cc", 74}, {"channel", 0}, {"param_id", 14}}));

    in.midiDB().flush();  // learned bindings are written behind the MIDI thread's back
    const auto before = storeFile();
    EXPECT_FALSE(in.midiRemoveMapping(99));
    EXPECT_EQ(storeFile(), before) << "removing nothing leaves the store untouched";

    EXPECT_TRUE(in.midiRemoveMapping(14));
    EXPECT_TRUE(in.ccToParamMap().empty());
    EXPECT_EQ(*in.midiGetMappings(), "[]");
    EXPECT_EQ(storeFile(), std::vector<uint8_t>(1024, 0));
}

TEST_F(MidiLearn, DisarmAndEmptyStoreKeepEarlierMappings) {
    zv::MidiInput in;
    in.midiLearnArm(5);
    in.midiLearnDisarm();
    in.parseMIDIWord(0x20B00100);
    EXPECT_TRUE(in.ccToParamMap().empty());

    in.midiLearnArm(5);
    in.parseMIDIWord(0x20B00100);  // learned while the store is closed: the map still updates
    in.loadMidiMappings();          // empty store
    EXPECT_EQ(in.ccToParamMap(), (std::map<uint8_t, uint32_t>{{1, 5}}));

    in.midiClearAllMappings();
    EXPECT_TRUE(in.ccToParamMap().empty());
}

// ---- Real JACK MIDI ----

bool jackRequested() { return std::getenv("JACK_DEFAULT_SERVER") != nullptr; }

bool jackReachable() {
    jack_client_t* c = jack_client_open("zv-midi-test-probe", JackNoStartServer, nullptr);
    if (!c) return false;
    jack_client_close(c);
    return true;
}

class MidiJack : public ::testing::Test {
protected:
    void SetUp() override {
        if (!jackRequested()) GTEST_SKIP() << "no private JACK server (run scripts/test)";
        ASSERT_TRUE(jackReachable()) << "JACK_DEFAULT_SERVER is set but the server does not answer";
    }
    zv::test::TempHome home;
};

// Other test programs share the server and connect every source they see, our test ports
// included, so each test here plays on its own channel and keeps only that channel's events.
std::vector<zv::MidiEvent> drainChannel(zv::MidiInput& in, uint8_t channel) {
    std::vector<zv::MidiEvent> out;
    for (const auto& e : drain(in))
        if (e.channel == channel) out.push_back(e);
    return out;
}

bool listed(const std::vector<std::string>& names, const std::string& suffix) {
    for (const auto& n : names)
        if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    return false;
}

// Sends msg every 250 ms until something arrives on the channel: a connection made a moment
// ago may miss the first message under a busy server. Returns what arrived on that channel.
std::vector<zv::MidiEvent> sendUntilReceived(RtMidiOut& out, std::vector<unsigned char> msg, zv::MidiInput& in,
                                             uint8_t channel, const std::function<bool()>& alsoWait = {}) {
    std::vector<zv::MidiEvent> got;
    QElapsedTimer sinceSend;
    out.sendMessage(&msg);
    sinceSend.start();
    waitFor([&] {
        auto e = drainChannel(in, channel);
        got.insert(got.end(), e.begin(), e.end());
        if (!got.empty() && (!alsoWait || alsoWait())) return true;
        if (got.empty() && sinceSend.elapsed() > 250) {
            out.sendMessage(&msg);
            sinceSend.restart();
        }
        return false;
    });
    return got;
}

TEST_F(MidiJack, ConnectsEverySourceButDawOutAndDelivers) {
    RtMidiOut keys(RtMidi::UNIX_JACK, "zv-test-keys");
    keys.openVirtualPort("Keys");
    RtMidiOut daw(RtMidi::UNIX_JACK, "zv-test-daw");
    daw.openVirtualPort("DAW Out");

    zv::MidiInput in;
    std::vector<uint8_t> notes;
    in.onNoteOn = [&](uint8_t n, uint8_t, uint8_t ch) {
        if (ch == 1) notes.push_back(n);
    };
    ASSERT_TRUE(in.midiConnect());
    EXPECT_EQ(in.apiName(), "JACK");
    const auto sources = in.midiConnectedDevices();
    EXPECT_TRUE(listed(sources, ":Keys"));
    EXPECT_FALSE(listed(sources, "DAW Out"));

    std::vector<unsigned char> dawNote{0x91, 61, 100};
    daw.sendMessage(&dawNote);  // not connected: must not arrive
    auto got = sendUntilReceived(keys, {0x91, 60, 100}, in, 1, [&] { return !notes.empty(); });
    QThread::msleep(100);
    QCoreApplication::processEvents();
    auto rest = drainChannel(in, 1);
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_FALSE(got.empty());
    for (const auto& e : got) EXPECT_EQ(e, ev(Type::noteOn, 1, 60, 100)) << "nothing from \"DAW Out\"";
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front(), 60);

    EXPECT_TRUE(in.midiDisconnectAll());
    EXPECT_EQ(in.midiClient(), 0u);
    EXPECT_TRUE(in.midiConnectedDevices().empty());
}

TEST_F(MidiJack, OutsideOutputConnectedToZelvarInputAndLearn) {
    zv::MidiInput in;
    // Another program creating its own "ZelvarInput" at the same instant leaves ours unnamed;
    // connect again until it can be told apart.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_TRUE(in.midiConnect());
        if (!in.inputPortName().empty()) break;
        in.midiDisconnectAll();
        QThread::msleep(50 + 37 * attempt);
    }
    const std::string own = in.inputPortName();
    ASSERT_FALSE(own.empty());
    in.loadMidiMappings();

    RtMidiOut out(RtMidi::UNIX_JACK, "zv-test-ctl");
    int target = -1;
    for (unsigned i = 0; i < out.getPortCount(); ++i)
        if (out.getPortName(i) == own) target = int(i);
    ASSERT_GE(target, 0) << "ZelvarInput is not a visible destination";
    out.openPort(unsigned(target), "ctl");
    EXPECT_FALSE(listed(in.listMidiOutputDevices(), ":ZelvarInput")) << "our own port is no destination";

    in.midiLearnArm(21);
    const auto got = sendUntilReceived(out, {0xB2, 74, 127}, in, 2);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].paramId, 21u);
    EXPECT_DOUBLE_EQ(got[0].paramValue, 1.0);
    EXPECT_EQ(in.midiDB().loadAll(), (std::map<uint8_t, uint32_t>{{74, 21}}));
}

TEST_F(MidiJack, NewSourcesAreFoundByPolling) {
    zv::MidiInput in;
    std::vector<std::string> reported;
    in.onMidiSourcesChanged = [&](const std::vector<std::string>& s) { reported = s; };
    ASSERT_TRUE(in.midiConnect());
    RtMidiOut pads(RtMidi::UNIX_JACK, "zv-test-pads");
    pads.openVirtualPort("Pads");
    ASSERT_TRUE(waitFor([&] { return listed(reported, ":Pads"); }));
    EXPECT_TRUE(listed(in.midiConnectedDevices(), ":Pads"));

    const auto got = sendUntilReceived(pads, {0x83, 40, 0}, in, 3);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], ev(Type::noteOff, 3, 40));
}

TEST_F(MidiJack, ThruSendsEveryChannelMessageToTheChosenDestinationOnly) {
    RtMidiOut keys(RtMidi::UNIX_JACK, "zv-test-thru-keys");
    keys.openVirtualPort("Keys");
    zv::test::MidiSink first("zv-test-sink-a", "in");
    zv::test::MidiSink second("zv-test-sink-b", "in");

    zv::MidiInput in;
    ASSERT_TRUE(in.midiConnect());
    EXPECT_TRUE(listed(in.listMidiOutputDevices(), first.name()));
    EXPECT_FALSE(in.midiOutputConnect("zv-test-nowhere:in"));
    ASSERT_TRUE(in.midiOutputConnect(first.name()));
    EXPECT_EQ(in.midiOutput().destination(), first.name());
    ASSERT_FALSE(in.midiOutput().portName().empty());
    EXPECT_TRUE(in.midiOutput().portName().ends_with(":ZelvarOutput"));
    in.reconnectMidiSources();
    EXPECT_FALSE(listed(in.midiConnectedDevices(), ":ZelvarOutput")) << "our output is never a source";
    EXPECT_FALSE(in.midiOutputConnect(in.inputPortName())) << "nor is our input a destination";
    EXPECT_EQ(in.midiOutput().destination(), first.name()) << "a failed choice keeps the earlier one";

    // Thru off: the note is played but not sent on.
    const std::vector<unsigned char> quiet{0x95, 50, 60};
    ASSERT_FALSE(sendUntilReceived(keys, quiet, in, 5).empty());
    QThread::msleep(200);
    EXPECT_TRUE(first.received().empty());

    // Thru on: every channel message, the ones the engine does not play included.
    EXPECT_TRUE(in.midiThruEnable(true));
    EXPECT_TRUE(zv::test::sendUntilSinkHas(keys, {0x94, 60, 100}, first));
    EXPECT_TRUE(zv::test::sendUntilSinkHas(keys, {0xC4, 5}, first));
    EXPECT_TRUE(zv::test::sendUntilSinkHas(keys, {0xE4, 0x00, 0x40}, first));
    for (const auto& m : first.received()) EXPECT_NE(m, quiet);

    // Another destination takes the first one's place.
    ASSERT_TRUE(in.midiOutputConnect(second.name()));
    EXPECT_TRUE(zv::test::sendUntilSinkHas(keys, {0x94, 62, 100}, second));
    EXPECT_FALSE(first.got({0x94, 62, 100}));

    EXPECT_TRUE(in.midiOutputDisconnect());
    EXPECT_FALSE(in.midiOutput().destination().has_value());
    const size_t before = second.received().size();
    ASSERT_FALSE(sendUntilReceived(keys, {0x96, 64, 100}, in, 6).empty());
    QThread::msleep(200);
    EXPECT_EQ(second.received().size(), before) << "nothing goes out without a destination";
}

TEST_F(MidiJack, SecondConnectKeepsTheClient) {
    zv::MidiInput in;
    ASSERT_TRUE(in.midiConnect());
    EXPECT_TRUE(in.midiConnect()) << "the port exists, so the answer is true";
    EXPECT_EQ(in.midiInputPort(), 1u);
}

} // namespace
