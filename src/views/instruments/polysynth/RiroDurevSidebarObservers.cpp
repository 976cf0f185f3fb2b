#include "views/instruments/polysynth/RiroDurevSidebarObservers.h"

#include "state/EngineState.h"
#include "views/instruments/polysynth/RiroDurevObservers.h"

namespace zv {

using S = InstrumentPanelState;
using Call = RiroDurevSidebarObservers::Call;

const char* RiroDurevSidebarObservers::setterName(Call call)
{
    switch (call) {
    case Call::shape: return "setRiroDurevShapeFloat";
    case Call::gain: return "setRiroDurevParam";
    case Call::oscBShape: return "setRiroDurevOscBShapeFloat";
    case Call::oscBLevel: return "setRiroDurevOscBLevel";
    case Call::oscBSemitone: return "setRiroDurevOscBSemitone";
    case Call::subLevel: return "setRiroDurevSubLevel";
    case Call::subOctave: return "setRiroDurevSubOctave";
    case Call::cutoff: return "setRiroDurevFilterFromCutoff";
    case Call::resonance: return "setRiroDurevResonance";
    case Call::envAmount: return "setRiroDurevFilterEnvAmount";
    case Call::ampADSR: return "setRiroDurevADSR";
    case Call::filterADSR: return "setRiroDurevFilterADSR";
    case Call::lfoRate: return "setRiroDurevLFORate";
    case Call::lfoDepth: return "setRiroDurevLFODepth";
    case Call::glide: return "setRiroDurevGlideRate";
    }
    return "";
}

std::vector<float> RiroDurevSidebarObservers::arguments(Call call, const S& s)
{
    switch (call) {
    case Call::shape: return {s.oscAMorph};
    case Call::gain: return {9, s.oscALevel}; // parameter 9 is the poly synth's gain
    case Call::oscBShape: return {s.oscBMorph};
    case Call::oscBLevel: return {s.oscBLevel};
    case Call::oscBSemitone: return {s.oscBSemitone};
    case Call::subLevel: return {s.subLevel};
    case Call::subOctave: return {static_cast<float>(s.subOctave)};
    case Call::cutoff: return {RiroDurevObservers::cutoffHz(s.filterCutoff)};
    case Call::resonance: return {RiroDurevObservers::resonance(s.filterResonance)};
    case Call::envAmount: return {s.filterEnvAmount};
    case Call::ampADSR: return {s.ampAttack, s.ampDecay, s.ampSustain, s.ampRelease};
    case Call::filterADSR: return {s.filterAttack, s.filterDecay, s.filterSustain, s.filterRelease};
    case Call::lfoRate: return {s.lfoRate};
    case Call::lfoDepth: return {s.lfoDepth};
    case Call::glide: return {s.glideTime};
    }
    return {};
}

void RiroDurevSidebarObservers::send(Call call)
{
    const std::vector<float> a = arguments(call, state_);
    if (trace_) trace_(setterName(call), a);
    EngineState& e = engine_;
    switch (call) {
    case Call::shape: e.setRiroDurevShapeFloat(a[0]); break;
    case Call::gain: e.setRiroDurevParam(9, a[1]); break;
    case Call::oscBShape: e.setRiroDurevOscBShapeFloat(a[0]); break;
    case Call::oscBLevel: e.setRiroDurevOscBLevel(a[0]); break;
    case Call::oscBSemitone: e.setRiroDurevOscBSemitone(a[0]); break;
    case Call::subLevel: e.setRiroDurevSubLevel(a[0]); break;
    case Call::subOctave: e.setRiroDurevSubOctave(state_.subOctave); break;
    case Call::cutoff: e.setRiroDurevFilterFromCutoff(a[0]); break;
    case Call::resonance: e.setRiroDurevResonance(a[0]); break;
    case Call::envAmount: e.setRiroDurevFilterEnvAmount(a[0]); break;
    case Call::ampADSR: e.setRiroDurevADSR(a[0], a[1], a[2], a[3]); break;
    case Call::filterADSR: e.setRiroDurevFilterADSR(a[0], a[1], a[2], a[3]); break;
    case Call::lfoRate: e.setRiroDurevLFORate(a[0]); break;
    case Call::lfoDepth: e.setRiroDurevLFODepth(a[0]); break;
    case Call::glide: e.setRiroDurevGlideRate(a[0]); break;
    }
}

#define ZV_SEND(group, field, call) \
    watch_.watch<decltype(S::field)>(group, #field, &S::field, [this](decltype(S::field)) { send(call); })

RiroDurevSidebarObservers::RiroDurevSidebarObservers(S& state, EngineState& engine, Trace trace)
    : state_(state), engine_(engine), trace_(std::move(trace)), watch_(state)
{
    const char* osc = "RiroDurevOscObservers";
    // The shape picker follows a morph value that arrives from anywhere; oscillator B's does not.
    watch_.watch<float>(osc, "oscAMorph", &S::oscAMorph, [this](float v) {
        send(Call::shape);
        state_.oscShape = RiroDurevObservers::waveShapeFor(v);
    });
    ZV_SEND(osc, oscALevel, Call::gain);
    ZV_SEND(osc, oscBMorph, Call::oscBShape);
    ZV_SEND(osc, oscBLevel, Call::oscBLevel);
    ZV_SEND(osc, oscBSemitone, Call::oscBSemitone);
    ZV_SEND(osc, subLevel, Call::subLevel);
    ZV_SEND(osc, subOctave, Call::subOctave);
    ZV_SEND(osc, filterCutoff, Call::cutoff);
    ZV_SEND(osc, filterResonance, Call::resonance);
    ZV_SEND(osc, filterEnvAmount, Call::envAmount);

    const char* env = "RiroDurevEnvObservers";
    ZV_SEND(env, ampAttack, Call::ampADSR);
    ZV_SEND(env, ampDecay, Call::ampADSR);
    ZV_SEND(env, ampSustain, Call::ampADSR);
    ZV_SEND(env, ampRelease, Call::ampADSR);
    ZV_SEND(env, filterAttack, Call::filterADSR);
    ZV_SEND(env, filterDecay, Call::filterADSR);
    ZV_SEND(env, filterSustain, Call::filterADSR);
    ZV_SEND(env, filterRelease, Call::filterADSR);
    ZV_SEND(env, lfoRate, Call::lfoRate);
    ZV_SEND(env, lfoDepth, Call::lfoDepth);
    ZV_SEND(env, glideTime, Call::glide);
}

#undef ZV_SEND

} // namespace zv
