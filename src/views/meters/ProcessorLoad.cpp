#include "views/meters/ProcessorLoad.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <unistd.h>

#include "state/EngineState.h"
#include "views/theme/ZelvarColors.h"

namespace zv::processorload {

const std::map<std::string, Cost>& benchmarks()
{
    static const std::map<std::string, Cost> table{
        {"GAIN", {1.4, 36}},        {"BIQUAD", {2.1, 84}},      {"TREMOLO", {2.5, 68}},  {"SINE", {3.2, 48}},
        {"DELAY", {5.8, 120}},      {"COMPRESSOR", {6.2, 156}}, {"REVERB", {8.3, 280}},  {"MOD", {3.8, 96}},
        {"ARP", {4.5, 132}},        {"METRONOME", {2.8, 80}},   {"SYNTH", {12.0, 320}},  {"DRUMS", {15.0, 696}},
        {"ARCADE", {8.0, 240}},     {"SCULPT-OSC", {32.0, 696}},
    };
    return table;
}

EffectBenchmark makeEntry(const std::string& name, const Cost& cost)
{
    static std::atomic<uint64_t> next{1};
    return EffectBenchmark{next++, name, cost.costUs, cost.bytes};
}

double bufferMs(uint32_t bufferSize, double sampleRate)
{
    const double d = sampleRate <= 1 ? 1.0 : sampleRate;
    return double(bufferSize) / d * 1000.0;
}

std::optional<double> callbackLoadPercent(double callbackMs, uint32_t bufferSize, double sampleRate)
{
    const double ms = bufferMs(bufferSize, sampleRate);
    if (!(ms > 0)) return std::nullopt;
    return callbackMs / ms * 100.0;
}

QColor segmentColor(double usage)
{
    if (usage > 0.8) return ZelvarColors::meterRed();
    if (usage > 0.5) return ZelvarColors::meterOrange();
    if (usage > 0.2) return ZelvarColors::meterYellow();
    return ZelvarColors::meterGreen();
}

std::vector<EffectBenchmark> activeEffects(const EngineState& s)
{
    std::vector<EffectBenchmark> out;
    const auto& table = benchmarks();
    const auto add = [&](const std::string& shown, const std::string& row) {
        if (const auto it = table.find(row); it != table.end()) out.push_back(makeEntry(shown, it->second));
    };
    const bool riroDurev = s.riroDurevActive();
    const bool sculptor = s.forthInstrument == ForthInstrument::sculptor;
    const bool instrumentAudio = riroDurev || sculptor || s.forthInstrument != ForthInstrument::none;
    if (s.isPlaying.get() || instrumentAudio) add("GAIN", "GAIN");
    if (s.forthInstrument != ForthInstrument::none) {
        const std::string name = EngineState::instrumentShortName(s.forthInstrument);
        add(name, name);
    }
    if (riroDurev) add("RIRODUREV", "SYNTH");
    if (sculptor) add("SCULPTOR", "SCULPT-OSC");
    for (const auto& [key, on] : s.fxChainEnabled) {
        if (!on) continue;
        std::string upper = key;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        add(upper, upper);
    }
    if (s.metronomeEnabled.get()) add("METRONOME", "METRONOME");
    return out;
}

std::vector<Segment> strip(const std::vector<EffectBenchmark>& effects, qreal w, qreal h)
{
    std::vector<Segment> out;
    qreal x = 0;
    for (const EffectBenchmark& e : effects) {
        const double f = e.costUs / kBudgetUs;
        const qreal width = f * w;
        if (!(width > 0)) continue;
        out.push_back(Segment{QRectF(x, h - 16, width, 16), segmentColor(f),
                              width > 20 ? QString::fromStdString(e.name) : QString()});
        x += width;
    }
    return out;
}

Totals totals(const std::vector<EffectBenchmark>& effects)
{
    Totals t;
    for (const EffectBenchmark& e : effects) {
        t.costUs += e.costUs;
        t.bytes += e.binaryBytes;
    }
    t.budgetPercent = t.costUs / kBudgetUs * 100.0;
    return t;
}

double processMemoryMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    if (fields.size() < 2) return 0;
    bool ok = false;
    const qulonglong pages = fields[1].toULongLong(&ok);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!ok || pageSize <= 0) return 0;
    return double(pages) * double(pageSize) / double(1 << 20);
}

namespace {

std::optional<long long> readNumber(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    bool ok = false;
    const long long v = f.readAll().trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(v) : std::nullopt;
}

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

} // namespace

QString thermalStateLabel(const QString& sysRoot)
{
    // Each zone: its temperature against its own trip points (millidegrees). The worst zone wins.
    const QDir dir(sysRoot + QStringLiteral("/class/thermal"));
    int worst = -1;
    for (const QString& zone : dir.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = dir.filePath(zone);
        const std::optional<long long> temp = readNumber(base + QStringLiteral("/temp"));
        if (!temp) continue;
        std::optional<long long> critical, hot, passive;
        for (int i = 0; i < 32; ++i) {
            const QString type = readText(base + QStringLiteral("/trip_point_%1_type").arg(i));
            if (type.isEmpty()) break;
            const std::optional<long long> at = readNumber(base + QStringLiteral("/trip_point_%1_temp").arg(i));
            if (!at || *at <= 0) continue;
            std::optional<long long>* slot = type == QLatin1String("critical") ? &critical
                                             : type == QLatin1String("hot")    ? &hot
                                             : type == QLatin1String("passive") ? &passive
                                                                                : nullptr;
            if (!slot) continue;
            *slot = *slot ? std::min(**slot, *at) : *at;
        }
        // Without trip points: the usual limits of desktop processors.
        const long long crit = critical.value_or(100000);
        const long long serious = hot.value_or(crit - 10000);
        const long long fair = passive.value_or(crit - 25000);
        const int state = *temp >= crit ? 3 : *temp >= serious ? 2 : *temp >= fair ? 1 : 0;
        worst = std::max(worst, state);
    }
    switch (worst) {
    case 0: return QStringLiteral("Nominal");
    case 1: return QStringLiteral("Fair");
    case 2: return QStringLiteral("Serious");
    case 3: return QStringLiteral("Critical");
    default: return QStringLiteral("Unknown");
    }
}

} // namespace zv::processorload
