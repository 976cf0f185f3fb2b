#pragma once
// The change observers of the instrument panel: each watches one field of the panel's state and,
// when an announced change finds the field different from the value it saw last, runs its sync
// operation once. They act only between start() (the panel shown; the values present then are
// the starting point) and stop(); a change made meanwhile runs nothing later. The table keeps
// the groups of the panel's concerns: synth core and extensions, effect chain, sample player and
// the poly synth's per-control wiring.
#include <functional>
#include <string>
#include <vector>

#include "views/instruments/panel/InstrumentPanelState.h"

namespace zv {

class InstrumentPanelObservers {
public:
    using Operation = void (InstrumentPanelState::*)();
    // Runs an operation; by default it is called on the state. Tests record the names.
    using Runner = std::function<void(const std::string& name, Operation op)>;

    explicit InstrumentPanelObservers(InstrumentPanelState& state, Runner runner = {});
    ~InstrumentPanelObservers();
    InstrumentPanelObservers(const InstrumentPanelObservers&) = delete;
    InstrumentPanelObservers& operator=(const InstrumentPanelObservers&) = delete;

    void start();
    void stop();
    bool running() const { return running_; }

    struct Entry {
        std::string group;
        std::string field;
        std::string operation;
    };
    // Every observer in the order it runs.
    std::vector<Entry> entries() const;

private:
    struct Observer {
        Entry entry;
        Operation op;
        std::function<void()> prime;    // takes the current value as the one seen
        std::function<bool()> changed;  // compares, then takes the current value
    };
    void check();
    template <class T>
    void watch(const char* group, const char* field, T InstrumentPanelState::*member, const char* opName,
               Operation op);

    InstrumentPanelState& state_;
    Runner runner_;
    std::vector<Observer> observers_;
    int subscription_ = -1;
    bool running_ = false;
};

} // namespace zv
