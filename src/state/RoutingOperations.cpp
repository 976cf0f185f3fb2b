#include "state/RoutingOperations.h"

#include "bridge/AudioCallbackState.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/dsp/DSPHost.h"
#include "platform/Log.h"
#include "state/EngineState.h"

namespace zv::routingops {

RoutingFacts read(const EngineState& es)
{
    RoutingFacts f;
    f.mode = es.instrumentMode.kind;
    f.forthInstrument = es.forthInstrument;
    f.slotInstruments = es.slotInstruments;
    f.selectedSlotIndex = es.selectedSlotIndex;
    f.factoryActive = es.factoryActive;
    f.forthDawEngine = es.forthDawEngine != nullptr;
    f.forthEngineRunning = es.forthEngineRunning;
    f.audioEngineActive = es.audioEngineActive;
    f.masterGain = es.masterGain;
    f.metronomeEnabled = es.metronomeEnabled;
    f.cpuUsagePercent = es.cpuUsagePercent;
    f.callbackDurationMs = es.callbackDurationMs;
    f.xrunCount = es.xrunCount;
    f.midiDeviceNames = es.midiDeviceNames.get();
    f.midiActivityFlash = es.midiActivityFlash;
    f.midiLastEventDesc = es.midiLastEventDesc.get();
    f.midiThruEnabled = es.midiThruEnabled;
    f.midiOutputDeviceName = es.midiOutputDeviceName.get();
    f.isLearningNoteAction = es.isLearningNoteAction;

    const auto& e = es.engine.get();
    if (!e) return f;
    f.sampleRate = e->sampleRate;
    f.bufferSize = e->bufferSize;
    f.graphWalk = e->graphWalkActive();
    const AudioCallbackState* cs = e->callbackState.get();
    if (!cs) return f;
    f.callbackState = true;
    for (std::size_t i = 0; i < cs->vcpuInstrumentStates.size() && i < std::size_t(RoutingFacts::kSlots); ++i) {
        const VCPUInstrumentState* v = cs->vcpuInstrumentStates[i].get();
        if (!v) continue;
        RoutingSlot& s = f.slotStates[i];
        s.instrument = forthinstrument::fromPosition(v->instrument.load()).value_or(ForthInstrument::none);
        s.active = v->active.load();
        s.gain = v->gain.load();
        s.peak = v->peak.load();
        s.muted = v->muted.load();
        s.solo = v->solo.load();
    }
    if (const DSPHost* host = cs->dspHost.load()) {
        f.dspHost = true;
        f.dspPage = host->isVMCreated();
        const auto sizes = host->slotSizes();
        for (std::size_t i = 0; i < sizes.size() && i < f.dspSlotSizes.size(); ++i) f.dspSlotSizes[i] = sizes[i];
    }
    return f;
}

void forthStop(EngineState& es)
{
    es.forthEngineRunning = false;
}

void activateWavetableSynth()
{
    log::line("[Wavetable] DISABLED — compiled path removed, requires factory migration");
}

void deactivateSculptor(EngineState& es)
{
    es.sculptorHeldNotes = std::vector<uint8_t>{};
    es.deactivateFactory();
    es.removeInstrument(ForthInstrument::sculptor);
    es.setInstrumentMode(InstrumentMode());
}

void deactivateFiber(EngineState& es)
{
    if (es.factoryActive && es.forthInstrument == ForthInstrument::fiber) es.deactivateFactory();
    es.removeInstrument(ForthInstrument::fiber);
    es.setInstrumentMode(InstrumentMode());
}

} // namespace zv::routingops
