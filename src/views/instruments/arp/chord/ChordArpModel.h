#pragma once
// What the chord arpeggiator's editor holds; the main window keeps one for the life of its content,
// so reopening the editor keeps every setting.
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

struct ChordArpModel {
    double tempo = 120;
    double gain = 0.5;
    double chordType = 0; // index into EngineState::chordArpTypes()
    ArpSyncState sync;
};

} // namespace zv
