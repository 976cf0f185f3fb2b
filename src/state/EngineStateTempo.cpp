// EngineState: project tempo, the tempo map and the engine monitor figures.
#include <algorithm>
#include <cmath>

#include "bridge/ZelvarEngine.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "state/EngineMonitor.h"
#include "state/EngineState.h"

namespace zv {

namespace {

constexpr double kMinBPM = 20.0;
constexpr double kMaxBPM = 300.0;
constexpr double kSameBeat = 0.001;
// The map is followed once the tempo differs by more than this. A difference of exactly 0.01 as
// written (120 against 120.01) comes out a little above or below it in binary, by the tempo;
// the slack, far below any real step, makes every such case no change.
constexpr double kFollowStep = 0.01;
constexpr double kFollowSlack = 1e-9;

double limitBPM(double bpm)
{
    if (std::isnan(bpm)) return kMaxBPM;
    return std::clamp(bpm, kMinBPM, kMaxBPM);
}

void sortByBeat(std::vector<TempoPoint>& points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const TempoPoint& a, const TempoPoint& b) { return a.beat < b.beat; });
}

} // namespace

void EngineState::setProjectBPM(double bpm)
{
    const double v = limitBPM(bpm);
    projectBPM = v;
    const auto f = static_cast<float>(v);
    if (forthInstrument == ForthInstrument::drums) {
        setInstrumentParam(0, f);
    } else if (forthinstrument::isArpeggiator(forthInstrument)) {
        arpBaseBPM = f;
        setInstrumentParam(5, arpRateMultiplier * f);
    } else if (forthInstrument == ForthInstrument::metronome) {
        setInstrumentParam(0, f);
    }
    if (const auto& e = engine.get()) e->setTempo(f);
}

double EngineState::tempoAtBeat(double beat) const
{
    const auto& points = tempoPoints.get();
    if (points.empty()) return projectBPM;
    std::vector<TempoPoint> sorted = points;
    sortByBeat(sorted);
    if (beat <= sorted.front().beat) return sorted.front().bpm;
    if (beat >= sorted.back().beat) return sorted.back().bpm;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const TempoPoint& a = sorted[i - 1];
        const TempoPoint& b = sorted[i];
        if (a.beat <= beat && beat < b.beat)
            return a.bpm + (beat - a.beat) / (b.beat - a.beat) * (b.bpm - a.bpm);
    }
    return projectBPM; // only a not-a-number beat gets here
}

bool EngineState::addTempoChange(double beat, double bpm)
{
    // A non-finite beat or tempo would break the map's order and every later lookup.
    if (!std::isfinite(beat) || !std::isfinite(bpm)) {
        log::line("EngineState: tempo change refused — beat and bpm must be finite numbers");
        return false;
    }
    std::vector<TempoPoint> points = tempoPoints;
    std::erase_if(points, [beat](const TempoPoint& p) { return std::abs(p.beat - beat) < kSameBeat; });
    TempoPoint point;
    point.beat = beat;
    point.bpm = limitBPM(bpm);
    points.push_back(point);
    sortByBeat(points);
    const double first = points.front().bpm;
    tempoPoints = std::move(points);
    // Not pushed to the engine here; the next setProjectBPM does that.
    projectBPM = first;
    return true;
}

void EngineState::removeTempoChange(double beat)
{
    std::vector<TempoPoint> points = tempoPoints;
    std::erase_if(points, [beat](const TempoPoint& p) { return std::abs(p.beat - beat) < kSameBeat; });
    const std::optional<double> first =
        points.empty() ? std::nullopt : std::optional<double>(points.front().bpm);
    tempoPoints = std::move(points);
    if (first) projectBPM = *first;
}

void EngineState::followTempoMap()
{
    if (tempoPoints.get().empty()) return;
    const double rate = currentSampleRate == 0u ? 48000.0 : static_cast<double>(currentSampleRate);
    const double beat = static_cast<double>(positionSamples.get()) / rate * projectBPM / 60.0;
    const double target = tempoAtBeat(beat);
    if (std::abs(target - projectBPM) > kFollowStep + kFollowSlack) setProjectBPM(target);
}

// ---------------------------------------------------------------------------------------------
// Engine monitor.

QString EngineState::metricsFolder() { return paths::home() + QStringLiteral("/DAW/.metrics"); }

QString EngineState::monitorJsonPath()
{
    return metricsFolder() + QStringLiteral("/audio_monitor.json");
}

EngineState::MonitorFigures EngineState::decodeMonitorJSON(const std::string& text)
{
    MonitorFigures f;
    const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return f;
    auto number = [&j](const char* key) -> const nlohmann::json* {
        const auto it = j.find(key);
        return (it != j.end() && it->is_number()) ? &*it : nullptr;
    };
    auto unsignedValue = [&number](const char* key) -> uint64_t {
        const auto* v = number(key);
        if (!v) return 0;
        if (v->is_number_unsigned()) return v->get<uint64_t>();
        if (v->is_number_integer()) return static_cast<uint64_t>(std::max<int64_t>(0, v->get<int64_t>()));
        const double d = v->get<double>();
        return d > 0 && d < 1.8e19 ? static_cast<uint64_t>(d) : 0;
    };
    if (const auto* v = number("cpu_usage_percent")) f.cpuUsagePercent = v->get<float>();
    f.callbackDurationMs =
        static_cast<float>(unsignedValue("last_callback_duration_ns")) / 1'000'000.0f;
    f.xrunCount = unsignedValue("xrun_count");
    f.drainNs = unsignedValue("drain_commands_ns");
    f.graphNs = unsignedValue("graph_process_ns");
    f.meteringNs = unsignedValue("metering_ns");
    return f;
}

std::optional<EngineState::MonitorFigures> EngineState::readEngineMonitor()
{
    const auto& e = engine.get();
    if (!e) return std::nullopt;
    const std::optional<std::string> text = engineMonitorJSON(*e);
    if (!text) return std::nullopt; // no callback state: the figures keep their values
    // Rewritten every second for outside readers: whole and atomic, but not flushed each time.
    // A failed write loses only this reading of the file.
    if (paths::ensureDir(metricsFolder()))
        (void)AtomicFile::write(monitorJsonPath().toStdString(), *text, nullptr, AtomicFile::Existing::replace,
                                AtomicFile::Kind::diagnostic);
    return decodeMonitorJSON(*text);
}

void EngineState::publishMonitorFigures(const MonitorFigures& f)
{
    cpuUsagePercent = f.cpuUsagePercent;
    callbackDurationMs = f.callbackDurationMs;
    xrunCount = f.xrunCount;
    monitorDrainNs = f.drainNs;
    monitorGraphNs = f.graphNs;
    monitorMeteringNs = f.meteringNs;
}

} // namespace zv
