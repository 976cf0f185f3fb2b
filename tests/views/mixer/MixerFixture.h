#pragma once
// A headless engine state with its callback state and a console on it, for the mixer tests.
#include <QTest>
#include <gtest/gtest.h>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "support/EventLoop.h"
#include "views/theme/ThemeTestSupport.h"

namespace zv::test {

class MixerFixture : public ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        drainEvents();
        useHeadlessHost(s, home);
        ASSERT_TRUE(s.engine->startHeadless());
        ASSERT_NE(cb(), nullptr);
    }
    AudioCallbackState* cb() { return s.engine->callbackState.get(); }
    VCPUInstrumentState& slot(int i) { return *cb()->vcpuInstrumentStates[size_t(i)]; }
    // An instrument in slot i, published as the poll does.
    void putSlot(int i, ForthInstrument k = ForthInstrument::drums)
    {
        slot(i).instrument = static_cast<int64_t>(k);
        slot(i).active = true;
        slot(i).gain = 1.0f;
    }
    // The poll's publication, with `tracks` standing for the engine's track list: each shows
    // the mixer controls last set on its graph node, as the poll reads them.
    void publish()
    {
        s.pollEngine();
        std::vector<TrackState> list = tracks;
        for (TrackState& t : list) {
            const AudioGraphState::NodeMix m = s.engine->graphState->nodeMix(t.index);
            t.gain = m.gain;
            t.pan = m.pan;
            t.bypass = m.bypass || m.muted;
            t.solo = m.soloed;
        }
        s.tracks = list;
        drainEvents();
    }
    static TrackState track(uint32_t id, uint32_t index, uint32_t nodeType = 0, float gain = 1.0f)
    {
        TrackState t;
        t.id = id;
        t.index = index;
        t.nodeType = nodeType;
        t.gain = gain;
        return t;
    }

    EngineState s{48000, 256};
    std::vector<TrackState> tracks;
};

} // namespace zv::test
