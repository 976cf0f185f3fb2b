#pragma once
// A track's sends into the two send buses of the running graph (bus 0 = A, bus 1 = B), at a
// level 0...1: what the channel strip inspector drives. Main thread; they belong with the
// mixer console's operations (EngineStateMixer.cpp).
#include <cstdint>

namespace zv {

class EngineState;

namespace tracksends {

// False without a running graph, or for a bus, track or level out of range.
bool set(EngineState& s, uint32_t index, int64_t bus, float level);
// The level as last set (0 without a running graph).
float level(const EngineState& s, uint32_t index, int64_t bus);

} // namespace tracksends
} // namespace zv
