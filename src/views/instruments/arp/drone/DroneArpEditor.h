#pragma once
// The drone arpeggiator editor's settings and their engine calls, in the order they are sent.
#include "views/instruments/arp/drone/DroneArpModel.h"
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

class DroneArpEditor : public ArpSettingsEditor {
public:
    DroneArpEditor(DroneArpModel& model, ArpEngine& engine);
};

} // namespace zv
