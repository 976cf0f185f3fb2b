#pragma once
// Offline renders of the arrangement from the engine state: the master output (bounce) and one
// file per track (stems), rendered faster than real time through the render callback. While one
// runs, isBouncing is set and bounceProgressValue follows it; cancelBounce stops it and leaves no
// file. The transport, loop, mutes and solos are as before afterwards.
#include <cstdint>
#include <functional>
#include <string>

namespace zv {

class EngineState;

struct RenderRange {
    uint64_t start = 0;
    uint64_t end = 0; // empty when end <= start
};

// The loop when one is set, else from 0 to the end of the last audio or MIDI clip.
RenderRange bounceRange(const EngineState& state);

// format: 0 16-bit, 1 24-bit, else 32-bit float (48 kHz stereo WAV). done(error) runs on the main
// thread, the error empty when every file was written. False (and no done) when there is nothing
// to render or a render is under way.
bool bounceArrangement(EngineState& state, const std::string& path, uint32_t format,
                       std::function<void(const std::string& error)> done);
// One file per track into `folder`, named "<row> <track name>.wav".
bool exportStems(EngineState& state, const std::string& folder, uint32_t format,
                 std::function<void(const std::string& error)> done);

} // namespace zv
