#include "views/settings/MIDIActivityEntry.h"

#include <array>

#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {
using T = MIDIActivityEntry::MIDIMessageType;
constexpr std::array<std::pair<T, const char*>, 7> kRaw{{{T::noteOn, "Note On"},
                                                         {T::noteOff, "Note Off"},
                                                         {T::cc, "CC"},
                                                         {T::pitchBend, "Pitch"},
                                                         {T::aftertouch, "AT"},
                                                         {T::programChange, "PC"},
                                                         {T::unknown, "?"}}};
} // namespace

const char* MIDIActivityEntry::rawValue(MIDIMessageType t) {
    for (const auto& [type, raw] : kRaw)
        if (type == t) return raw;
    return "?";
}

std::optional<MIDIActivityEntry::MIDIMessageType> MIDIActivityEntry::fromRaw(const QString& raw) {
    for (const auto& [type, text] : kRaw)
        if (raw == QLatin1String(text)) return type;
    return std::nullopt;
}

QString MIDIActivityEntry::noteName(uint8_t note) {
    static const char* names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return QString::fromLatin1(names[note % 12]) + QString::number(int(note) / 12 - 1);
}

std::optional<MIDIActivityEntry> MIDIActivityEntry::decode(const uint8_t* bytes, std::size_t count) {
    if (!bytes || count == 0) return std::nullopt;
    const uint8_t status = bytes[0];
    if (status < 0x80 || status >= 0xF0) return std::nullopt;  // no status, or a system message
    const uint8_t kind = status >> 4;
    const std::size_t needed = (kind == 0xC || kind == 0xD) ? 2 : 3;
    if (count < needed) return std::nullopt;
    MIDIActivityEntry e;
    e.id = QUuid::createUuid();
    e.timestamp = QDateTime::currentDateTime();
    e.channel = status & 0x0F;
    e.data1 = bytes[1] & 0x7F;
    e.data2 = needed == 3 ? (bytes[2] & 0x7F) : 0;
    switch (kind) {
    case 0x8: e.type = T::noteOff; break;
    case 0x9: e.type = e.data2 ? T::noteOn : T::noteOff; break;
    case 0xB: e.type = T::cc; break;
    case 0xC: e.type = T::programChange; break;
    case 0xD: e.type = T::aftertouch; break;
    case 0xE: e.type = T::pitchBend; break;
    default: e.type = T::unknown; break;  // polyphonic key pressure
    }
    return e;
}

QString MIDIActivityEntry::displayString() const {
    const QString d1 = QString::number(data1), d2 = QString::number(data2);
    switch (type) {
    case T::noteOn: return QStringLiteral("Note On ") + noteName(data1) + QStringLiteral(" vel:") + d2;
    case T::noteOff: return QStringLiteral("Note Off ") + noteName(data1);
    case T::cc: return QStringLiteral("CC") + d1 + QStringLiteral(" = ") + d2;
    case T::pitchBend: return QStringLiteral("Pitch ") + QString::number(int(data2) * 128 + int(data1) - 8192);
    default: return QString::fromLatin1(rawValue(type)) + ' ' + d1 + ' ' + d2;
    }
}

QColor MIDIActivityEntry::color() const {
    switch (type) {
    case T::noteOn: return ZelvarColors::playGreen();
    case T::noteOff: return ZelvarColors::textDisabled();
    case T::cc: return ZelvarColors::accentPrimary();
    case T::pitchBend: return ZelvarColors::tagInfo();
    default: return ZelvarColors::textSecondary();
    }
}

} // namespace zv
