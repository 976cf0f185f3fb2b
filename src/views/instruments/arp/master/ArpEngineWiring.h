#pragma once
// Carries every change of the master arpeggiator's pattern model into the engine: one handler
// per watched field, grouped as the nine wiring groups, each making its one engine call with its
// conversion (some first skip while a preset is being applied; some pair a recently moved
// controller with the parameter and store its number in the model). Handlers run after an
// announced change finds a field different from the value last seen; the values present at
// start() are the starting point and send nothing. Also the editor's whole-pattern transfer, the
// full push after a preset and the editor's appear and disappear handlers. The engine's detune,
// filter-envelope depth, organic, velocity, accent and glide setters take fractions (0...1), so
// the editor's percentages are divided by 100 here; the gate and swing setters divide themselves.
#include <functional>
#include <string>
#include <vector>

#include "views/instruments/arp/master/ArpEngineCalls.h"
#include "views/instruments/arp/master/ArpPatternEditorState.h"

namespace zv {

// Every step of the model into the engine's step arrays (at most 128), eight setters a step.
void syncAllStepDataFrom(const ArpPatternEditorState& state, ArpEngineCalls& calls);

class ArpEngineWiring {
public:
    ArpEngineWiring(ArpPatternEditorState& state, ArpEngineCalls& calls);
    ~ArpEngineWiring();
    ArpEngineWiring(const ArpEngineWiring&) = delete;
    ArpEngineWiring& operator=(const ArpEngineWiring&) = delete;

    void start();
    void stop();
    bool running() const { return running_; }

    // The sound, filter, modulation, accent, tempo and chord settings, the sequence and every step
    // (what a preset's change sends).
    void fullPush();
    // The editor comes on screen: the engine's held notes copied into the model; unless keys are
    // held, the running note released, the held notes emptied, the first preset applied when none
    // is, the settings and steps pushed and the arpeggiator switched on.
    void appear();
    // The editor leaves the screen: the running note ends and the held notes and keys are emptied.
    void disappear();

    struct Entry {
        std::string group;
        std::string field;
    };
    std::vector<Entry> entries() const;

private:
    struct Handler {
        Entry entry;
        std::function<void()> prime;
        std::function<bool()> changed;
        std::function<void()> action;
    };
    template <class T>
    void watch(const char* group, const char* field, T ArpPatternEditorState::*member, bool guarded,
               std::function<void()> action);
    void pair(int64_t paramId, uint8_t ArpPatternEditorState::*field);
    void check();

    ArpPatternEditorState& state_;
    ArpEngineCalls& calls_;
    std::vector<Handler> handlers_;
    int subscription_ = -1;
    bool running_ = false;
    bool checking_ = false;
};

} // namespace zv
