#pragma once
// The logic shared by the quick, Euclidean, chord, drone, random and bass arpeggiator editors: a
// table of settings, each a value of the editor's model with the engine call that sends it. A
// change sends its call exactly once; an unchanged value sends nothing. The whole table goes to
// the engine when the model is new and whenever the instrument was activated again since (which
// resets its sound); a setting the engine could not take without its factory running is sent
// again once it runs.
#include <functional>
#include <string>
#include <vector>

#include "views/instruments/arp/shared/ArpEngine.h"

namespace zv {

// What an editor's model keeps about its engine: whether it was pushed, what still waits.
struct ArpSyncState {
    bool pushed = false;
    std::vector<std::string> pending;
};

class ArpSettingsEditor {
public:
    struct Field {
        std::string key;
        double* value;
        std::function<void(ArpEngine&, double)> push;
        bool needsFactory = false; // the engine drops it while no factory runs
    };
    ArpSettingsEditor(ForthInstrument instrument, ArpEngine& engine, ArpSyncState& sync, std::vector<Field> fields);

    void appear();
    // The instrument made current and every setting sent, in table order.
    void syncAll();
    void factoryRuns();

    double value(const std::string& key) const;
    // Writes the value and sends it when it changed (always when `force`).
    void set(const std::string& key, double v, bool force = false);
    ArpEngine& engine() { return e_; }

private:
    const Field* field(const std::string& key) const;
    void send(const Field& f);

    ForthInstrument instrument_;
    ArpEngine& e_;
    ArpSyncState& sync_;
    std::vector<Field> fields_;
};

} // namespace zv
