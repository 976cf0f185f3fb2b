#pragma once
// The random arpeggiator editor's settings and their engine calls, in the order they are sent.
#include "views/instruments/arp/random/RandomArpModel.h"
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

class RandomArpEditor : public ArpSettingsEditor {
public:
    RandomArpEditor(RandomArpModel& model, ArpEngine& engine);
};

} // namespace zv
