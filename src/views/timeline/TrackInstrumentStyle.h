#pragma once
// How a track's instrument shows on the timeline: its accent colour, its badge, the panel type it
// selects, and the volume readout of the track header.
#include <QColor>
#include <QString>

#include <optional>

#include "state/EngineTypes.h"

namespace zv {

class TrackInstrumentStyle {
public:
    TrackInstrumentStyle() = delete;
    // metalMid for no instrument or none (read from the theme at the call).
    static QColor color(std::optional<ForthInstrument> kind);
    // "" for none.
    static QString label(ForthInstrument kind);
    // The type the main window selects a panel by ("drums", "analog-arp", …); none for kinds
    // without a panel of their own.
    static std::optional<QString> typeIdentifier(ForthInstrument kind);
    // "-inf dB" at or below 0.001, else "%.1f dB" of 20·log10(volume).
    static QString volumeString(float volume);
    // The fixed clip palette (8 colours).
    static QColor clipColor(int64_t index);
};

} // namespace zv
