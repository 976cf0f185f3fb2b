#pragma once
// One decoded MIDI message as it waits in the engine's event queue. Plain data (no allocation
// to copy), so the MIDI thread can queue it; `record()` gives the dictionary form the poll and
// the MIDI monitor read ("type", "note", "velocity", "channel", "cc", "value", "param_id",
// "param_value").
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace zv {

struct MidiEvent {
    enum class Type : uint8_t { noteOn, noteOff, cc, pitchBend };

    Type type = Type::noteOn;
    uint8_t channel = 0;        // 0 to 15
    uint8_t note = 0;           // note_on, note_off
    uint8_t velocity = 0;       // note_on (1 to 127)
    uint8_t cc = 0;             // cc: controller number
    uint16_t value = 0;         // cc: 0 to 127; pitch_bend: 0 to 16383, centre 8192
    std::optional<uint32_t> paramId;  // cc with a mapping
    double paramValue = 0.0;          // value / 127 when mapped

    static const char* typeName(Type t);
    QVariantMap record() const;
    bool operator==(const MidiEvent&) const = default;
};

} // namespace zv
