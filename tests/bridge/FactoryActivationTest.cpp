#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "FactoryABI.h"
#include "bridge/dsp/FactoryActivation.h"
#include "platform/Log.h"

namespace zv {
namespace {

using S = FactoryStage;

struct Captured {
    std::string text;
    Captured() { log::setConsoleSink([this](const std::string& l) { text += l + "\n"; }); }
    ~Captured() { log::setConsoleSink({}); }
};

// The engine side as the render callback sees it: flags, register state and the callback count
// a real rendering thread advances.
struct Port : FactoryCallbackPort {
    bool stateExists = true;
    bool headlessCreates = true;
    bool audioActive = true;
    int audioStarts = 0;
    std::atomic<DSPHost*> host{nullptr};
    alignas(16) uint8_t dreg[256];
    std::atomic<bool> factoryActive{false};
    bool arpStepActive = true, arpGateOpen = false, choirActive = true;
    int heldCleared = 0;
    std::atomic<int64_t> callbacks{0};
    std::atomic<bool> running{false};

    Port() { std::memset(dreg, 0x55, sizeof dreg); }
    bool hasCallbackState() override { return stateExists; }
    void startHeadless() override { stateExists = headlessCreates; }
    bool audioEngineActive() override { return audioActive; }
    void startAudio() override { ++audioStarts; audioActive = true; }
    bool callbackHasDSPHost() override { return host.load() != nullptr; }
    void attachDSPHost(DSPHost* h) override { host.store(h); }
    uint8_t* factoryDregState() override { return dreg; }
    void setCallbackFactoryActive(bool a) override { factoryActive.store(a, std::memory_order_seq_cst); }
    void setArpStepActive(bool a) override { arpStepActive = a; }
    bool arpStepGateOpen() override { return arpGateOpen; }
    void setArpStepGateOpen(bool o) override { arpGateOpen = o; }
    void setChoirActive(bool a) override { choirActive = a; }
    void clearArpHeldNotes() override { ++heldCleared; }
    int64_t callbackCount() override { return callbacks.load(std::memory_order_seq_cst); }
    bool callbacksRunning() override { return running.load(); }
};

TEST(FactoryActivation, EnsureLoadedNeedsACallbackState) {
    DSPHost host;
    Port port;
    port.stateExists = false;
    port.headlessCreates = false;
    FactoryActivation act(host, port);
    {
        Captured log;
        EXPECT_FALSE(act.ensureDSPHostLoaded());
        EXPECT_EQ(log.text, "[ensureDSPHostLoaded] callbackState still nil after startHeadless\n");
    }
    port.headlessCreates = true;
    EXPECT_TRUE(act.ensureDSPHostLoaded());
    EXPECT_TRUE(act.dspInitialized());
    EXPECT_TRUE(host.factoryLoaded.load());
    EXPECT_EQ(port.host.load(), &host);
    EXPECT_EQ(port.dreg[17], 0); // zeroed when the host was first attached
}

TEST(FactoryActivation, ActivatePublishesOnceAndStoresNoteStages) {
    DSPHost host;
    Port port;
    port.audioActive = false;
    FactoryActivation act(host, port);
    Captured log;
    ASSERT_TRUE(act.activateFactory(FactoryProgram({S::gain(0.5f)})));
    EXPECT_EQ(port.audioStarts, 1);
    EXPECT_TRUE(act.factoryActive());
    EXPECT_TRUE(port.factoryActive.load());
    EXPECT_FALSE(port.arpStepActive);
    EXPECT_FALSE(port.choirActive);
    EXPECT_EQ(port.dreg[0], 0);
    EXPECT_EQ(host.readFactoryUInt32(ZV_MIDI_OSC_LOCATION), 0u);
    EXPECT_EQ(host.readFactoryUInt32(ZV_MIDI_ENV_LOCATION), 64u);
    EXPECT_NE(log.text.find("[Factory] Published to audio callback — direct trampoline call active\n"
                            "[Factory] Activated with 1-stage program (DSPHost trampoline)\n"),
              std::string::npos);

    // a second activation changes nothing, not even the block
    std::vector<uint8_t> before(host.factoryParamsBuffer, host.factoryParamsBuffer + 16384);
    EXPECT_FALSE(act.activateFactory(FactoryProgram::basicSynth(440, 2000, 0.5f)));
    EXPECT_EQ(std::vector<uint8_t>(host.factoryParamsBuffer, host.factoryParamsBuffer + 16384), before);

    act.deactivateFactory();
    EXPECT_FALSE(port.factoryActive.load());
    ASSERT_TRUE(act.activateFactory(
        FactoryProgram({S::oscillator(440, 1), S::recurrenceSine(220, 1), S::gain(1)})));
    EXPECT_EQ(host.readFactoryUInt32(ZV_MIDI_OSC_LOCATION), 0xFFFFFFFFu);
}

TEST(FactoryActivation, ProgramsThatCannotRunAreNotActivated) {
    DSPHost host;
    Port port;
    FactoryActivation act(host, port);
    Captured log;
    EXPECT_FALSE(act.activateFactory(FactoryProgram(std::vector<S>(16, S::gain(1)))));
    EXPECT_FALSE(act.factoryActive());
    EXPECT_FALSE(port.factoryActive.load());
    EXPECT_NE(log.text.find("[Factory] program refused"), std::string::npos);
}

TEST(FactoryActivation, NotesFillTheRingAndCarryPitchAndVelocity) {
    DSPHost host;
    Port port;
    FactoryActivation act(host, port);
    {
        Captured log;
        act.factoryNoteOff(60);
        EXPECT_EQ(log.text, "");
        act.factoryNoteOn(60, 100);
        EXPECT_EQ(log.text, "[Factory] noteOn DROPPED — factory not active\n");
    }
    ASSERT_TRUE(act.activateFactory(FactoryProgram({S::gain(1)})));
    act.factoryNoteOn(69, 127);
    act.factoryNoteOn(81, 64);
    auto ev = [&](int slot, int word) { return host.readFactoryFloat(ZV_MIDI_EVENTS + 16 * slot + 4 * word); };
    EXPECT_EQ(ev(0, 2), 1.0f);
    EXPECT_EQ(ev(0, 3), 440.0f);
    EXPECT_EQ(ev(1, 3), 880.0f);
    for (int i = 0; i < 14; ++i) act.factoryNoteOn(60, 1);
    EXPECT_EQ(FactoryMIDIQueue::pending(host.factoryParamsBuffer), 16u);
    act.factoryNoteOff(60);
    act.factoryNoteOn(61, 1); // seventeenth: dropped, yet the note counts as playing
    EXPECT_EQ(FactoryMIDIQueue::pending(host.factoryParamsBuffer), 16u);
    EXPECT_TRUE(act.factoryNoteIsPlaying());
}

TEST(FactoryActivation, SwitchReplacesTheProgramAndClosesTheArpGate) {
    DSPHost host;
    Port port;
    FactoryActivation act(host, port);
    EXPECT_FALSE(act.switchFactoryProgram(FactoryProgram({S::gain(1)}))); // nothing published
    ASSERT_TRUE(act.activateFactory(FactoryProgram({S::gain(1)})));
    port.arpGateOpen = true;
    port.arpStepActive = true;
    std::memset(port.dreg, 0x77, 256);
    Captured log;
    ASSERT_TRUE(act.switchFactoryProgram(FactoryProgram::basicSynth(440, 2000, 0.5f)));
    EXPECT_FALSE(port.arpGateOpen);
    EXPECT_FALSE(port.arpStepActive);
    EXPECT_EQ(port.heldCleared, 1);
    EXPECT_EQ(port.dreg[5], 0);
    EXPECT_TRUE(port.factoryActive.load());
    EXPECT_EQ(host.readFactoryUInt32(0), 4u);
    // the arp's note-off went in, then the drain emptied the ring
    EXPECT_EQ(FactoryMIDIQueue::pending(host.factoryParamsBuffer), 0u);
    EXPECT_EQ(log.text, "[Factory] Switched to 4-stage program envIdx=1 gate=1.0 level=0.0 "
                        "stage=0.0 midi:w=0/r=0\n");

    // a program that cannot run is refused and the old one keeps playing
    std::vector<uint8_t> before(host.factoryParamsBuffer, host.factoryParamsBuffer + 16384);
    EXPECT_FALSE(act.switchFactoryProgram(FactoryProgram(std::vector<S>(20, S::gain(1)))));
    EXPECT_EQ(std::vector<uint8_t>(host.factoryParamsBuffer, host.factoryParamsBuffer + 16384), before);
    EXPECT_TRUE(port.factoryActive.load());
}

// Switching (and now and then unpublishing and publishing again) between two constant programs:
// any rendered buffer holds one value throughout, and that value is one of the two programs'
// outputs. A torn block (a count from one program, stages from the other,
// a half-cleared context) gives anything else.
TEST(FactoryActivation, TenThousandSwitchesAgainstARenderingThreadNeverTear) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native table" : "loaded code");
        DSPHost host;
        Port port;
        FactoryActivation act(host, port);
        const FactoryProgram a({S::recurrence(2, 0.25f, 1, 1)});
        const FactoryProgram b({S::recurrence(2, 0.5f, 1, 1), S::gain(-1), S::gain(1)});
        ASSERT_TRUE(act.activateFactory(a));
        host.setUseNativeFactory(native);

