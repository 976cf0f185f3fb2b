#pragma once
// The bass arpeggiator editor's settings and their engine calls, in the order they are sent.
#include "views/instruments/arp/bass/BassArpModel.h"
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

class BassArpEditor : public ArpSettingsEditor {
public:
    BassArpEditor(BassArpModel& model, ArpEngine& engine);
};

} // namespace zv
