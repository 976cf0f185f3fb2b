#include "views/mixer/RadialMixerState.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "state/EngineState.h"
#include "views/mixer/MixerView.h"
#include "views/mixer/TrackDisplayName.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
} // namespace

RadialMixerState::RadialMixerState(EngineState& state) : state_(state)
{
    for (const char* label : {"A", "B", "C", "D"}) presets.push_back({QString::fromLatin1(label), {}, {}, {}, {}});
}

double RadialMixerState::spokeAngle(int index, int total)
{
    if (total <= 0) return -90;
    return 360.0 / total * index - 90.0;
}

QPointF RadialMixerState::pointOnCircle(QPointF center, qreal radius, double angleDeg)
{
    return {center.x() + radius * std::cos(angleDeg * kDeg), center.y() + radius * std::sin(angleDeg * kDeg)};
}

QPointF RadialMixerState::handlePosition(int index, QPointF center, qreal maxR) const
{
    const SpokeState& s = spokes[size_t(index)];
    const double theta = spokeAngle(index, int(spokes.size())) + maxSwingDeg * double(s.pan);
    return pointOnCircle(center, minRadius + (maxR - minRadius) * qreal(s.volume), theta);
}

std::optional<int> RadialMixerState::findNearestSpoke(QPointF at, QPointF center, qreal maxR) const
{
    std::optional<int> best;
    qreal bestDistance = 30;
    for (int i = 0; i < int(spokes.size()); ++i) {
        const QPointF d = handlePosition(i, center, maxR) - at;
        const qreal dist = std::hypot(d.x(), d.y());
        if (dist < bestDistance) {
            bestDistance = dist;
            best = i;
        }
    }
    return best;
}

QColor RadialMixerState::spokeColor(int index)
{
    switch (index % 16) {
    case 0: return ZelvarColors::accentPrimary();
    case 1: return ZelvarColors::meterGreen();
    case 2: return ZelvarColors::recordRed();
    case 3: return ZelvarColors::accentWarm();
    case 4: return QColor(175, 82, 222);  // purple
    case 5: return QColor(50, 173, 230);  // cyan
    case 6: return ZelvarColors::sculptorAccent();
    case 7: return QColor(255, 45, 85);   // pink
    case 8: return QColor(255, 149, 0);   // orange
    case 9: return QColor(0, 199, 190);   // mint
    case 10: return ZelvarColors::choirPurple();
    case 11: return ZelvarColors::terminalGreen();
    case 12: return ZelvarColors::meterYellow();
    case 13: return QColor(48, 176, 199); // teal
    case 14: return QColor(88, 86, 214);  // indigo
    default: return ZelvarColors::waveformColor();
    }
}

bool RadialMixerState::sourcesChanged() const
{
    return state_.instrumentChannels.get().size() != lastChannels_ ||
           MixerView::consoleTracks(state_.tracks.get(), state_.arrangement.get()).size() != lastTracks_;
}

void RadialMixerState::syncFromEngine()
{
    std::vector<SpokeState> list;
    const auto& channels = state_.instrumentChannels.get();
    std::vector<QString> names;
    const std::vector<TrackState> tracks = MixerView::consoleTracks(state_.tracks.get(), state_.arrangement.get(), &names, state_.loadedFileName.get());
    lastChannels_ = channels.size();
    lastTracks_ = tracks.size();
    int i = 0;
    for (const InstrumentChannel& c : channels) {
        list.push_back({i, QString::fromStdString(EngineState::instrumentAbbreviation(c.instrument)), c.gain, c.pan,
                        c.muted, c.solo, c.peak, spokeColor(i), groupedIndices.contains(i)});
        ++i;
    }
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        const TrackState& t = tracks[k];
        const QString name = names[k].isEmpty() ? trackDisplayName(t) : names[k];
        list.push_back({i, name, t.gain, t.pan, t.bypass, t.solo, t.peak, spokeColor(i), groupedIndices.contains(i)});
        ++i;
    }
    if (list.empty()) {
        // Demonstration spokes, standing for nothing.
        static const char* const names[] = {"Kick", "Snare", "HiHat", "Bass", "Keys", "Vox", "Guitar", "Pad"};
        auto* rng = QRandomGenerator::global();
        for (int k = 0; k < 8; ++k)
            list.push_back({k, QString::fromLatin1(names[k]), float(0.4 + 0.5 * rng->generateDouble()),
                            float(-0.6 + 1.2 * rng->generateDouble()), false, false, 0, spokeColor(k), false});
    }
    if (list.size() > size_t(maxSpokes)) list.resize(size_t(maxSpokes));
    spokes = std::move(list);
}

void RadialMixerState::updateLevels()
{
    masterLevel = std::max(state_.leftPeak.get(), state_.rightPeak.get());
    size_t e = 0;
    for (const InstrumentChannel& c : state_.instrumentChannels.get()) {
        if (e >= spokes.size()) return;
        spokes[e++].peak = c.peak;
    }
    for (const TrackState& t : MixerView::consoleTracks(state_.tracks.get(), state_.arrangement.get())) {
        if (e >= spokes.size()) return;
        spokes[e++].peak = t.peak;
    }
}

