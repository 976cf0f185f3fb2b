#pragma once
// What the random arpeggiator's editor holds; the main window keeps one for the life of its content,
// so reopening the editor keeps every setting.
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

struct RandomArpModel {
    double tempo = 120;
    double gain = 0.5;
    double chaos = 0.5;
    double octaveRange = 2; // 1...4
    ArpSyncState sync;
};

} // namespace zv
