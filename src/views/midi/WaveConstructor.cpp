#include "views/midi/WaveConstructor.h"

namespace zv::waveconstructor {

namespace {
struct Entry {
    const char* raw;
    const char* icon;
    const char* subtitle;
    const char* mapping;
};
const Entry& entry(WaveConstructor c)
{
    static const std::array<Entry, 3> table{{
        {"WAVE SHAPER", "~", "base sine → spectral morph\n48 params shape one wave directly",
         "K: harmonics + phase · F: amplitude · B: presets"},
        {"INSTRUMENT SPLITS", "|||", "up to 16 layered instruments\neach group = independent voice",
         "K: per-voice timbre · F: per-voice level · B: voice on/off"},
        {"FULL SYNTH", "OSC", "2 osc + 2 LFO + filter + env\nmapped to controller groups",
         "K: osc/lfo/filt params · F: env/mix · B: osc sync/mode"},
    }};
    return table[size_t(c)];
}
} // namespace

QString rawValue(WaveConstructor c) { return QString::fromUtf8(entry(c).raw); }
QString icon(WaveConstructor c) { return QString::fromUtf8(entry(c).icon); }
QString subtitle(WaveConstructor c) { return QString::fromUtf8(entry(c).subtitle); }
QString mapping(WaveConstructor c) { return QString::fromUtf8(entry(c).mapping); }

std::optional<WaveConstructor> fromRawValue(const QString& raw)
{
    for (WaveConstructor c : allCases)
        if (rawValue(c) == raw) return c;
    return std::nullopt;
}

} // namespace zv::waveconstructor