void RadialMixerState::handleDrag(QPointF location, QPointF center, qreal maxR)
{
    if (spokes.empty()) return;
    if (!draggingSpoke) draggingSpoke = findNearestSpoke(location, center, maxR);
    if (!draggingSpoke || *draggingSpoke >= int(spokes.size())) return;
    const int u = *draggingSpoke;
    const QPointF d = location - center;
    const float volume = float(std::clamp((std::hypot(d.x(), d.y()) - minRadius) / (maxR - minRadius), 0.0, 1.0));
    double a = std::atan2(d.y(), d.x()) / kDeg - spokeAngle(u, int(spokes.size()));
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    const float pan = float(std::clamp(a / maxSwingDeg, -1.0, 1.0));
    SpokeState& held = spokes[size_t(u)];
    if (held.isInGroup && groupedIndices.contains(u)) {
        const float dv = volume - held.volume, dp = pan - held.pan;
        for (int g : groupedIndices) {
            if (g >= int(spokes.size())) continue;
            SpokeState& s = spokes[size_t(g)];
            s.volume = std::clamp(s.volume + dv, 0.0f, 1.0f);
            s.pan = std::clamp(s.pan + dp, -1.0f, 1.0f);
        }
    }
    held.volume = volume;
    held.pan = pan;
}

void RadialMixerState::endDrag()
{
    if (draggingSpoke) pushToEngine(*draggingSpoke);
    draggingSpoke.reset();
}

void RadialMixerState::toggleMute(int index)
{
    if (index < 0 || index >= int(spokes.size())) return;
    spokes[size_t(index)].isMuted = !spokes[size_t(index)].isMuted;
    pushMuteToEngine(index, true);
}

void RadialMixerState::toggleSolo(int index)
{
    if (index < 0 || index >= int(spokes.size())) return;
    const bool was = spokes[size_t(index)].isSoloed;
    std::vector<bool> before;
    for (SpokeState& s : spokes) {
        before.push_back(s.isSoloed);
        s.isSoloed = false;
    }
    spokes[size_t(index)].isSoloed = !was;
    for (int i = 0; i < int(spokes.size()); ++i) pushSoloToEngine(i, before[size_t(i)] != spokes[size_t(i)].isSoloed);
}

void RadialMixerState::toggleGroup(int index)
{
    if (index < 0 || index >= int(spokes.size())) return;
    const bool member = groupedIndices.contains(index);
    if (member) groupedIndices.erase(index);
    else groupedIndices.insert(index);
    spokes[size_t(index)].isInGroup = !member;
}

void RadialMixerState::clearGroup()
{
    groupedIndices.clear();
    for (SpokeState& s : spokes) s.isInGroup = false;
}

std::optional<RadialMixerState::Source> RadialMixerState::sourceOf(int index) const
{
    const auto& channels = state_.instrumentChannels.get();
    if (index < 0 || index >= int(spokes.size())) return std::nullopt;
    if (size_t(index) < channels.size()) return Source{true, channels[size_t(index)].id, 0};
    const std::vector<TrackState> tracks = MixerView::consoleTracks(state_.tracks.get(), state_.arrangement.get());
    const size_t k = size_t(index) - channels.size();
    if (k >= tracks.size()) return std::nullopt; // a demonstration spoke, or the source is gone
    return Source{false, 0, tracks[k].index};
}

void RadialMixerState::pushLevels(int index)
{
    const auto src = sourceOf(index);
    if (!src) return;
    const SpokeState& s = spokes[size_t(index)];
    if (src->isInstrument) {
        state_.setInstrumentGain(src->slot, s.volume);
        state_.setInstrumentPan(src->slot, s.pan);
    } else {
        state_.setTrackGain(src->track, s.volume);
        state_.setTrackPan(src->track, s.pan);
    }
}

void RadialMixerState::pushToEngine(int index)
{
    if (index < 0 || index >= int(spokes.size())) return;
    pushLevels(index);
    if (!spokes[size_t(index)].isInGroup) return;
    for (int g : groupedIndices)
        if (g != index) pushLevels(g);
}

void RadialMixerState::pushMuteToEngine(int index, bool changed)
{
    const auto src = sourceOf(index);
    if (!src) return;
    if (src->isInstrument) {
        if (changed) state_.toggleInstrumentMute(src->slot);
    } else {
        state_.setTrackMute(src->track, spokes[size_t(index)].isMuted);
    }
}

void RadialMixerState::pushSoloToEngine(int index, bool changed)
{
    const auto src = sourceOf(index);
    if (!src) return;
    if (src->isInstrument) {
        if (changed) state_.toggleInstrumentSolo(src->slot);
    } else {
        state_.setTrackSolo(src->track, spokes[size_t(index)].isSoloed);
    }
}

void RadialMixerState::savePreset(int index)
{
    if (index < 0 || index >= int(presets.size())) return;
    RadialMixerPreset p{presets[size_t(index)].label, {}, {}, {}, {}};
    for (const SpokeState& s : spokes) {
        p.volumes.push_back(s.volume);
        p.pans.push_back(s.pan);
        p.muted.push_back(s.isMuted);
        p.soloed.push_back(s.isSoloed);
    }
    presets[size_t(index)] = std::move(p);
    activePreset = index;
}

void RadialMixerState::recallPreset(int index)
{
    if (index < 0 || index >= int(presets.size())) return;
    const RadialMixerPreset p = presets[size_t(index)];
    if (p.volumes.empty()) return;
    const size_t n = std::min(p.volumes.size(), spokes.size());
    std::vector<bool> muteChanged(n), soloChanged(n);
    for (size_t i = 0; i < n; ++i) {
        SpokeState& s = spokes[i];
        s.volume = p.volumes[i];
        if (i < p.pans.size()) s.pan = p.pans[i];
        if (i < p.muted.size()) {
            muteChanged[i] = s.isMuted != p.muted[i];
            s.isMuted = p.muted[i];
        }
        if (i < p.soloed.size()) {
            soloChanged[i] = s.isSoloed != p.soloed[i];
            s.isSoloed = p.soloed[i];
        }
    }
    for (size_t i = 0; i < n; ++i) {
        pushToEngine(int(i));
        pushMuteToEngine(int(i), muteChanged[i]);
        pushSoloToEngine(int(i), soloChanged[i]);
    }
    activePreset = index;
}

} // namespace zv
