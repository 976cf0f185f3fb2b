// EngineState: what the mixer console drives beyond the strip setters: the insert chain as one
// master chain, the master equaliser of the running engine, the tracks' sends and input monitoring.
#include <algorithm>
#include <cmath>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/SMEBatchProcessor.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"

namespace zv {

namespace {

bool validInsert(int64_t slot) { return slot >= 0 && slot < EngineState::kMasterInserts; }

SMEBatchProcessor* masterEQ(const std::shared_ptr<ZelvarEngine>& e)
{
    return e && e->callbackState ? e->callbackState->smeBatchProcessor.get() : nullptr;
}

} // namespace

void EngineState::chooseMasterInsert(int64_t slot, const std::optional<std::string>& effectName)
{
    if (!validInsert(slot)) return;
    // A name without a definition empties the position, as the engine does.
    const std::optional<std::string> name = effectName && insertDef(*effectName) ? effectName : std::nullopt;
    masterInserts.modify([&](std::vector<MasterInsert>& list) {
        list.resize(kMasterInserts);
        list[size_t(slot)] = {name, false};
    });
    setInsertEffect(slot, name);
}

void EngineState::toggleMasterInsertBypass(int64_t slot)
{
    if (!validInsert(slot)) return;
    MasterInsert now;
    masterInserts.modify([&](std::vector<MasterInsert>& list) {
        list.resize(kMasterInserts);
        list[size_t(slot)].bypassed = !list[size_t(slot)].bypassed;
        now = list[size_t(slot)];
    });
    // Bypass takes the effect out of the chain and keeps its values for when it comes back.
    if (!now.effect) return;
    const std::string key = "insert-" + std::to_string(slot);
    if (!fxChainParams.count(key) || !insertSlotEfxNames.count(slot)) {
        setInsertEffect(slot, now.bypassed ? std::nullopt : now.effect);
        return;
    }
    fxChainEnabled[key] = !now.bypassed;
    rebuildFullGraph();
}

bool EngineState::hasMasterEQ() const { return masterEQ(engine.get()) != nullptr; }

bool EngineState::masterEQEnabled() const
{
    const auto& e = engine.get();
    return e && e->callbackState && e->callbackState->smeMasterEQEnabled.load();
}

void EngineState::setMasterEQEnabled(bool on)
{
    const auto& e = engine.get();
    if (e && e->callbackState) e->callbackState->smeMasterEQEnabled = on;
}

std::array<float, EngineState::kMasterEQBands> EngineState::masterEQGainsDb() const
{
    std::array<float, kMasterEQBands> db{};
    // The staged gains: the latest set, whether or not a buffer has taken them over yet.
    if (const SMEBatchProcessor* eq = masterEQ(engine.get()))
        for (int i = 0; i < kMasterEQBands; ++i)
            db[size_t(i)] = 20.0f * std::log10(std::max(eq->pendingBandGains[i].load(std::memory_order_relaxed), 0.0001f));
    return db;
}

void EngineState::setMasterEQBandGain(int64_t band, float dB)
{
    if (band < 0 || band >= kMasterEQBands || !std::isfinite(dB)) return;
    if (SMEBatchProcessor* eq = masterEQ(engine.get())) eq->setBandGain(band, dB);
}

void EngineState::setSendReturnLevel(int64_t send, float level)
{
    const auto& e = engine.get();
    if (!e || !e->callbackState || std::isnan(level) || (send != 0 && send != 1)) return;
    (send == 0 ? e->callbackState->sendReturnA : e->callbackState->sendReturnB) = std::clamp(level, 0.0f, 1.0f);
}

void EngineState::setInputMonitoring(bool on)
{
    inputMonitoring = on;
    if (const auto& e = engine.get()) e->setMonitoring(on || e->isRecording());
    syncTrackChannels();
}

bool EngineState::setTrackSend(uint32_t index, int64_t bus, float level)
{
    const auto& e = engine.get();
    if (!e || (bus != 0 && bus != 1) || !std::isfinite(level)) return false;
    // A project track keeps its sends with its channel (and the project), which sets the node's.
    if (auto c = trackChannel(index)) {
        c->sends[size_t(bus)] = std::clamp(level, 0.0f, 1.0f);
        return setTrackChannel(index, *c) && e->graphState != nullptr;
    }
    return e->setSendLevel(index, uint32_t(bus), std::clamp(level, 0.0f, 1.0f));
}

float EngineState::trackSendLevel(uint32_t index, int64_t bus) const
{
    const auto& e = engine.get();
    if (!e || !e->graphState || (bus != 0 && bus != 1)) return 0.0f;
    return e->graphState->nodeSend(int64_t(index), uint32_t(bus));
}

} // namespace zv
