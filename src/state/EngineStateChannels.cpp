// Each project track's channel: what its strips and the inspector set, kept with the track and
// handed to the render callback's chain of that track.
#include <algorithm>
#include <cmath>

#include "bridge/AudioGraphState.h"
#include "bridge/TrackChains.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/dsp/effects/EffectCatalogue.h"
#include "state/ChannelRecords.h"
#include "state/EffectParamAdapter.h"
#include "state/EngineState.h"

namespace zv {

namespace {

bool validSlot(int64_t slot) { return slot >= 0 && slot < TrackChannel::kInserts; }

ChannelDsp dspOf(const TrackChannel& c)
{
    using A = EffectParamAdapter;
    ChannelDsp d;
    d.inputGain = c.trim * (c.phaseInverted ? -1.0f : 1.0f);
    d.hpf = c.hpfEnabled;
    d.hpfCoeffs = A::biquad(FilterShape::highPass, 20.0f + 480.0f * c.hpfPosition, 0.0f, 0.7071f);
    d.eq = c.eqEnabled;
    d.eqCoeffs = {A::biquad(FilterShape::lowShelf, c.eqLowFreq, c.eqLowGain, 0.7071f),
                  A::biquad(FilterShape::peaking, c.eqMidFreq, c.eqMidGain, c.eqMidQ),
                  A::biquad(FilterShape::highShelf, c.eqHighFreq, c.eqHighGain, 0.7071f)};
    d.tape = c.tapeEnabled;
    d.tapeParams = {c.tapeDrive, float(c.tapeSpeed), c.tapeBias, c.tapeWow, c.tapeFlutter, c.tapeHarmonic};
    d.limiter = c.limiterEnabled;
    d.limiterParams = {std::pow(10.0f, c.limiterCeiling / 20.0f), c.limiterRelease};
    return d;
}

const fx::EffectProcessor* processorOf(const ChannelInsert& in)
{
    const auto def = in.effect ? EngineState::insertDef(*in.effect) : std::nullopt;
    return def ? fx::processorFor(def->efxName) : nullptr;
}

void pushInserts(int track, const TrackChannel& c)
{
    TrackChains& chains = TrackChains::shared();
    for (int s = 0; s < TrackChannel::kInserts; ++s) {
        const ChannelInsert& in = c.inserts[size_t(s)];
        chains.setInsert(track, s, processorOf(in), in.params, in.bypassed);
    }
}

} // namespace

const std::vector<std::string>& EngineState::trackInputOptions()
{
    static const std::vector<std::string> list{"Input 1-2", "Input 3-4", "Input 5-6", "Input 7-8",
                                               "Bus 1",     "Bus 2",     "None"};
    return list;
}

const std::vector<std::string>& EngineState::trackOutputOptions()
{
    static const std::vector<std::string> list{"Stereo Out", "Bus 1", "Bus 2", "Bus 3", "Headphones", "None"};
    return list;
}

// The engine opens one stereo input and plays every track to its stereo output.
bool EngineState::trackInputAvailable(const std::string& input) { return input == "Input 1-2" || input == "None"; }

bool EngineState::trackOutputAvailable(const std::string& output) { return output == "Stereo Out"; }

std::vector<EngineState::MasterInsert> EngineState::insertsOf(ChainOwner owner) const
{
    if (!owner) return masterInserts.get();
    std::vector<MasterInsert> out(kMasterInserts);
    const auto& e = engine.get();
    if (!e || *owner >= e->projectTracks.size()) return out;
    const TrackChannel& c = e->projectTracks[*owner].channel;
    for (size_t i = 0; i < out.size(); ++i) out[i] = {c.inserts[i].effect, c.inserts[i].bypassed};
    return out;
}

std::optional<TrackChannel> EngineState::trackChannel(uint32_t index) const
{
    const auto& e = engine.get();
    if (!e || index >= e->projectTracks.size()) return std::nullopt;
    return e->projectTracks[index].channel;
}

bool EngineState::setTrackChannel(uint32_t index, TrackChannel channel)
{
    const auto& e = engine.get();
    if (!e || index >= e->projectTracks.size()) return false;
    channel = channelrecords::heldInRange(std::move(channel));
    TrackChannel& now = e->projectTracks[index].channel;
    if (now == channel) return true;
    const bool sendsChanged = now.sends != channel.sends || now.sendPreFader != channel.sendPreFader;
    now = std::move(channel);
    if (index < uint32_t(TrackChains::kTracks)) {
        TrackChains::shared().setDsp(int(index), dspOf(now));
        pushInserts(int(index), now);
        TrackChains::shared().setMonitor(int(index), trackMonitorsInput(index));
    }
    if (sendsChanged && e->graphState)
        for (uint32_t b = 0; b < uint32_t(TrackChannel::kSends); ++b) {
            e->graphState->setNodeSend(int64_t(index), b, now.sends[b]);
            e->graphState->setNodeSendPreFader(int64_t(index), b, now.sendPreFader[b]);
        }
    arrangement.modify([&](std::vector<ArrangementTrack>& rows) {
        if (index < rows.size()) rows[index].channel = now;
    });
    return true;
}

bool EngineState::setTrackSendPreFader(uint32_t index, int64_t bus, bool pre)
{
    auto c = trackChannel(index);
    if (!c || (bus != 0 && bus != 1)) return false;
    c->sendPreFader[size_t(bus)] = pre;
    return setTrackChannel(index, *c);
}

bool EngineState::trackMonitorsInput(uint32_t index) const
{
    const auto& e = engine.get();
    if (!e || index >= e->projectTracks.size()) return false;
    const auto& t = e->projectTracks[index];
    return (inputMonitoring.get() || e->isRecording()) && t.recordArmed && t.channel.input == "Input 1-2";
}

void EngineState::syncTrackChannels()
{
    TrackChains& chains = TrackChains::shared();
    const auto& e = engine.get();
    const size_t count = e ? e->projectTracks.size() : 0;
    for (int i = 0; i < TrackChains::kTracks; ++i) {
        if (size_t(i) >= count) {
            chains.clear(i);
            continue;
        }
        const TrackChannel& c = e->projectTracks[size_t(i)].channel;
        chains.setDsp(i, dspOf(c));
        pushInserts(i, c);
        chains.setMonitor(i, trackMonitorsInput(uint32_t(i)));
    }
    chains.collect();
}

// ---- inserts ---------------------------------------------------------------------------------

void EngineState::chooseInsert(ChainOwner owner, int64_t slot, const std::optional<std::string>& effectName)
{
    if (!owner) {
        chooseMasterInsert(slot, effectName);
        return;
    }
    auto c = trackChannel(*owner);
    if (!c || !validSlot(slot)) return;
    const auto def = effectName ? insertDef(*effectName) : std::nullopt;
    ChannelInsert in;
    if (def) in = {def->uiName, def->paramDefaults, false};
    if (c->inserts[size_t(slot)] == in) return;
    engine.get()->pushUndo(def ? "Insert " + def->uiName : std::string("Remove Insert"));
    c->inserts[size_t(slot)] = std::move(in);
    setTrackChannel(*owner, *c);
}

void EngineState::toggleInsertBypass(ChainOwner owner, int64_t slot)
{
    if (!owner) {
        toggleMasterInsertBypass(slot);
        return;
    }
    auto c = trackChannel(*owner);
    if (!c || !validSlot(slot) || !c->inserts[size_t(slot)].effect) return;
    engine.get()->pushUndo("Bypass Insert");
    c->inserts[size_t(slot)].bypassed = !c->inserts[size_t(slot)].bypassed;
    setTrackChannel(*owner, *c);
}

std::vector<float> EngineState::insertParams(ChainOwner owner, int64_t slot) const
{
    if (!validSlot(slot)) return {};
    if (!owner) {
        const auto it = fxChainParams.find("insert-" + std::to_string(slot));
        return it != fxChainParams.end() && insertSlotEfxNames.count(slot) ? it->second : std::vector<float>{};
    }
    const auto c = trackChannel(*owner);
    return c ? c->inserts[size_t(slot)].params : std::vector<float>{};
}

void EngineState::setInsertParam(ChainOwner owner, int64_t slot, int64_t paramIndex, float value)
{
    if (!owner) {
        setInsertParam(slot, paramIndex, value);
        return;
    }
    auto c = trackChannel(*owner);
    if (!c || !validSlot(slot) || !std::isfinite(value)) return;
    std::vector<float>& p = c->inserts[size_t(slot)].params;
    if (paramIndex < 0 || paramIndex >= int64_t(p.size())) return;
    p[size_t(paramIndex)] = value;
    setTrackChannel(*owner, *c);
}

void EngineState::setInsertParamPosition(ChainOwner owner, int64_t slot, int64_t paramIndex, float position)
{
    if (!owner) {
        setInsertParamPosition(slot, paramIndex, position);
        return;
    }
    const auto c = trackChannel(*owner);
    if (!c || !validSlot(slot)) return;
    const auto def = c->inserts[size_t(slot)].effect ? insertDef(*c->inserts[size_t(slot)].effect) : std::nullopt;
    if (!def) return;
    setInsertParam(owner, slot, paramIndex, EffectParamAdapter::fromSliderPosition(def->efxName, paramIndex, position));
}

float EngineState::insertParamPosition(ChainOwner owner, int64_t slot, int64_t paramIndex) const
{
    if (!owner) return insertParamPosition(slot, paramIndex);
    const auto c = trackChannel(*owner);
    if (!c || !validSlot(slot)) return 0.5f;
    const ChannelInsert& in = c->inserts[size_t(slot)];
    const auto def = in.effect ? insertDef(*in.effect) : std::nullopt;
    if (!def || paramIndex < 0 || paramIndex >= int64_t(in.params.size())) return 0.5f;
    return EffectParamAdapter::toSliderPosition(def->efxName, paramIndex, in.params[size_t(paramIndex)]);
}

bool EngineState::setInsertFilter(ChainOwner owner, int64_t slot, FilterShape shape, float freqHz, float gainDb,
                                  float q)
{
    if (!owner) return setInsertFilter(slot, shape, freqHz, gainDb, q);
    auto c = trackChannel(*owner);
    if (!c || !validSlot(slot)) return false;
    ChannelInsert& in = c->inserts[size_t(slot)];
    const auto def = in.effect ? insertDef(*in.effect) : std::nullopt;
    if (!def || def->efxName != "EFX-BIQUAD") return false;
    const auto k = EffectParamAdapter::biquad(shape, freqHz, gainDb, q);
    in.params.assign(k.begin(), k.end());
    return setTrackChannel(*owner, *c);
}

} // namespace zv
