#include "views/instruments/polysynth/RiroDurevObservers.h"

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"

namespace zv {

using S = InstrumentPanelState;

namespace {
// Nearest whole number, halves away from zero; anything that is no such number gives -1.
long long roundedPosition(float v)
{
    if (!std::isfinite(v) || std::abs(v) > 1e9f) return -1;
    return std::llround(v);
}
} // namespace

S::WaveformShape RiroDurevObservers::waveShapeFor(float position)
{
    switch (roundedPosition(position)) {
    case 0: return S::WaveformShape::saw;
    case 1: return S::WaveformShape::square;
    case 2: return S::WaveformShape::triangle;
    default: return S::WaveformShape::sine;
    }
}

S::OscShape RiroDurevObservers::oscShapeFor(float position)
{
    switch (roundedPosition(position)) {
    case 0: return S::OscShape::sawtooth;
    case 1: return S::OscShape::square;
    case 2: return S::OscShape::triangle;
    default: return S::OscShape::sine;
    }
}

float RiroDurevObservers::shapeIndex(S::WaveformShape s)
{
    switch (s) {
    case S::WaveformShape::saw: return 0;
    case S::WaveformShape::square: return 1;
    case S::WaveformShape::triangle: return 2;
    case S::WaveformShape::sine: return 3;
    }
    return 3;
}

float RiroDurevObservers::shapeIndex(S::OscShape s)
{
    switch (s) {
    case S::OscShape::sawtooth: return 0;
    case S::OscShape::square: return 1;
    case S::OscShape::triangle: return 2;
    case S::OscShape::sine: return 3;
    }
    return 3;
}

#define ZV_ON(group, field, body) watch_.watch<decltype(S::field)>(group, #field, &S::field, [this](decltype(S::field) v) body)

RiroDurevObservers::RiroDurevObservers(InstrumentPanelState& state, EngineState& engine, FxHook fxChanged)
    : state_(state), engine_(engine), fxChanged_(std::move(fxChanged)), watch_(state)
{
    if (!fxChanged_) fxChanged_ = [this] { state_.syncFxChain(); };

    const char* osc = "RiroDurevObservers";
    ZV_ON(osc, oscAMorph, {
        engine_.setRiroDurevShapeFloat(v);
        state_.oscShape = waveShapeFor(v);
    });
    ZV_ON(osc, oscALevel, { engine_.setRiroDurevParam(9, v); });
    ZV_ON(osc, phaseOffset, { engine_.setRiroDurevPhaseOffset(v); });
    ZV_ON(osc, oscASemitone, { engine_.riroDurevSemitone = v; });
    ZV_ON(osc, oscAFineCents, { engine_.riroDurevFineCents = v; });

    const char* filter = "RiroDurevFilterObservers";
    ZV_ON(filter, unisonDetune, { engine_.riroDurevDetuneCents = v; });
    ZV_ON(filter, filterCutoff, { engine_.setRiroDurevFilterFromCutoff(cutoffHz(v)); });
    ZV_ON(filter, filterResonance, { engine_.setRiroDurevResonance(resonance(v)); });
    ZV_ON(filter, filterEnvAmount, { engine_.setRiroDurevFilterEnvAmount(v); });
    ZV_ON(filter, keyTracking, { engine_.setRiroDurevKeyTracking(v); });
    ZV_ON(filter, velSensitivity, { engine_.setRiroDurevVelToFilter(v); });

    const char* adsr = "RiroDurevADSRObservers";
    ZV_ON(adsr, ampAttack, { (void)v; syncAmpADSR(); });
    ZV_ON(adsr, ampDecay, { (void)v; syncAmpADSR(); });
    ZV_ON(adsr, ampSustain, { (void)v; syncAmpADSR(); });
    ZV_ON(adsr, ampRelease, { (void)v; syncAmpADSR(); });
    ZV_ON(adsr, polyphony, { engine_.riroDurevMaxVoices = std::min<int64_t>(v, 6); });
    ZV_ON(adsr, glideTime, { engine_.setRiroDurevGlideRate(v); });

    const char* more = "RiroDurevNewObservers";
    ZV_ON(more, oscBEnabled, { engine_.setRiroDurevOscBLevel(v ? state_.oscBLevel : 0.0f); });
    ZV_ON(more, oscBMorph, {
        engine_.setRiroDurevOscBShapeFloat(v);
        state_.oscBShape = oscShapeFor(v);
    });
    ZV_ON(more, oscBLevel, {
        if (state_.oscBEnabled) engine_.setRiroDurevOscBLevel(v);
    });
    ZV_ON(more, oscBSemitone, { engine_.setRiroDurevOscBSemitone(v); });
    ZV_ON(more, subEnabled, { engine_.setRiroDurevSubLevel(v ? state_.subLevel : 0.0f); });
    ZV_ON(more, subLevel, {
        if (state_.subEnabled) engine_.setRiroDurevSubLevel(v);
    });
    ZV_ON(more, subOctave, { engine_.setRiroDurevSubOctave(v); });
    ZV_ON(more, filterAttack, { (void)v; syncFilterADSR(); });
    ZV_ON(more, filterDecay, { (void)v; syncFilterADSR(); });
    ZV_ON(more, filterSustain, { (void)v; syncFilterADSR(); });
    ZV_ON(more, filterRelease, { (void)v; syncFilterADSR(); });
    ZV_ON(more, lfoRate, { engine_.setRiroDurevLFORate(v); });
    ZV_ON(more, lfoDepth, { engine_.setRiroDurevLFODepth(v); });
    ZV_ON(more, lfo2Rate, { engine_.setRiroDurevLFORate(int64_t{0}, v); });
    ZV_ON(more, lfo2Depth, { engine_.setRiroDurevLFODepth(int64_t{0}, v); });

    const char* fx = "RiroDurevFxObservers";
    ZV_ON(fx, reverbEnabled, { (void)v; fxChanged_(); });
    ZV_ON(fx, reverbSize, { (void)v; fxChanged_(); });
    ZV_ON(fx, reverbDamping, { (void)v; fxChanged_(); });
    ZV_ON(fx, reverbMix, { (void)v; fxChanged_(); });
    ZV_ON(fx, reverbPreDelay, { (void)v; fxChanged_(); });
    ZV_ON(fx, reverbWidth, { (void)v; fxChanged_(); });
    ZV_ON(fx, delayEnabled, { (void)v; fxChanged_(); });
    ZV_ON(fx, delayTime, { (void)v; fxChanged_(); });
    ZV_ON(fx, delayFeedback, { (void)v; fxChanged_(); });
    ZV_ON(fx, delayMix, { (void)v; fxChanged_(); });
    ZV_ON(fx, delaySync, { (void)v; fxChanged_(); });
    ZV_ON(fx, delayPingPong, { (void)v; fxChanged_(); });

    const char* fx2 = "RiroDurevFxObservers2";
    ZV_ON(fx2, compEnabled, { (void)v; fxChanged_(); });
    ZV_ON(fx2, compThreshold, { (void)v; fxChanged_(); });
    ZV_ON(fx2, compRatio, { (void)v; fxChanged_(); });
    ZV_ON(fx2, compAttack, { (void)v; fxChanged_(); });
    ZV_ON(fx2, compRelease, { (void)v; fxChanged_(); });
    ZV_ON(fx2, compMakeup, { (void)v; fxChanged_(); });
    ZV_ON(fx2, morpherEnabled, { (void)v; fxChanged_(); });
    ZV_ON(fx2, morpherAmount, { (void)v; fxChanged_(); });
    ZV_ON(fx2, morpherRate, { (void)v; fxChanged_(); });
    ZV_ON(fx2, morpherDepth, { (void)v; fxChanged_(); });
    ZV_ON(fx2, morpherFormant, { (void)v; fxChanged_(); });
    ZV_ON(fx2, pitchShiftEnabled, { (void)v; fxChanged_(); });
    ZV_ON(fx2, pitchShiftSemitones, { (void)v; fxChanged_(); });
    ZV_ON(fx2, pitchShiftGrainSize, { (void)v; fxChanged_(); });
    ZV_ON(fx2, pitchShiftMix, { (void)v; fxChanged_(); });
}

#undef ZV_ON

RiroDurevObservers::~RiroDurevObservers() { stop(); }

void RiroDurevObservers::syncAmpADSR()
{
    engine_.setRiroDurevADSR(state_.ampAttack, state_.ampDecay, state_.ampSustain, state_.ampRelease);
}

void RiroDurevObservers::syncFilterADSR()
{
    engine_.setRiroDurevFilterADSR(state_.filterAttack, state_.filterDecay, state_.filterSustain,
                                   state_.filterRelease);
}

} // namespace zv
