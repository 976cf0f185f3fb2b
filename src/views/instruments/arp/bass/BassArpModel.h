#pragma once
// What the bass arpeggiator's editor holds; the main window keeps one for the life of its content,
// so reopening the editor keeps every setting.
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

struct BassArpModel {
    double tempo = 120;
    double gain = 0.5;
    double octaveLock = 2; // 0...4, the octave "C0"..."C4"
    ArpSyncState sync;
};

} // namespace zv
