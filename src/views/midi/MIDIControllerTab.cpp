#include "views/midi/MIDIControllerTab.h"

namespace zv::midicontrollertab {

QString rawValue(MIDIControllerTab t)
{
    switch (t) {
    case MIDIControllerTab::launchkey: return QStringLiteral("LAUNCHKEY MK4 49");
    case MIDIControllerTab::akaiMidiMix: return QStringLiteral("AKAI MIDI MIX");
    case MIDIControllerTab::lcxl: return QStringLiteral("LAUNCH CONTROL XL");
    case MIDIControllerTab::mapping: return QStringLiteral("LAUNCHKEY MAPPING");
    }
    return {};
}

std::optional<MIDIControllerTab> fromRawValue(const QString& raw)
{
    for (MIDIControllerTab t : allCases)
        if (rawValue(t) == raw) return t;
    return std::nullopt;
}

QColor accentColor(MIDIControllerTab t)
{
    switch (t) {
    case MIDIControllerTab::akaiMidiMix: return QColor::fromRgbF(1.00f, 0.55f, 0.15f);
    case MIDIControllerTab::lcxl: return QColor::fromRgbF(0.15f, 0.85f, 0.65f);
    case MIDIControllerTab::launchkey:
    case MIDIControllerTab::mapping: break;
    }
    return QColor::fromRgbF(0.45f, 0.70f, 1.00f);
}

} // namespace zv::midicontrollertab
