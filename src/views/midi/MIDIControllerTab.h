#pragma once
// The hardware-controller panel's tabs, in strip order: the three interactive replicas and the
// drawn Launchkey with its live activity and bound parameters.
#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace zv {

enum class MIDIControllerTab { launchkey, akaiMidiMix, lcxl, mapping };

namespace midicontrollertab {

inline constexpr std::array<MIDIControllerTab, 4> allCases{MIDIControllerTab::launchkey, MIDIControllerTab::akaiMidiMix,
                                                           MIDIControllerTab::lcxl, MIDIControllerTab::mapping};
// The caption, which is also the tab's id.
QString rawValue(MIDIControllerTab t);
// Exactly one of the four captions; anything else is no tab.
std::optional<MIDIControllerTab> fromRawValue(const QString& raw);
QColor accentColor(MIDIControllerTab t);

} // namespace midicontrollertab
} // namespace zv
