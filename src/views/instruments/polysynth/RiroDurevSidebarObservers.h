#pragma once
// The change observers of the poly synth's sidebar editor: they watch 21 fields of the
// sidebar's own InstrumentPanelState and, when one changes, convert it from the editor's units
// into the engine's and make the matching poly-synth call on EngineState once. The oscillator,
// sub-oscillator and filter fields form one group, the envelopes, LFO and glide the other. The
// sidebar's push on showing makes the same calls through send(), so both convert alike.
#include <functional>
#include <vector>

#include "views/instruments/panel/InstrumentPanelState.h"
#include "views/instruments/panel/PanelFieldWatch.h"

namespace zv {

class EngineState;

class RiroDurevSidebarObservers {
public:
    // The sidebar's poly-synth calls, one per EngineState setter.
    enum class Call {
        shape, gain, oscBShape, oscBLevel, oscBSemitone, subLevel, subOctave, cutoff, resonance,
        envAmount, ampADSR, filterADSR, lfoRate, lfoDepth, glide
    };
    // Sees every call, by the setter's name with its converted arguments, just before it is made.
    using Trace = std::function<void(const char* setter, const std::vector<float>& args)>;

    RiroDurevSidebarObservers(InstrumentPanelState& state, EngineState& engine, Trace trace = {});
    RiroDurevSidebarObservers(const RiroDurevSidebarObservers&) = delete;
    RiroDurevSidebarObservers& operator=(const RiroDurevSidebarObservers&) = delete;

    void start() { watch_.start(); }
    void stop() { watch_.stop(); }
    bool running() const { return watch_.running(); }
    using Entry = PanelFieldWatch::Entry;
    // Every observer in the order it runs.
    std::vector<Entry> entries() const { return watch_.entries(); }

    // Makes one call with the panel state's current values.
    void send(Call call);
    static const char* setterName(Call call);
    // A call's arguments in the engine's units, read from the panel state now.
    static std::vector<float> arguments(Call call, const InstrumentPanelState& state);

private:
    InstrumentPanelState& state_;
    EngineState& engine_;
    Trace trace_;
    PanelFieldWatch watch_;
};

} // namespace zv
