#pragma once
// The change observers of the poly-synth editor: each watches one field of the editor's
// InstrumentPanelState and, when an announced change finds it different from the value it saw
// last, makes the matching poly-synth call on EngineState once. They act only between start()
// (the values present then are the starting point; nothing is sent for them) and stop().
// Effect fields do not rebuild the effect graph themselves: they call the owner's effect hook,
// which the editor uses to rebuild once after a drag settles.
#include <functional>
#include <string>
#include <vector>

#include "views/instruments/panel/InstrumentPanelState.h"
#include "views/instruments/panel/PanelFieldWatch.h"

namespace zv {

class EngineState;

class RiroDurevObservers {
public:
    // Called for every changed effect field; by default it runs syncFxChain() at once.
    using FxHook = std::function<void()>;

    RiroDurevObservers(InstrumentPanelState& state, EngineState& engine, FxHook fxChanged = {});
    ~RiroDurevObservers();
    RiroDurevObservers(const RiroDurevObservers&) = delete;
    RiroDurevObservers& operator=(const RiroDurevObservers&) = delete;

    void start() { watch_.start(); }
    void stop() { watch_.stop(); }
    bool running() const { return watch_.running(); }

    // Sends the four amplitude or filter envelope values as they are now.
    void syncAmpADSR();
    void syncFilterADSR();

    using Entry = PanelFieldWatch::Entry;
    // Every observer in the order it runs.
    std::vector<Entry> entries() const { return watch_.entries(); }

    // The oscillator shape a shape position rounds to (0 saw, 1 square, 2 triangle, else sine).
    static InstrumentPanelState::WaveformShape waveShapeFor(float position);
    static InstrumentPanelState::OscShape oscShapeFor(float position);
    // The other way: a shape's engine number (0 saw, 1 square, 2 triangle, 3 sine).
    static float shapeIndex(InstrumentPanelState::WaveformShape shape);
    static float shapeIndex(InstrumentPanelState::OscShape shape);
    // The editors' units turned into the engine's: the normalised cutoff scaled linearly to
    // hertz, the normalised resonance to the filter's 0...0.95.
    static float cutoffHz(float normalised) { return normalised * 20000.0f; }
    static float resonance(float normalised) { return normalised * 0.95f; }

private:
    InstrumentPanelState& state_;
    EngineState& engine_;
    FxHook fxChanged_;
    PanelFieldWatch watch_;
};

} // namespace zv
