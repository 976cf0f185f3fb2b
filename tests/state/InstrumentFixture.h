#pragma once
// A headless engine state with its callback state, for the instrument, note-routing and poly-synth
// tests: factory floats and slots are read back from the real DSP host and callback state.
#include <gtest/gtest.h>

#include <cstring>

#include "bridge/dsp/FactoryProgram.h"
#include "LifecycleFixture.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/dsp/DSPHost.h"
#include "state/EngineState.h"

namespace zv::test {

using Case = InstrumentMode::Case;
using FI = ForthInstrument;

class InstrumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drainEvents(); // posts queued by an earlier test
        useHeadlessHost(s, home);
        s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
        ASSERT_TRUE(s.engine->startHeadless());
        ASSERT_NE(cb(), nullptr);
    }
    AudioCallbackState* cb() { return s.engine->callbackState.get(); }
    VCPUInstrumentState& slot(int i) { return *cb()->vcpuInstrumentStates[static_cast<std::size_t>(i)]; }
    // Float k of the factory parameter block (byte 4k).
    float ff(int k) { return s.dspHost().readFactoryFloat(4 * k); }
    float fb(int byte) { return s.dspHost().readFactoryFloat(byte); }
    void putSlot(int i, ForthInstrument k, bool active = true)
    {
        slot(i).instrument = static_cast<int64_t>(k);
        slot(i).active = active;
        slot(i).params[3] = 7.0f;
    }
    // Renders frames through the engine's render callback (after settleFrames more) and returns
    // the left channel.
    std::vector<float> render(int settleFrames, int frames)
    {
        std::vector<float> out(512), left;
        for (int done = 0; done < settleFrames; done += 256) hostAudioCallback(nullptr, out.data(), 256, 0);
        for (int done = 0; done < frames; done += 256) {
            hostAudioCallback(nullptr, out.data(), 256, 0);
            for (int i = 0; i < 256; ++i) left.push_back(out[2 * static_cast<std::size_t>(i)]);
        }
        return left;
    }
    // Enters a mode as the state's own field, without activating anything.
    void enterMode(InstrumentMode::Case c)
    {
        s.instrumentMode = InstrumentMode(c);
        s.forthInstrument = s.instrumentMode.forthInstrument();
    }

    TempHome home;
    LineCapture lines;
    EngineState s{48000, 256};
};

} // namespace zv::test
