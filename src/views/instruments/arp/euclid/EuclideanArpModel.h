#pragma once
// What the Euclidean arpeggiator's editor holds; the main window keeps one for the life of its
// content, so reopening the editor or switching its tab keeps every setting.
#include <vector>

#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

struct EuclideanArpModel {
    enum class Tab { pattern, ringMod, filter, perform };
    Tab activeTab = Tab::pattern;
    double tempo = 120;
    double gain = 0.25;
    double pulses = 5;   // 1...steps
    double steps = 8;    // 2...16
    double rotation = 0; // 0...15
    double direction = 0;
    double gateLength = 75;
    double modFreq = 300;
    double modDepth = 80;
    double filterCenter = 2000;
    double filterQ = 50;
    double saturation = 30;
    double attackMs = 1;
    double decayMs = 150;
    double sustainLevel = 0;
    double releaseMs = 50;
    double patternStamp = 0; // the rhythm's table entry: sends pulses, steps and rotation together
    ArpSyncState sync;
};

} // namespace zv
