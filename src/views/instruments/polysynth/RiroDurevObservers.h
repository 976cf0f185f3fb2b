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

    void start();
    void stop();
    bool running() const { return running_; }

    // Sends the four amplitude or filter envelope values as they are now.
    void syncAmpADSR();
    void syncFilterADSR();

    struct Entry {
        std::string group;
        std::string field;
    };
    // Every observer in the order it runs.
    std::vector<Entry> entries() const;

    // The oscillator shape a shape position rounds to (0 saw, 1 square, 2 triangle, else sine).
    static InstrumentPanelState::WaveformShape waveShapeFor(float position);
    static InstrumentPanelState::OscShape oscShapeFor(float position);

private:
    struct Observer {
        Entry entry;
        std::function<void()> action;
        std::function<void()> prime;
        std::function<bool()> changed;
    };
    void check();
    template <class T>
    void watch(const char* group, const char* field, T InstrumentPanelState::*member, std::function<void(T)> action);

    InstrumentPanelState& state_;
    EngineState& engine_;
    FxHook fxChanged_;
    std::vector<Observer> observers_;
    int subscription_ = -1;
    bool running_ = false;
    bool checking_ = false;
};

} // namespace zv
