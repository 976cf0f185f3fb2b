#pragma once
// The quick arpeggiator editor's settings and their engine calls.
#include "views/instruments/arp/quick/QuickArpModel.h"
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

class QuickArpEditor : public ArpSettingsEditor {
public:
    QuickArpEditor(QuickArpModel& model, ArpEngine& engine);
    QuickArpModel& model() { return m_; }
    // "%.0f Hz" below 10 kHz, "%.1fk" from there.
    static QString cutoffText(double hz);

private:
    QuickArpModel& m_;
};

} // namespace zv