        std::atomic<bool> stop{false};
        std::atomic<int64_t> torn{0}, rendered{0};
        port.running.store(true);
        std::thread audio([&] {
            std::vector<float> out(2 * 64);
            while (!stop.load(std::memory_order_relaxed)) {
                if (port.factoryActive.load(std::memory_order_seq_cst)) {
                    std::fill(out.begin(), out.end(), 0.0f);
                    DSPHost* h = port.host.load();
                    if (h && h->processFactory(out.data(), 64, port.dreg)) {
                        const float v = out[0];
                        bool ok = v == 0.25f || v == -0.5f;
                        for (float x : out) ok = ok && x == v;
                        if (!ok) torn.fetch_add(1);
                        rendered.fetch_add(1);
                    }
                }
                port.callbacks.fetch_add(1, std::memory_order_seq_cst);
            }
        });
        log::setConsoleSink([](const std::string&) {});
        for (int i = 0; i < 10000; ++i) {
            if (i % 100 == 99) {
                // unpublish and publish again at once: the block still waits for the callback
                act.deactivateFactory();
                ASSERT_TRUE(act.activateFactory(i % 2 ? a : b));
            } else {
                ASSERT_TRUE(act.switchFactoryProgram(i % 2 ? a : b));
            }
        }
        log::setConsoleSink({});
        stop.store(true);
        audio.join();
        EXPECT_EQ(torn.load(), 0);
        EXPECT_GT(rendered.load(), 1000);
    }
}

} // namespace
} // namespace zv
