#include "state/EngineMonitor.h"

#include <charconv>
#include <cmath>

#include "bridge/AudioCallbackState.h"
#include "bridge/ZelvarEngine.h"

namespace zv {

std::string shortestFloat(float value)
{
    // JSON has no infinities or NaN; such a load is reported as 0.
    if (!std::isfinite(value)) return "0.0";
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return "0.0";
    std::string text(buf, end);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string monitorJSON(uint64_t lastCallbackDurationNs, uint32_t bufferSize, uint32_t sampleRate)
{
    const double budget = sampleRate == 0 ? 0.0
                                          : static_cast<double>(bufferSize) /
                                                static_cast<double>(sampleRate) * 1e9;
    float load = 0;
    if (budget > 0)
        load = static_cast<float>(lastCallbackDurationNs) / static_cast<float>(budget) * 100.0f;
    return "{\"cpu_usage_percent\":" + shortestFloat(load) +
           ",\"last_callback_duration_ns\":" + std::to_string(lastCallbackDurationNs) +
           ",\"xrun_count\":0,\"buffer_size\":" + std::to_string(bufferSize) +
           ",\"sample_rate\":" + std::to_string(sampleRate) + "}";
}

std::optional<std::string> engineMonitorJSON(const ZelvarEngine& engine)
{
    const auto& state = engine.callbackState;
    if (!state) return std::nullopt;
    return monitorJSON(state->lastCallbackDurationNs.load(std::memory_order_relaxed),
                       engine.bufferSize, engine.sampleRate);
}

} // namespace zv
