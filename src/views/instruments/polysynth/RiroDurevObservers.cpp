#include "views/instruments/polysynth/RiroDurevObservers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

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

// Equality that lets a field holding "not a number" settle instead of counting as changed forever.
template <class T>
bool same(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>) return a == b || (std::isnan(a) && std::isnan(b));
    else return a == b;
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

template <class T>
void RiroDurevObservers::watch(const char* group, const char* field, T S::*member, std::function<void(T)> action)
{
    auto seen = std::make_shared<T>(state_.*member);
    S& s = state_;
    observers_.push_back(Observer{
        Entry{group, field},
        [&s, member, action] { action(s.*member); },
        [seen, &s, member] { *seen = s.*member; },
        [seen, &s, member] {
            if (same(*seen, s.*member)) return false;
            *seen = s.*member;
            return true;
        },
    });
}

#define ZV_ON(group, field, body) watch<decltype(S::field)>(group, #field, &S::field, [this](decltype(S::field) v) body)

RiroDurevObservers::RiroDurevObservers(InstrumentPanelState& state, EngineState& engine, FxHook fxChanged)
    : state_(state), engine_(engine), fxChanged_(std::move(fxChanged))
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
    ZV_ON(filter, filterCutoff, { engine_.setRiroDurevFilterFromCutoff(v * 20000.0f); });
    ZV_ON(filter, filterResonance, { engine_.setRiroDurevResonance(v * 0.95f); });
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

void RiroDurevObservers::start()
{
    if (running_) return;
    for (auto& o : observers_) o.prime();
    subscription_ = state_.subscribe([this] { check(); });
    running_ = true;
}

void RiroDurevObservers::stop()
{
    if (!running_) return;
    state_.unsubscribe(subscription_);
    subscription_ = -1;
    running_ = false;
}

void RiroDurevObservers::check()
{
    // A handler that writes a field (the shape buttons' follow-up) announces again; the outer
    // pass picks that up, so no handler runs twice for one change.
    if (checking_) return;
    checking_ = true;
    bool again = true;
    while (again) {
        again = false;
        for (auto& o : observers_) {
            if (!o.changed()) continue;
            o.action();
            again = true;
        }
    }
    checking_ = false;
}

void RiroDurevObservers::syncAmpADSR()
{
    engine_.setRiroDurevADSR(state_.ampAttack, state_.ampDecay, state_.ampSustain, state_.ampRelease);
}

void RiroDurevObservers::syncFilterADSR()
{
    engine_.setRiroDurevFilterADSR(state_.filterAttack, state_.filterDecay, state_.filterSustain,
                                   state_.filterRelease);
}

std::vector<RiroDurevObservers::Entry> RiroDurevObservers::entries() const
{
    std::vector<Entry> out;
    for (const auto& o : observers_) out.push_back(o.entry);
    return out;
}

} // namespace zv
