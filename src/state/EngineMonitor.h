#pragma once
// The engine monitor text: one JSON object on one line, written every 60 polls to the metrics
// folder and decoded into the processor-load figures.
#include <cstdint>
#include <optional>
#include <string>

namespace zv {

class ZelvarEngine;

// {"cpu_usage_percent":…,"last_callback_duration_ns":…,"xrun_count":0,"buffer_size":…,
//  "sample_rate":…}; the load is the duration as a percentage of one buffer's time.
std::string monitorJSON(uint64_t lastCallbackDurationNs, uint32_t bufferSize, uint32_t sampleRate);
// Absent while the engine has no callback state.
std::optional<std::string> engineMonitorJSON(const ZelvarEngine& engine);
// A float in the shortest decimal form that reads back to the same value ("12.5", "0.0").
std::string shortestFloat(float value);

} // namespace zv
