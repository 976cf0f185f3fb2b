#pragma once
// What the quick arpeggiator's editor holds; the main window keeps one for the life of its
// content, so reopening the editor or switching its tab keeps every setting.
#include "views/instruments/arp/shared/ArpSettingsEditor.h"

namespace zv {

struct QuickArpModel {
    enum class Tab { sound, filter, perform };
    Tab activeTab = Tab::sound;
    double tempo = 120;
    double gain = 0.5;
    double selectedShape = 0; // 0 saw, 1 sine, 2 triangle, 3 square
    double attackMs = 5;
    double decayMs = 120;
    double sustainLevel = 50;
    double releaseMs = 100;
    double saturation = 0;
    double filterCutoff = 6000;
    double filterResonance = 10;
    double gateLength = 75;
    double direction = 0; // 0 up, 1 down, 2 up and down
    ArpSyncState sync;
};

} // namespace zv
