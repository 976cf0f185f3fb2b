#pragma once
// A loaded stereo source of `seconds` at 48 kHz whose frames follow `wave(frame)`, as a file
// load leaves it: the engine's buffer, track 0 as the source node and the file's fields.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"

namespace zv::test {

inline void loadTone(EngineState& state, double seconds, const std::function<float(uint64_t)>& wave)
{
    const auto frames = uint64_t(seconds * 48000);
    float* b = state.engine->prepareAudioBuffer(int64_t(frames * 2));
    ASSERT_NE(b, nullptr);
    for (uint64_t f = 0; f < frames; ++f) b[2 * f] = b[2 * f + 1] = wave(f);
    ASSERT_TRUE(state.engine->commitAudioBuffer(frames, 2, 48000));
    TrackState source;
    source.id = 0;
    source.nodeType = 0;
    state.tracks = std::vector<TrackState>{source};
    state.loadedFileName = std::optional<std::string>("tone.wav");
    state.loadedSampleRate = 48000u;
    state.loadedChannels = 2u;
    state.loadedDuration = seconds;
    drainEvents();
}

} // namespace zv::test
