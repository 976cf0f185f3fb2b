#include "state/PolyClipVoices.h"

#include <algorithm>
#include <cmath>

#include "bridge/AudioCallbackState.h"
#include "bridge/dsp/DSPHost.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/TrackInstrumentRecipes.h"

namespace zv {

using namespace instr;

namespace {

float paramAt(const std::vector<float>& p, std::size_t i) { return i < p.size() ? p[i] : 0.0f; }

} // namespace

PolyLaneWrites PolyLaneWrites::of(const EngineState& s, int64_t lane, float base, bool resetPhase)
{
    PolyLaneWrites w;
    auto put = [&](int64_t index, float value) { w.writes[w.count++] = {int16_t(index), value}; };
    const auto& p = s.riroDurevParams.get();
    const float m = s.riroDurevMaxVoices > 2 ? static_cast<float>(s.riroDurevMaxVoices.get()) : 2.0f;
    const float spread = (static_cast<float>(lane) - (m - 1.0f) / 2.0f) / m;
    const float f = base * std::pow(2.0f, spread * s.riroDurevDetuneCents / 1200.0f);
    put(16 + lane, f / kRate);
    put(20 + lane, 1.0f);
    if (resetPhase) put(24 + lane, 0.0f);
    const float p39 = paramAt(p, 39);
    if (p39 > 0) {
        put(32 + lane, p39 * base / kRate);
        put(36 + lane, paramAt(p, 28));
        if (resetPhase) put(40 + lane, 0.0f);
    }
    const float p30 = paramAt(p, 30);
    if (p30 > 0) {
        const float omega = p30 * base * kTwoPi / kRate;
        put(64 + lane, 2.0f * std::cos(omega));
        put(68 + lane, paramAt(p, 29) > 0 ? 1.0f : 0.0f);
        put(72 + lane, 0.0f);
        put(76 + lane, -std::sin(omega));
    }
    w.glideHz = f;
    return w;
}

PolyClipVoices& PolyClipVoices::shared()
{
    static PolyClipVoices voices;
    return voices;
}

void PolyClipVoices::prepare(const EngineState& s)
{
    const bool enabled = s.riroDurevOrChorusActive() && s.factoryActive.get();
    // Nothing changes while it stays off.
    if (!enabled && !enabled_) return;
    enabled_ = enabled;
    Table& t = table_.back();
    t.enabled = enabled;
    t.lanes = int(std::clamp<int64_t>(s.riroDurevMaxVoices.get(), 1, kLanes));
    if (enabled) {
        for (int lane = 0; lane < t.lanes; ++lane)
            for (int pitch = 0; pitch < 128; ++pitch)
                t.lane[std::size_t(lane)][std::size_t(pitch)] = PolyLaneWrites::of(
                    s, lane,
                    noteHz(double(pitch) - 69.0 + s.riroDurevSemitone.get() + s.riroDurevFineCents.get() / 100.0), true);
    }
    table_.publish();
}

int PolyClipVoices::clipNote(const ClipNoteScheduler::Event& e)
{
    const Table& t = table_.front();
    AudioCallbackState* c = loadGlobalCallbackState();
    DSPHost* h = c != nullptr ? c->dspHost.load(std::memory_order_acquire) : nullptr;
    if (!t.enabled || h == nullptr || h->factoryParamsBuffer == nullptr || e.pitch > 127) {
        lanes_.fill({});
        return -1;
    }
    auto gateOpen = [&](int lane) { return h->readFactoryFloat(4 * (116 + lane)) != 0.0f; };
    auto shut = [&](int lane) {
        h->writeExtParamFloat(4 * (116 + lane), 0.0f);
        lanes_[std::size_t(lane)] = {};
    };
    int lane = -1;
    if (!e.on) {
        for (int l = 0; l < kLanes; ++l)
            if (lanes_[std::size_t(l)].key == int64_t(e.key) && !lanes_[std::size_t(l)].fill) lane = l;
        if (lane < 0) return -1; // started by the router: it stops it too
        // The note's lane and its unison copies fall silent.
        for (int l = 0; l < kLanes; ++l)
            if (lanes_[std::size_t(l)].key == int64_t(e.key)) shut(l);
    } else {
        // As a routed note: a shut lane or a unison copy first, else the clip note that began first.
        for (int l = 0; l < t.lanes && lane < 0; ++l)
            if (lanes_[std::size_t(l)].fill || (lanes_[std::size_t(l)].key < 0 && !gateOpen(l))) lane = l;
        if (lane < 0)
            for (int l = 0; l < t.lanes; ++l)
                if (lanes_[std::size_t(l)].key >= 0 &&
                    (lane < 0 || lanes_[std::size_t(l)].started < lanes_[std::size_t(lane)].started))
                    lane = l;
        if (lane < 0) lane = 0; // every lane plays a routed note: the first gives way
        bool othersSound = false;
        for (int l = 0; l < t.lanes; ++l)
            if (l != lane && gateOpen(l) && !lanes_[std::size_t(l)].fill) othersSound = true;
        const float vel = float(e.velocity) / 127.0f;
        start(*c, *h, t, lane, e.pitch, vel, true);
        lanes_[std::size_t(lane)] = {int64_t(e.key), e.pitch, vel, ++starts_, false};
        c->psLastVelocity = vel;
        if (!othersSound) c->psFilterEnvStage = 1;
    }
    // Lanes left free sound copies of the clip notes, as the synth's unison does for routed notes.
    int sources[kLanes], n = 0;
    for (int l = 0; l < t.lanes; ++l)
        if (lanes_[std::size_t(l)].key >= 0 && !lanes_[std::size_t(l)].fill) sources[n++] = l;
    for (int l = 0, j = 0; l < t.lanes && n > 0; ++l) {
        Lane& free = lanes_[std::size_t(l)];
        if (!(free.fill || (free.key < 0 && !gateOpen(l)))) continue;
        const Lane& src = lanes_[std::size_t(sources[j++ % n])];
        start(*c, *h, t, l, src.pitch, src.velocity, false);
        free = {src.key, src.pitch, src.velocity, src.started, true};
    }
    // The filter follows the lowest held note; the last one let go ends its envelope.
    uint8_t lowest = 127;
    for (int j = 0; j < n; ++j) lowest = std::min(lowest, lanes_[std::size_t(sources[j])].pitch);
    bool anySounds = n > 0;
    for (int l = 0; l < kLanes; ++l) anySounds = anySounds || gateOpen(l);
    if (n > 0) c->psKeyTrackNote = lowest;
    else if (!anySounds) {
        c->psKeyTrackNote = uint8_t{60};
        c->psFilterEnvStage = 4;
    }
    return lane;
}

void PolyClipVoices::start(AudioCallbackState& c, DSPHost& h, const Table& t, int lane, uint8_t pitch, float velocity,
                           bool resetPhase)
{
    const PolyLaneWrites& w = t.lane[std::size_t(lane)][pitch];
    for (uint8_t i = 0; i < w.count; ++i) {
        const int16_t index = w.writes[i].first;
        // A unison copy keeps its oscillators' phases.
        if (!resetPhase && ((index >= 24 && index < 28) || (index >= 40 && index < 44))) continue;
        h.writeExtParamFloat(4 * index, w.writes[i].second);
    }
    const auto l = std::size_t(lane);
    c.psGlideTargetFreq[l] = w.glideHz;
    if (c.psGlideCoeff.load(std::memory_order_relaxed) <= 0.0f) c.psGlideCurrentFreq[l] = w.glideHz;
    if (c.factoryDregState != nullptr)
        for (int64_t word : {int64_t(lane), int64_t(4 + lane)})
            for (int64_t b = 0; b < 4; ++b) rt::store(c.factoryDregState, 4 * word + b, uint8_t{0});
    h.writeExtParamFloat(4 * (116 + lane), 1.0f);
    h.writeExtParamFloat(4 * (120 + lane), velocity);
}

void polySynthNoteRecipe(const EngineState& s, NoteRecipe& out)
{
    out = {};
    out.style = NoteRecipe::Style::lanes;
    out.lanes = uint8_t(std::clamp<int64_t>(s.riroDurevMaxVoices.get(), 1, PolyClipVoices::kLanes));
    out.gateWord = 116;
    out.clearLaneDreg = true;
    for (int lane = 0; lane < out.lanes; ++lane) {
        for (int pitch = 0; pitch < 128; ++pitch) {
            const PolyLaneWrites w = PolyLaneWrites::of(
                s, lane, noteHz(double(pitch) - 69.0 + s.riroDurevSemitone.get() + s.riroDurevFineCents.get() / 100.0),
                true);
            NoteAction& a = out.on[std::size_t(lane)][std::size_t(pitch)];
            for (uint8_t i = 0; i < w.count; ++i) a.add(uint16_t(w.writes[i].first), w.writes[i].second);
            a.add(uint16_t(120 + lane), 1.0f, NoteWrite::velocity);
        }
        out.off[std::size_t(lane)].add(uint16_t(116 + lane), 0.0f);
    }
}

} // namespace zv
