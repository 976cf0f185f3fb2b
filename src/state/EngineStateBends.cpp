// EngineState: wave-bend points with their undo history, the four bend curves of the loaded
// source node, and the per-node waveform peak cache.
#include <algorithm>
#include <cmath>

#include "bridge/AudioGraphState.h"
#include "bridge/ZelvarEngine.h"
#include "platform/Log.h"
#include "state/EngineState.h"

namespace zv {

std::optional<uint32_t> EngineState::activeSourceNodeId() const
{
    // The waveform editor's file has a node of its own, whether or not the mix takes it now.
    const auto& e = engine.get();
    if (e && e->getLoadedAudioBuffer()) return uint32_t(AudioGraphState::kLoadedFileNode);
    for (const TrackState& t : tracks.get())
        if (t.nodeType == 0) return t.id;
    return std::nullopt;
}

void EngineState::syncAllBendCurves()
{
    const auto node = activeSourceNodeId();
    const auto& e = engine.get();
    if (!node || !e) return;
    std::vector<VuzuVedaPoint> sorted = vuzuVedaPoints;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.normalizedTime < b.normalizedTime;
    });
    const std::size_t n = sorted.size();
    std::vector<float> times(n), amps(n), drives(n), spectrals(n), warps(n);
    for (std::size_t i = 0; i < n; ++i) {
        times[i] = sorted[i].normalizedTime;
        amps[i] = sorted[i].amplitudeScale;
        drives[i] = sorted[i].driveAmount;
        spectrals[i] = sorted[i].spectralAlpha;
        warps[i] = sorted[i].timeWarpRate;
    }
    e->setBendCurve(*node, times, amps);
    e->setDriveCurve(*node, times, drives);
    e->setSpectralCurve(*node, times, spectrals);
    e->setTimeWarpCurve(*node, times, warps);
}

void EngineState::limitBendHistory(std::vector<BendSnapshot>& stack)
{
    if (stack.size() > kMaxBendHistory)
        stack.erase(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(stack.size() - kMaxBendHistory));
}

void EngineState::pushBendSnapshot()
{
    bendUndoStack.push_back({vuzuVedaPoints, currentDate()});
    limitBendHistory(bendUndoStack);
    bendRedoStack.clear();
}

namespace {
bool applyHistory(EngineState& state, std::vector<BendSnapshot>& from, std::vector<BendSnapshot>& to)
{
    if (from.empty()) return false;
    BendSnapshot snapshot = std::move(from.back());
    from.pop_back();
    to.push_back({state.vuzuVedaPoints, currentDate()});
    state.vuzuVedaPoints = std::move(snapshot.points);
    state.syncAllBendCurves();
    return true;
}
} // namespace

bool EngineState::undoBend() { return applyHistory(*this, bendUndoStack, bendRedoStack); }
bool EngineState::redoBend() { return applyHistory(*this, bendRedoStack, bendUndoStack); }

void EngineState::clearAllBends()
{
    if (vuzuVedaPoints.get().empty()) return;
    pushBendSnapshot();
    vuzuVedaPoints = {};
    syncAllBendCurves();
}

std::string EngineState::bendsJSON() const
{
    nlohmann::json points = nlohmann::json::array();
    for (const VuzuVedaPoint& p : vuzuVedaPoints.get())
        points.push_back({p.normalizedTime, p.amplitudeScale, p.driveAmount, p.spectralAlpha,
                          p.timeWarpRate});
    return nlohmann::json{{"points", points}}.dump();
}

bool EngineState::restoreBendsFromJSON(const std::string& text)
{
    const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    const auto bad = [] {
        log::line("EngineState: bend points not restored — expected {\"points\": [[t, a, d, s, w], ...]}");
        return false;
    };
    if (!j.is_object() || !j.contains("points") || !j["points"].is_array()) return bad();
    std::vector<VuzuVedaPoint> points;
    for (const auto& row : j["points"]) {
        if (!row.is_array() || row.size() != 5) return bad();
        for (const auto& v : row)
            if (!v.is_number()) return bad();
        VuzuVedaPoint p;
        p.normalizedTime = row[0].get<float>();
        p.amplitudeScale = row[1].get<float>();
        p.driveAmount = row[2].get<float>();
        p.spectralAlpha = row[3].get<float>();
        p.timeWarpRate = row[4].get<float>();
        points.push_back(p);
    }
    vuzuVedaPoints = std::move(points);
    syncAllBendCurves();
    return true;
}

void EngineState::saveBendsToProject()
{
    if (const auto& e = engine.get()) e->setProjectBends(bendsJSON());
}

std::vector<std::pair<float, float>> EngineState::waveformPeaks(uint32_t nodeId, uint64_t startSample,
                                                                uint64_t endSample, int64_t numBins)
{
    const int64_t bins = std::max<int64_t>(numBins, 1);
    const auto it = waveformPeakCaches.find(nodeId);
    if (it != waveformPeakCaches.end() && it->second.startSample == startSample &&
        it->second.endSample == endSample && it->second.numBins == bins)
        return it->second.peaks;
    const auto& e = engine.get();
    if (!e) return {};
    auto peaks = e->readWaveformPeaks(nodeId, startSample, endSample,
                                      static_cast<int>(std::min<int64_t>(bins, INT32_MAX)));
    waveformPeakCaches[nodeId] = WaveformPeakCache{peaks, startSample, endSample, bins};
    return peaks;
}

uint64_t EngineState::sourceLengthFrames(uint32_t) const
{
    const auto& e = engine.get();
    const auto view = e ? e->getLoadedAudioBuffer() : std::nullopt;
    return view ? static_cast<uint64_t>(view->frames) : 0;
}

void EngineState::setClipPitch(float semitones)
{
    const auto& e = engine.get();
    if (!e || !activeSourceNodeId() || !std::isfinite(semitones)) return;
    e->setClipPitch(*activeSourceNodeId(), semitones);
}

void EngineState::setClipStretch(float ratio)
{
    const auto& e = engine.get();
    // A ratio must be a positive finite number.
    if (!e || !activeSourceNodeId() || !std::isfinite(ratio) || ratio <= 0) return;
    e->setClipStretch(*activeSourceNodeId(), ratio);
}

void EngineState::invalidateAllWaveformCaches() { waveformPeakCaches.clear(); }

} // namespace zv
