#include "views/pianoroll/PianoRollNote.h"

#include <cmath>
#include <limits>

namespace zv::pianoroll {

QString rawValue(PianoRollTool t)
{
    switch (t) {
    case PianoRollTool::select: return "Select";
    case PianoRollTool::pencil: return "Draw";
    case PianoRollTool::eraser: return "Erase";
    }
    return {};
}

QString icon(PianoRollTool t)
{
    switch (t) {
    case PianoRollTool::select: return "arrow.up.left";
    case PianoRollTool::pencil: return "pencil";
    case PianoRollTool::eraser: return "eraser";
    }
    return {};
}

std::optional<PianoRollTool> toolFromRaw(const QString& raw)
{
    for (PianoRollTool t : kTools)
        if (rawValue(t) == raw) return t;
    return std::nullopt;
}

QString shortLabel(SnapResolution s)
{
    switch (s) {
    case SnapResolution::quarter: return "1/4";
    case SnapResolution::eighth: return "1/8";
    case SnapResolution::sixteenth: return "1/16";
    case SnapResolution::thirtysecond: return "1/32";
    case SnapResolution::tripletQuarter: return "1/4T";
    case SnapResolution::tripletEighth: return "1/8T";
    case SnapResolution::tripletSixteenth: return "1/16T";
    case SnapResolution::off: return "Off";
    }
    return {};
}

double beatsPerSnap(SnapResolution s)
{
    switch (s) {
    case SnapResolution::quarter: return 1.0;
    case SnapResolution::eighth: return 0.5;
    case SnapResolution::sixteenth: return 0.25;
    case SnapResolution::thirtysecond: return 0.125;
    case SnapResolution::tripletQuarter: return 2.0 / 3.0;
    case SnapResolution::tripletEighth: return 1.0 / 3.0;
    case SnapResolution::tripletSixteenth: return 1.0 / 6.0;
    case SnapResolution::off: return 0;
    }
    return 0;
}

std::optional<SnapResolution> snapFromRaw(const QString& raw)
{
    for (SnapResolution s : kSnaps)
        if (shortLabel(s) == raw) return s;
    return std::nullopt;
}

bool isBlackKey(int note)
{
    const int pc = ((note % 12) + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

QString pitchClassName(int note)
{
    static const char* names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return names[((note % 12) + 12) % 12];
}

QString noteName(int note) { return pitchClassName(note) + QString::number(note / 12 - 1); }

double samplesToBeats(uint64_t samples, double bpm) { return (bpm / 60.0) * (double(samples) / kClipRate); }

uint64_t beatsToSamples(double beats, double bpm)
{
    if (!(bpm > 0) || !std::isfinite(bpm) || !std::isfinite(beats) || beats <= 0) return 0;
    const double s = std::round((beats / (bpm / 60.0)) * kClipRate);
    if (s >= double(std::numeric_limits<uint64_t>::max())) return std::numeric_limits<uint64_t>::max();
    return uint64_t(s);
}

PianoRollNote noteFromData(const MidiNoteData& n, double bpm, std::string id)
{
    PianoRollNote r;
    r.id = std::move(id);
    r.note = n.note;
    r.velocity = n.velocity;
    r.startBeat = samplesToBeats(n.startSample, bpm);
    r.durationBeats = samplesToBeats(n.durationSamples, bpm);
    r.source = n;
    r.sourceBpm = bpm;
    r.sourceStart = r.startBeat;
    r.sourceDuration = r.durationBeats;
    return r;
}

MidiNoteData noteToData(const PianoRollNote& n, double bpm)
{
    MidiNoteData d;
    const bool sameTempo = n.source && n.sourceBpm == bpm;
    if (n.source) d = *n.source; // keeps the keys this version does not name
    d.note = n.note;
    d.velocity = n.velocity;
    d.startSample = sameTempo && n.startBeat == n.sourceStart ? n.source->startSample : beatsToSamples(n.startBeat, bpm);
    d.durationSamples = sameTempo && n.durationBeats == n.sourceDuration ? n.source->durationSamples
                                                                          : beatsToSamples(n.durationBeats, bpm);
    return d;
}

} // namespace zv::pianoroll
