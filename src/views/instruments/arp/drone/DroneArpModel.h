#pragma once
// What the drone arpeggiator's editor holds; the main window keeps one for the life of its content,
// so reopening the editor keeps every setting.
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

struct DroneArpModel {
    double rate = 0.5; // beats per second, 0.1...4
    double gain = 0.5;
    ArpSyncState sync;
};

} // namespace zv
