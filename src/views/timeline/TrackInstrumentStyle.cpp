#include "views/timeline/TrackInstrumentStyle.h"

#include <cmath>

#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {

using FI = ForthInstrument;

struct Entry {
    FI kind;
    float r, g, b; // negative red: a theme colour (see color())
    const char* label;
    const char* type;
};

constexpr Entry kEntries[] = {
    {FI::none, -1, 0, 0, "", nullptr},
    {FI::drums, 1.0f, 0.67f, 0.0f, "DRM", "drums"},
    {FI::synth, 0.69f, 0.44f, 1.0f, "SYN", "synth"},
    {FI::arp, 0.55f, 0.45f, 0.65f, "ARP", "arp"},
    {FI::metronome, -2, 0, 0, "MET", "metronome"},
    {FI::arcade, 0.53f, 1.0f, 0.0f, "ARC", "arcade"},
    {FI::voice, 0.0f, 0.83f, 1.0f, "VOC", nullptr},
    {FI::choir, 0.0f, 0.83f, 1.0f, "CHR", "choir"},
    {FI::chorus, 0.45f, 0.85f, 0.95f, "CHS", nullptr},
    {FI::fm, 0.95f, 0.75f, 0.15f, "MON", "fm"},
    {FI::string, 0.0f, 0.82f, 0.72f, "PAR", "string"},
    {FI::pluck, 1.0f, 0.35f, 0.45f, "CHN", "pluck"},
    {FI::wavetable, 0.0f, 1.0f, 0.53f, "WTB", "wavetable"},
    {FI::universal, 0.29f, 0.62f, 1.0f, "UNI", "universal"},
    {FI::sculptor, 1.0f, 0.27f, 0.67f, "SCL", "sculptor"},
    {FI::fiber, 1.0f, 0.7f, 0.28f, "FBR", nullptr},
    {FI::noe, 0.4f, 0.8f, 0.9f, "NOE", nullptr},
    {FI::bullet, 0.75f, 0.75f, 0.78f, "BLT", nullptr},
    {FI::gbp, 0.3f, 0.9f, 0.6f, "GBP", nullptr},
    {FI::hrs, 0.9f, 0.7f, 0.3f, "HRS", nullptr},
    {FI::binaural, 0.6f, 0.4f, 0.95f, "BIN", nullptr},
    {FI::vintagePoly, 0.85f, 0.55f, 0.1f, "VPL", nullptr},
    {FI::controller, 0.0f, 0.75f, 0.85f, "CTL", nullptr},
    {FI::analogArp, 0.75f, 0.75f, 0.75f, "AAR", "analog-arp"},
    {FI::quickArp, 0.0f, 0.82f, 0.78f, "QAR", "quick-arp"},
    {FI::euclideanArp, 0.6f, 0.3f, 0.9f, "EUC", "euclidean-arp"},
    {FI::chordArp, 1.0f, 0.6f, 0.2f, "CRD", "chord-arp"},
    {FI::droneArp, 0.2f, 0.8f, 0.4f, "DRN", "drone-arp"},
    {FI::randomArp, 0.9f, 0.2f, 0.7f, "RND", "random-arp"},
    {FI::bassArp, 0.2f, 0.5f, 1.0f, "BAS", "bass-arp"},
};

const Entry& entry(FI kind)
{
    for (const Entry& e : kEntries)
        if (e.kind == kind) return e;
    return kEntries[0];
}

} // namespace

QColor TrackInstrumentStyle::color(std::optional<ForthInstrument> kind)
{
    const Entry& e = entry(kind.value_or(FI::none));
    if (e.r == -1) return ZelvarColors::metalMid();
    if (e.r == -2) return ZelvarColors::accentPrimary();
    return QColor::fromRgbF(e.r, e.g, e.b);
}

QString TrackInstrumentStyle::label(ForthInstrument kind) { return QString::fromLatin1(entry(kind).label); }

std::optional<QString> TrackInstrumentStyle::typeIdentifier(ForthInstrument kind)
{
    const char* t = entry(kind).type;
    return t ? std::optional<QString>(QString::fromLatin1(t)) : std::nullopt;
}

QString TrackInstrumentStyle::volumeString(float volume)
{
    if (!(volume > 0.001f)) return QStringLiteral("-inf dB");
    return QString::asprintf("%.1f dB", 20.0 * std::log10(double(volume)));
}

QColor TrackInstrumentStyle::clipColor(int64_t index)
{
    static constexpr float kPalette[8][3] = {{0.239f, 0.608f, 0.561f}, {0.784f, 0.329f, 0.329f},
                                             {0.784f, 0.627f, 0.251f}, {0.29f, 0.608f, 0.369f},
                                             {0.482f, 0.29f, 0.608f},  {0.227f, 0.482f, 0.722f},
                                             {0.769f, 0.471f, 0.314f}, {0.353f, 0.541f, 0.69f}};
    const auto& c = kPalette[((index % 8) + 8) % 8];
    return QColor::fromRgbF(c[0], c[1], c[2]);
}

} // namespace zv
