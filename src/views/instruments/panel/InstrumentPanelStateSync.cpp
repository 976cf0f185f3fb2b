// The sync operations: each reads a few fields, converts them into engine units and calls
// EngineState. The poly-synth operations act only in the wavetable mode, the arcade operation only
// in the arcade mode; without an engine state nothing is called.
#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/instruments/panel/InstrumentPanelState.h"

namespace zv {

namespace {

using S = InstrumentPanelState;

// The engine state when the mode guard passes and the state is still alive.
EngineState* guarded(const S& s, S::EngineMode mode)
{
    if (s.engineMode != mode) return nullptr;
    return s.engineState.data();
}

EngineState* wavetable(const S& s) { return guarded(s, S::EngineMode::wavetable); }

// The poly synth's block numbers its shapes saw 0, square 1, triangle 2, sine 3.
float blockShape(S::WaveformShape shape)
{
    static constexpr float kShape[] = {3.0f, 0.0f, 1.0f, 2.0f};
    return kShape[static_cast<std::size_t>(shape)];
}

} // namespace

void InstrumentPanelState::syncShape()
{
    EngineState* e = wavetable(*this);
    if (!e) return;
    e->forthEnsureInstrument(ForthInstrument::synth);
    e->setInstrumentParam(2, static_cast<float>(shapeToIndex(oscShape)));
    // The synth instrument is the poly synth, whose voices play the shape of its block.
    e->setRiroDurevShapeFloat(blockShape(oscShape));
}

void InstrumentPanelState::syncPatch()
{
    EngineState* e = wavetable(*this);
    if (!e) return;
    e->synthApplyPatch(ampAttack * 1000.0f, ampDecay * 1000.0f, ampSustain, ampRelease * 1000.0f,
                       filterCutoff * 20000.0f, filterResonance, filterTypeToIndex(filterType), oscALevel);
}

void InstrumentPanelState::syncOscAMorph()
{
    if (EngineState* e = wavetable(*this)) e->setRiroDurevShapeFloat(oscAMorph);
}

void InstrumentPanelState::syncOscASemitone()
{
    if (EngineState* e = wavetable(*this)) e->riroDurevSemitone = oscASemitone;
}

void InstrumentPanelState::syncOscAFineCents()
{
    if (EngineState* e = wavetable(*this)) e->riroDurevFineCents = oscAFineCents;
}

void InstrumentPanelState::syncOscALevelRiroDurev()
{
    if (EngineState* e = wavetable(*this)) e->setRiroDurevParam(9, oscALevel);
}

void InstrumentPanelState::syncOscB()
{
    if (engineMode != EngineMode::wavetable) return;
    if (EngineState* e = engineState.data()) e->setRiroDurevOscBShape(static_cast<uint32_t>(oscBShape));
    if (EngineState* e = engineState.data()) e->setRiroDurevOscBLevel(oscBLevel);
    if (EngineState* e = engineState.data()) e->setRiroDurevOscBSemitone(oscBSemitone);
}

void InstrumentPanelState::syncOscBEnabled()
{
    if (EngineState* e = wavetable(*this)) e->setRiroDurevOscBLevel(oscBEnabled ? oscBLevel : 0.0f);
}

void InstrumentPanelState::syncSub()
{
    if (engineMode != EngineMode::wavetable) return;
    if (EngineState* e = engineState.data()) e->setRiroDurevSubLevel(subLevel);
    if (EngineState* e = engineState.data()) e->setRiroDurevSubOctave(subOctave);
}

void InstrumentPanelState::syncSubEnabled()
{
    if (EngineState* e = wavetable(*this)) e->setRiroDurevSubLevel(subEnabled ? subLevel : 0.0f);
}

void InstrumentPanelState::syncUnisonDetune()
{
    if (EngineState* e = wavetable(*this)) e->riroDurevDetuneCents = unisonDetune;
}

void InstrumentPanelState::syncPolyphony()
{
    if (EngineState* e = wavetable(*this)) e->riroDurevMaxVoices = std::min<int64_t>(polyphony, 6);
}

void InstrumentPanelState::syncLFO()
{
    if (engineMode != EngineMode::wavetable) return;
    if (EngineState* e = engineState.data()) e->setRiroDurevLFORate(lfoRate);
    if (EngineState* e = engineState.data()) e->setRiroDurevLFODepth(lfoDepth);
}

void InstrumentPanelState::syncLFOShape()
{
    // sine, triangle, square, saw, sample and hold in the modulation stage's numbering
    static constexpr uint32_t kEngineShape[] = {0, 5, 2, 3, 4};
    if (EngineState* e = wavetable(*this)) (void)e->setRiroDurevLFOShape(kEngineShape[static_cast<std::size_t>(lfoShape)]);
}

void InstrumentPanelState::syncFilterEnv()
{
    if (EngineState* e = wavetable(*this))
        e->setRiroDurevFilterADSR(filterAttack, filterDecay, filterSustain, filterRelease);
}

void InstrumentPanelState::syncFilterEnvAmount()
{
    if (EngineState* e = wavetable(*this)) e->setRiroDurevFilterEnvAmount(filterEnvAmount);
}

void InstrumentPanelState::syncFilterCutoffRiroDurev()
{
    if (EngineState* e = wavetable(*this)) e->setRiroDurevFilterFromCutoff(filterCutoff * 20000.0f);
}

void InstrumentPanelState::syncFilterResonanceRiroDurev()
{
    if (EngineState* e = wavetable(*this)) e->setRiroDurevResonance(filterResonance * 0.95f);
}

void InstrumentPanelState::syncGlide()
{
    if (EngineState* e = wavetable(*this)) e->setRiroDurevGlideRate(glideTime);
}

// ---- arpeggiator (every mode) ----------------------------------------------------------------

void InstrumentPanelState::syncArp()
{
    // Swing and gate are already the engine's fractions of a step.
    if (EngineState* e = engineState.data()) e->setArpSwing(arpSwing * 100.0f);
    if (EngineState* e = engineState.data()) e->setArpGate(arpGate * 100.0f);
    if (EngineState* e = engineState.data()) {
        e->forthEnsureInstrument(ForthInstrument::arp);
        e->arpBaseBPM = arpTempo;
        e->arpUpdateStepTiming();
    }
    if (EngineState* e = engineState.data()) e->setArpLatch(arpLatch);
}

void InstrumentPanelState::syncArpMode()
{
    if (EngineState* e = engineState.data()) (void)e->setArpPattern(arpModeToIndex(arpMode));
}

void InstrumentPanelState::syncArpOctaves()
{
    EngineState* e = engineState.data();
    if (!e) return;
    // A count below one keeps one octave; the engine keeps at most four.
    (void)e->setArpOctaves(static_cast<uint32_t>(std::clamp<int64_t>(arpOctaves, 1, 4)));
}

void InstrumentPanelState::syncArpEnabled()
{
    EngineState* e = engineState.data();
    if (!e) return;
    if (arpEnabled) {
        e->forthEnsureInstrument(ForthInstrument::arp);
        if (!e->audioEngineActive.get()) (void)e->startWithForthAudio();
    } else if (e->forthInstrument == ForthInstrument::arp) {
        e->forthDeactivateArp();
    }
}

void InstrumentPanelState::syncArpRate()
{
    if (EngineState* e = engineState.data()) (void)e->setArpNoteValue(arpRateToIndex(arpRate));
}

// ---- engine mode, arcade player, effect chain ------------------------------------------------

void InstrumentPanelState::syncEngineMode()
{
    EngineState* e = engineState.data();
    if (!e) return;
    e->setEngineMode(engineModeToIndex(engineMode));
    syncAllForMode();
}

void InstrumentPanelState::syncAllForMode()
{
    if (!engineState) return;
    switch (engineMode) {
    case EngineMode::wavetable:
        syncShape();
        syncOscAMorph();
        syncPatch();
        syncOscASemitone();
        syncOscAFineCents();
        syncOscALevelRiroDurev();
        syncOscB();
        syncOscBEnabled();
        syncSub();
        syncSubEnabled();
        syncUnisonDetune();
        syncPolyphony();
        syncLFO();
        syncLFOShape();
        syncFilterEnv();
        syncFilterEnvAmount();
        syncFilterCutoffRiroDurev();
        syncFilterResonanceRiroDurev();
        syncGlide();
        break;
    case EngineMode::arcade: syncArcadeParams(); break;
    default: break;
    }
}

void InstrumentPanelState::syncArcadeParams()
{
    if (engineMode != EngineMode::arcade) return;
    if (EngineState* e = engineState.data()) e->arcadeSetPlayMode(arcadePlayModeToIndex(arcadePlayMode));
    if (EngineState* e = engineState.data()) e->arcadeSetGain(arcadeGain);
    if (EngineState* e = engineState.data()) (void)e->arcadeSetLoopPoints(arcadeLoopStart, arcadeLoopEnd);
}

void InstrumentPanelState::syncArcadeGranular()
{
    // The arcade player has no grain engine: the grain fields stay in the panel.
}

void InstrumentPanelState::syncFxChain()
{
    EngineState* e = engineState.data();
    if (!e) return;
    EngineState::FxChainSettings fx;
    fx.reverbEnabled = reverbEnabled;
    fx.reverbRoomSize = reverbSize;
    fx.reverbDamping = reverbDamping;
    fx.reverbWet = reverbMix;
    fx.reverbWidth = reverbWidth;
    fx.delayEnabled = delayEnabled;
    fx.delayTimeMs = delayTime * 1000.0f;
    fx.delayFeedback = delayFeedback;
    fx.delayMix = delayMix;
    fx.compEnabled = compEnabled;
    fx.compThresholdDb = compThreshold;
    fx.compRatio = compRatio;
    fx.compAttackMs = compAttack;
    fx.compReleaseMs = compRelease;
    fx.compMakeupDb = compMakeup;
    fx.morpherEnabled = morpherEnabled;
    fx.morpherAmount = morpherAmount;
    fx.pitchShiftEnabled = pitchShiftEnabled;
    fx.pitchShiftRatio = std::pow(2.0f, pitchShiftSemitones / 12.0f);
    fx.pitchShiftGrainSize = pitchShiftGrainSize;
    fx.pitchShiftMix = pitchShiftMix;
    e->applyFxChain(fx);
}

} // namespace zv
