#pragma once
// A headless engine state for the MIDI views, with its MIDI input made the way the application
// makes it (callbacks to the engine), fed with raw MIDI bytes as a controller would send them.
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "bridge/ZelvarEngine.h"
#include "bridge/midi/MidiInput.h"
#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "support/EventLoop.h"
#include "views/theme/ThemeTestSupport.h"

namespace zv::test {

class MidiViewTest : public ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        drainEvents();
        useHeadlessHost(s, home);
        ASSERT_TRUE(s.engine->startHeadless());
        (void)s.midiGetMappings(); // makes the MIDI input with the application's callbacks
        ASSERT_TRUE(s.midiInput);
        s.midiInput->loadMidiMappings(); // opens the learn store, as the engine start does
    }
    void TearDown() override
    {
        s.engine->stop();
        ThemeTest::TearDown();
    }
    // Bytes arriving from a controller, then one engine poll and the main-thread work it posts.
    void midi(std::vector<uint8_t> bytes, bool poll = true)
    {
        s.midiInput->handleMIDIEvents(bytes.data(), bytes.size());
        drainEvents();
        if (poll) {
            s.pollEngine();
            drainEvents();
        }
    }

    EngineState s{48000, 256};
};

} // namespace zv::test
