#pragma once
// The chord arpeggiator editor's settings and their engine calls, in the order they are sent.
#include "views/instruments/arp/chord/ChordArpModel.h"
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

class ChordArpEditor : public ArpSettingsEditor {
public:
    ChordArpEditor(ChordArpModel& model, ArpEngine& engine);
};

} // namespace zv
