#pragma once
// One channel message the settings window's MIDI monitor received, with its log line and dot
// colour, and the decoding of raw MIDI bytes into it.
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zv {

struct MIDIActivityEntry {
    enum class MIDIMessageType { noteOn, noteOff, cc, pitchBend, aftertouch, programChange, unknown };

    QUuid id;
    QDateTime timestamp;
    MIDIMessageType type = MIDIMessageType::unknown;
    uint8_t channel = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;

    static const char* rawValue(MIDIMessageType t);
    static std::optional<MIDIMessageType> fromRaw(const QString& raw);
    // "C" … "B", index = note % 12; the octave is note / 12 - 1 (60 is C4).
    static QString noteName(uint8_t note);

    // One channel message from raw bytes (status first); none for system messages, bytes
    // without a status or a message cut short.
    static std::optional<MIDIActivityEntry> decode(const uint8_t* bytes, std::size_t count);

    QString displayString() const;
    QColor color() const;  // from the active palette
};

} // namespace zv
