#pragma once
// The figures of the processor load chart: the callback's share of its buffer, the fixed cost of
// every audio block the engine runs now against a 21333 µs budget, the colour of a share, and
// the process's memory and the machine's thermal state (from /proc and /sys).
#include <QColor>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class EngineState;

struct EffectBenchmark {
    uint64_t id = 0; // fresh for every entry
    std::string name;
    double costUs = 0;
    int64_t binaryBytes = 0;
};

namespace processorload {

constexpr double kBudgetUs = 21333.0;

struct Cost {
    double costUs;
    int64_t bytes;
};
// The fixed cost of each block by name.
const std::map<std::string, Cost>& benchmarks();
EffectBenchmark makeEntry(const std::string& name, const Cost& cost);

// Length of a buffer in ms; a rate of 1 or less divides by 1.
double bufferMs(uint32_t bufferSize, double sampleRate);
// The callback's duration as a percentage of its buffer; none for an empty buffer (the chart
// then keeps the last figure).
std::optional<double> callbackLoadPercent(double callbackMs, uint32_t bufferSize, double sampleRate);
// Green below 0.2 of the budget (inclusive), yellow to 0.5, orange to 0.8, red above.
QColor segmentColor(double usage);

// The blocks running now: gain while anything sounds, the engine instrument, the poly synth,
// the sculptor, every enabled effect, the metronome.
std::vector<EffectBenchmark> activeEffects(const EngineState& s);

struct Segment {
    QRectF rect;
    QColor colour; // before the strip's opacity
    QString label; // empty when too narrow for one
};
// The strip along the chart's bottom: one segment per block from the left edge, as wide as its
// share of the budget; unclipped.
std::vector<Segment> strip(const std::vector<EffectBenchmark>& effects, qreal w, qreal h);

struct Totals {
    double costUs = 0;
    int64_t bytes = 0;
    double budgetPercent = 0;
};
Totals totals(const std::vector<EffectBenchmark>& effects);

// Resident memory in MiB from /proc/self/statm; 0 when it cannot be read.
double processMemoryMB();
// "Nominal", "Fair", "Serious" or "Critical" from the hottest thermal zone against its trip
// points under `sysRoot`/class/thermal; "Unknown" where the machine has none.
QString thermalStateLabel(const QString& sysRoot = QStringLiteral("/sys"));

} // namespace processorload
} // namespace zv
