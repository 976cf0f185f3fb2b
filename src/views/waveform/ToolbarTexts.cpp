#include "views/waveform/ToolbarTexts.h"

#include <cmath>

#include "views/waveform/WaveGeometry.h"

namespace zv {

QString ToolbarTexts::fileMetadata(uint32_t rate, uint32_t channels, double duration)
{
    QStringList parts;
    if (rate != 0) {
        const double k = rate / 1000.0;
        parts << (k == std::floor(k) ? QString::asprintf("%.0f kHz", k) : QString::asprintf("%.1f kHz", k));
    }
    if (channels != 0)
        parts << (channels == 1 ? QStringLiteral("Mono") : channels == 2 ? QStringLiteral("Stereo") : QString::number(channels) + "ch");
    if (duration > 0) parts << WaveGeometry::formatDuration(duration);
    return parts.join(QStringLiteral(" · "));
}

QString ToolbarTexts::zoomReadout(bool hasContent, int64_t spp, float zoom)
{
    if (!hasContent || spp <= 0) return QString::asprintf("%.1fx", zoom);
    const QString z = zoom < 10 ? QString::asprintf("%.1fx", zoom) : QString::asprintf("%.0fx", zoom);
    if (spp >= 1000) return z + QString::asprintf(" %.1fk smp/px", spp / 1000.0);
    return z + QString::asprintf(" %lld smp/px", static_cast<long long>(spp));
}

QString ToolbarTexts::gainText(float gain)
{
    if (gain >= 10) return QString::asprintf("%.0fdB", 20 * std::log10(gain));
    if (gain != 1) return QString::asprintf("%.1fx", gain);
    return QStringLiteral("1x");
}

QString ToolbarTexts::pitchText(double st)
{
    return QString::asprintf("%s%.1fst", st > 0 ? "+" : "", st);
}

QString ToolbarTexts::rateText(double r) { return QString::asprintf("%.2fx", r); }

std::string ToolbarTexts::instrumentTabId(ForthInstrument i)
{
    using F = ForthInstrument;
    switch (i) {
    case F::none: return "audio-library";
    case F::drums: return "drums";
    case F::synth: return "rirodurev";
    case F::arp: return "arp-editor";
    case F::metronome: return "audio-library";
    case F::arcade: return "arcade";
    case F::voice: return "voice";
    case F::choir: return "choir";
    case F::chorus: return "chorus";
    case F::fm: return "mono-synth";
    case F::string: return "partials-synth";
    case F::pluck: return "chain-synth";
    case F::wavetable: return "fiber";
    case F::universal: return "universal-synth";
    case F::sculptor: return "sculptor";
    case F::fiber: return "fiber";
    case F::noe: return "noe";
    case F::bullet: return "bullet";
    case F::gbp: return "gbp";
    case F::hrs: return "hrs";
    case F::binaural: return "acl";
    case F::vintagePoly: return "vintage-poly";
    case F::controller: return "controller";
    case F::analogArp: return "analog-arp";
    case F::quickArp: return "quick-arp";
    case F::euclideanArp: return "euclidean-arp";
    case F::chordArp: return "chord-arp";
    case F::droneArp: return "drone-arp";
    case F::randomArp: return "random-arp";
    case F::bassArp: return "bass-arp";
    }
    return "audio-library";
}

QString ToolbarTexts::instrumentLabel(ForthInstrument i)
{
    using F = ForthInstrument;
    switch (i) {
    case F::none: return {};
    case F::drums: return "Drums";
    case F::synth: return "RiroDurev";
    case F::arp: return "Arp";
    case F::metronome: return "Metro";
    case F::arcade: return "Reradi";
    case F::voice: return "Voice";
    case F::choir: return "Choir";
    case F::chorus: return "Chorus";
    case F::fm: return "Mono";
    case F::string: return "Partials";
    case F::pluck: return "Chain";
    case F::wavetable: return "Fiber";
    case F::universal: return "CORE";
    case F::sculptor: return "Sculptor";
    case F::fiber: return "Fiber";
    case F::noe: return "NOE";
    case F::bullet: return "Bullet";
    case F::gbp: return "GBP";
    case F::hrs: return "HRS";
    case F::binaural: return "Binaural";
    case F::vintagePoly: return "Vintage Poly";
    case F::controller: return "Controller";
    case F::analogArp: return "A-Arp";
    case F::quickArp: return "Q-Arp";
    case F::euclideanArp: return "E-Arp";
    case F::chordArp: return "C-Arp";
    case F::droneArp: return "D-Arp";
    case F::randomArp: return "R-Arp";
    case F::bassArp: return "B-Arp";
    }
    return {};
}

bool ToolbarTexts::instrumentIsActive(const std::string& tab, ForthInstrument f, InstrumentMode::Case mode)
{
    using F = ForthInstrument;
    if (tab == "universal-synth") return f == F::universal;
    if (tab == "rirodurev") return f == F::synth || mode == InstrumentMode::Case::synth;
    if (tab == "choir") return f == F::choir;
    if (tab == "voice") return f == F::voice;
    if (tab == "fiber") return f == F::fiber || mode == InstrumentMode::Case::fiber;
    if (tab == "sculptor") return f == F::sculptor;
    if (tab == "arcade") return f == F::arcade;
    return false;
}

} // namespace zv
