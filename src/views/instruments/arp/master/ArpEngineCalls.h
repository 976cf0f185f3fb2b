#pragma once
// The master arpeggiator editor's way into the engine: every arpeggiator operation of
// EngineState the editor makes passes through call(), which notes it (name and arguments as
// numbers) for an optional trace before running it. The trace lets the editor's checks see each
// call and its converted value while the real engine still receives it.
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "state/EngineState.h"

namespace zv {

class ArpEngineCalls {
public:
    struct Call {
        std::string name;
        std::vector<double> args;
        bool operator==(const Call&) const = default;
    };
    using Trace = std::function<void(const Call&)>;

    explicit ArpEngineCalls(EngineState& engine) : engine_(engine) {}

    EngineState& engine() { return engine_; }
    void setTrace(Trace t) { trace_ = std::move(t); }

    // Runs one EngineState operation whose arguments are numbers or flags.
    template <class R, class... P, class... A>
    R call(const char* name, R (EngineState::*op)(P...), A... args)
    {
        if (trace_) trace_(Call{name, {static_cast<double>(args)...}});
        return (engine_.*op)(static_cast<P>(args)...);
    }

    // The ones that take or give more than numbers.
    void setArpSequence(std::span<const int64_t> offsets);
    std::optional<uint8_t> tryAutoPairCC(int64_t paramId);
    // The arpeggiator's note-off: the clock stops, an open gate closes, the held notes and keys
    // are emptied.
    void releaseArpeggiator();

private:
    EngineState& engine_;
    Trace trace_;
};

// One named engine call through an ArpEngineCalls: ZV_ARP_CALL(calls, setArpGate, v).
#define ZV_ARP_CALL(calls, op, ...) (calls).call(#op, &EngineState::op __VA_OPT__(, ) __VA_ARGS__)

} // namespace zv
