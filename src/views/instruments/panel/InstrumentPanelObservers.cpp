#include "views/instruments/panel/InstrumentPanelObservers.h"

#include <memory>

namespace zv {

using S = InstrumentPanelState;

template <class T>
void InstrumentPanelObservers::watch(const char* group, const char* field, T S::*member, const char* opName,
                                     Operation op)
{
    auto seen = std::make_shared<T>(state_.*member);
    S& s = state_;
    observers_.push_back(Observer{
        Entry{group, field, opName},
        op,
        [seen, &s, member] { *seen = s.*member; },
        [seen, &s, member] {
            if (*seen == s.*member) return false;
            *seen = s.*member;
            return true;
        },
    });
}

#define ZV_WATCH(group, field, op) watch(group, #field, &S::field, #op, &S::op)

InstrumentPanelObservers::InstrumentPanelObservers(InstrumentPanelState& state, Runner runner)
    : state_(state), runner_(std::move(runner))
{
    if (!runner_) runner_ = [this](const std::string&, Operation op) { (state_.*op)(); };

    const char* core = "SynthChangeObservers";
    ZV_WATCH(core, oscShape, syncShape);
    ZV_WATCH(core, ampAttack, syncPatch);
    ZV_WATCH(core, ampDecay, syncPatch);
    ZV_WATCH(core, ampSustain, syncPatch);
    ZV_WATCH(core, ampRelease, syncPatch);
    ZV_WATCH(core, filterCutoff, syncPatch);
    ZV_WATCH(core, filterResonance, syncPatch);
    ZV_WATCH(core, filterType, syncPatch);
    ZV_WATCH(core, oscALevel, syncPatch);
    ZV_WATCH(core, engineMode, syncEngineMode);
    ZV_WATCH(core, arpSwing, syncArp);
    ZV_WATCH(core, arpGate, syncArp);
    ZV_WATCH(core, arpTempo, syncArp);
    ZV_WATCH(core, arpLatch, syncArp);

    const char* ext = "SynthExtendedObservers";
    ZV_WATCH(ext, oscBShape, syncOscB);
    ZV_WATCH(ext, oscBLevel, syncOscB);
    ZV_WATCH(ext, oscBSemitone, syncOscB);
    ZV_WATCH(ext, subLevel, syncSub);
    ZV_WATCH(ext, subOctave, syncSub);
    ZV_WATCH(ext, lfoRate, syncLFO);
    ZV_WATCH(ext, lfoDepth, syncLFO);
    ZV_WATCH(ext, lfoShape, syncLFOShape);
    ZV_WATCH(ext, filterAttack, syncFilterEnv);
    ZV_WATCH(ext, filterDecay, syncFilterEnv);
    ZV_WATCH(ext, filterSustain, syncFilterEnv);
    ZV_WATCH(ext, filterRelease, syncFilterEnv);
    ZV_WATCH(ext, glideTime, syncGlide);
    ZV_WATCH(ext, arpMode, syncArpMode);
    ZV_WATCH(ext, arpRate, syncArpRate);
    ZV_WATCH(ext, arpOctaves, syncArpOctaves);
    ZV_WATCH(ext, arpEnabled, syncArpEnabled);

    const char* rd = "FxReverbDelayObservers";
    ZV_WATCH(rd, reverbEnabled, syncFxChain);
    ZV_WATCH(rd, reverbSize, syncFxChain);
    ZV_WATCH(rd, reverbDamping, syncFxChain);
    ZV_WATCH(rd, reverbMix, syncFxChain);
    ZV_WATCH(rd, reverbWidth, syncFxChain);
    ZV_WATCH(rd, delayEnabled, syncFxChain);
    ZV_WATCH(rd, delayTime, syncFxChain);
    ZV_WATCH(rd, delayFeedback, syncFxChain);
    ZV_WATCH(rd, delayMix, syncFxChain);

    const char* cm = "FxCompMorphObservers";
    ZV_WATCH(cm, compEnabled, syncFxChain);
    ZV_WATCH(cm, compThreshold, syncFxChain);
    ZV_WATCH(cm, compRatio, syncFxChain);
    ZV_WATCH(cm, compAttack, syncFxChain);
    ZV_WATCH(cm, compRelease, syncFxChain);
    ZV_WATCH(cm, compMakeup, syncFxChain);
    ZV_WATCH(cm, morpherEnabled, syncFxChain);
    ZV_WATCH(cm, morpherAmount, syncFxChain);
    ZV_WATCH(cm, pitchShiftEnabled, syncFxChain);
    ZV_WATCH(cm, pitchShiftSemitones, syncFxChain);
    ZV_WATCH(cm, pitchShiftGrainSize, syncFxChain);
    ZV_WATCH(cm, pitchShiftMix, syncFxChain);

    const char* ar = "ArcadeChangeObservers";
    ZV_WATCH(ar, arcadePlayMode, syncArcadeParams);
    ZV_WATCH(ar, arcadeSampleBeats, syncArcadeParams);
    ZV_WATCH(ar, arcadeRootNote, syncArcadeParams);
    ZV_WATCH(ar, arcadeReverse, syncArcadeParams);
    ZV_WATCH(ar, arcadeGain, syncArcadeParams);
    ZV_WATCH(ar, arcadeVintage, syncArcadeParams);
    ZV_WATCH(ar, arcadeLoopStart, syncArcadeParams);
    ZV_WATCH(ar, arcadeLoopEnd, syncArcadeParams);
    ZV_WATCH(ar, arcadeGrainSize, syncArcadeGranular);
    ZV_WATCH(ar, arcadeGrainDensity, syncArcadeGranular);
    ZV_WATCH(ar, arcadeGrainPosition, syncArcadeGranular);
    ZV_WATCH(ar, arcadeGrainPositionRandom, syncArcadeGranular);
    ZV_WATCH(ar, arcadeGrainPitch, syncArcadeGranular);
    ZV_WATCH(ar, arcadeGrainPitchRandom, syncArcadeGranular);

    const char* osc = "RiroDurevWiringOscObservers";
    ZV_WATCH(osc, oscAMorph, syncOscAMorph);
    ZV_WATCH(osc, oscASemitone, syncOscASemitone);
    ZV_WATCH(osc, oscAFineCents, syncOscAFineCents);
    ZV_WATCH(osc, oscBEnabled, syncOscBEnabled);
    ZV_WATCH(osc, subEnabled, syncSubEnabled);
    ZV_WATCH(osc, unisonDetune, syncUnisonDetune);
    ZV_WATCH(osc, filterEnvAmount, syncFilterEnvAmount);
    ZV_WATCH(osc, filterCutoff, syncFilterCutoffRiroDurev);
    ZV_WATCH(osc, filterResonance, syncFilterResonanceRiroDurev);

    const char* voice = "RiroDurevWiringVoiceObservers";
    ZV_WATCH(voice, polyphony, syncPolyphony);
    ZV_WATCH(voice, oscALevel, syncOscALevelRiroDurev);

    subscription_ = state_.subscribe([this] { check(); });
}

#undef ZV_WATCH

InstrumentPanelObservers::~InstrumentPanelObservers() { state_.unsubscribe(subscription_); }

void InstrumentPanelObservers::start()
{
    for (auto& o : observers_) o.prime();
    running_ = true;
}

void InstrumentPanelObservers::stop() { running_ = false; }

void InstrumentPanelObservers::check()
{
    if (!running_) return;
    // Every changed field is found first, then the actions run: an action that writes fields
    // (none does today) cannot hide another field's change.
    std::vector<const Observer*> due;
    for (auto& o : observers_)
        if (o.changed()) due.push_back(&o);
    for (const Observer* o : due) runner_(o->entry.operation, o->op);
}

std::vector<InstrumentPanelObservers::Entry> InstrumentPanelObservers::entries() const
{
    std::vector<Entry> out;
    for (const auto& o : observers_) out.push_back(o.entry);
    return out;
}

} // namespace zv
