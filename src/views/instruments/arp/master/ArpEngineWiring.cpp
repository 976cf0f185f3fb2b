#include "views/instruments/arp/master/ArpEngineWiring.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace zv {

using S = ArpPatternEditorState;

namespace {
// Equality that lets a field holding "not a number" settle instead of counting as changed forever.
template <class T>
bool same(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>) return a == b || (std::isnan(a) && std::isnan(b));
    else return a == b;
}
float f(double v) { return static_cast<float>(v); }
} // namespace

void syncAllStepDataFrom(const S& state, ArpEngineCalls& calls)
{
    const std::vector<S::Step> steps = state.steps;
    const std::size_t n = std::min<std::size_t>(steps.size(), 128);
    for (std::size_t k = 0; k < n; ++k) {
        const S::Step& s = steps[k];
        const auto i = static_cast<int64_t>(k);
        ZV_ARP_CALL(calls, setArpStepVelocity, i, f(static_cast<double>(s.velocity) / 127.0));
        ZV_ARP_CALL(calls, setArpStepEnabled, i, s.enabled);
        ZV_ARP_CALL(calls, setArpStepTie, i, s.tie);
        ZV_ARP_CALL(calls, setArpStepGate, i, f(s.gate));
        ZV_ARP_CALL(calls, setArpStepTranspose, i, s.transpose);
        ZV_ARP_CALL(calls, setArpStepProbability, i, s.probability);
        ZV_ARP_CALL(calls, setArpStepRatchet, i, s.ratchet);
        ZV_ARP_CALL(calls, setArpStepShape, i, s.shape);
    }
}

template <class T>
void ArpEngineWiring::watch(const char* group, const char* field, T S::*member, bool guarded,
                            std::function<void()> action)
{
    auto seen = std::make_shared<T>(state_.*member);
    S& s = state_;
    handlers_.push_back(Handler{
        Entry{group, field},
        [seen, &s, member] { *seen = s.*member; },
        [seen, &s, member] {
            if (same(*seen, s.*member)) return false;
            *seen = s.*member;
            return true;
        },
        [&s, guarded, action = std::move(action)] {
            if (guarded && s.isApplyingPreset) return;
            action();
        },
    });
}

void ArpEngineWiring::pair(int64_t paramId, uint8_t S::*field)
{
    if (const auto cc = calls_.tryAutoPairCC(paramId)) state_.*field = *cc;
}

ArpEngineWiring::ArpEngineWiring(S& state, ArpEngineCalls& calls) : state_(state), calls_(calls)
{
    const char* w1 = "ArpEngineWiring";
    watch(w1, "patternEnabled", &S::patternEnabled, false, [this] { ZV_ARP_CALL(calls_, setArpEnabled, state_.patternEnabled); });
    watch(w1, "isPlaying", &S::isPlaying, false, [this] { ZV_ARP_CALL(calls_, setArpEnabled, state_.isPlaying); });
    watch(w1, "direction", &S::direction, true, [this] { ZV_ARP_CALL(calls_, setArpPattern, S::patternIndex(state_.direction)); });
    watch(w1, "rate", &S::rate, true, [this] { ZV_ARP_CALL(calls_, setArpRate, S::rateIndex(state_.rate)); });
    // Handed over as an unsigned count; a negative count means the least the engine takes.
    watch(w1, "octaveRange", &S::octaveRange, true,
          [this] { ZV_ARP_CALL(calls_, setArpOctaves, static_cast<uint32_t>(std::clamp<int64_t>(state_.octaveRange, 0, 0xffffffff))); });
    watch(w1, "gateLength", &S::gateLength, true, [this] {
        ZV_ARP_CALL(calls_, setArpGate, f(state_.gateLength));
        pair(4, &S::ccGate);
    });

    const char* w2 = "ArpEngineWiring2";
    watch(w2, "swing", &S::swing, false, [this] {
        ZV_ARP_CALL(calls_, setArpSwing, f(state_.swing));
        pair(6, &S::ccSwing);
    });
    watch(w2, "isLatched", &S::isLatched, false, [this] { ZV_ARP_CALL(calls_, setArpLatch, state_.isLatched); });
    watch(w2, "selectedShape", &S::selectedShape, true, [this] {
        ZV_ARP_CALL(calls_, setArpShape, state_.selectedShape);
        pair(8, &S::ccShape);
    });
    watch(w2, "saturation", &S::saturation, true, [this] {
        ZV_ARP_CALL(calls_, setArpSaturation, f(state_.saturation / 100));
        pair(9, &S::ccWarmth);
    });
    watch(w2, "breatheDepth", &S::breatheDepth, true, [this] {
        ZV_ARP_CALL(calls_, setArpBreathe, f(state_.breatheDepth / 100));
        pair(43, &S::ccBreathe);
    });

    const char* w3 = "ArpEngineWiring3";
    watch(w3, "attackMs", &S::attackMs, true, [this] { ZV_ARP_CALL(calls_, setArpAttack, f(state_.attackMs)); });
    watch(w3, "decayMs", &S::decayMs, true, [this] { ZV_ARP_CALL(calls_, setArpDecay, f(state_.decayMs)); });
    watch(w3, "sustainLevel", &S::sustainLevel, true, [this] { ZV_ARP_CALL(calls_, setArpSustain, f(state_.sustainLevel / 100)); });
    watch(w3, "releaseMs", &S::releaseMs, true, [this] { ZV_ARP_CALL(calls_, setArpRelease, f(state_.releaseMs)); });

    const char* w4 = "ArpEngineWiring4";
    watch(w4, "detuneAmount", &S::detuneAmount, true, [this] { ZV_ARP_CALL(calls_, setArpDetune, f(state_.detuneAmount / 100)); });
    watch(w4, "filterCutoff", &S::filterCutoff, true, [this] { ZV_ARP_CALL(calls_, setArpFilterCutoff, f(state_.filterCutoff)); });

    const char* w4b = "ArpEngineWiring4b";
    watch(w4b, "filterResonance", &S::filterResonance, true,
          [this] { ZV_ARP_CALL(calls_, setArpFilterResonance, f(state_.filterResonance / 10 + 0.5)); });
    watch(w4b, "filterEnvDepth", &S::filterEnvDepth, true,
          [this] { ZV_ARP_CALL(calls_, setArpFilterEnvDepth, f(state_.filterEnvDepth / 100)); });
    watch(w4b, "filterEnvDecay", &S::filterEnvDecay, true,
          [this] { ZV_ARP_CALL(calls_, setArpFilterEnvDecay, f(state_.filterEnvDecay)); });

    const char* w5 = "ArpEngineWiring5";
    watch(w5, "chaos", &S::chaos, true, [this] {
        ZV_ARP_CALL(calls_, setArpChaos, f(state_.chaos / 100));
        pair(51, &S::ccChaos);
    });
    watch(w5, "drift", &S::drift, true, [this] {
        ZV_ARP_CALL(calls_, setArpDrift, f(state_.drift / 100));
        pair(52, &S::ccDrift);
    });
    watch(w5, "evolution", &S::evolution, true, [this] {
        ZV_ARP_CALL(calls_, setArpEvolution, f(state_.evolution));
        pair(53, &S::ccEvolution);
    });

    const char* w6 = "ArpEngineWiring6";
    auto euclidean = [this] { ZV_ARP_CALL(calls_, setArpEuclidean, state_.euclideanSteps, state_.euclideanPulses, state_.euclideanRotation); };
    watch(w6, "euclideanPulses", &S::euclideanPulses, false, euclidean);
    watch(w6, "euclideanSteps", &S::euclideanSteps, false, euclidean);
    watch(w6, "euclideanRotation", &S::euclideanRotation, false, euclidean);
    watch(w6, "mpeEnabled", &S::mpeEnabled, false, [this] { ZV_ARP_CALL(calls_, setArpMPEEnabled, state_.mpeEnabled); });
    watch(w6, "chordMode", &S::chordMode, true, [this] { ZV_ARP_CALL(calls_, setArpChordMode, state_.chordMode); });
    watch(w6, "bpm", &S::bpm, true, [this] { ZV_ARP_CALL(calls_, setArpTempo, f(state_.bpm)); });
    watch(w6, "isSequenceMode", &S::isSequenceMode, true, [this] {
        if (state_.isSequenceMode) calls_.setArpSequence(S::lateNightSequence);
        else ZV_ARP_CALL(calls_, clearArpSequence);
    });

    const char* w7 = "ArpEngineWiring7";
    watch(w7, "modLFORate", &S::modLFORate, true, [this] { ZV_ARP_CALL(calls_, setArpModLFORate, f(state_.modLFORate)); });
    watch(w7, "modLFOShape", &S::modLFOShape, true, [this] { ZV_ARP_CALL(calls_, setArpModLFOShape, state_.modLFOShape); });
    watch(w7, "modFilterDepth", &S::modFilterDepth, true,
          [this] { ZV_ARP_CALL(calls_, setArpModFilterDepth, f(state_.modFilterDepth / 100)); });
    watch(w7, "modTremoloDepth", &S::modTremoloDepth, true,
          [this] { ZV_ARP_CALL(calls_, setArpModTremoloDepth, f(state_.modTremoloDepth / 100)); });
    // Every application of a preset, also of the one already active, sends its whole result.
    watch(w7, "activePreset", &S::presetApplications, false, [this] { fullPush(); });

    const char* w8 = "ArpEngineWiring8";
    watch(w8, "velocitySensitivity", &S::velocitySensitivity, false,
          [this] { ZV_ARP_CALL(calls_, setArpVelocitySensitivity, f(state_.velocitySensitivity / 100)); });
    watch(w8, "arpGain", &S::arpGain, false, [this] { ZV_ARP_CALL(calls_, setArpGain, f(state_.arpGain / 100)); });
    watch(w8, "accentAmount", &S::accentAmount, true, [this] { ZV_ARP_CALL(calls_, setArpAccentAmount, f(state_.accentAmount / 100)); });
    watch(w8, "accentThreshold", &S::accentThreshold, true,
          [this] { ZV_ARP_CALL(calls_, setArpAccentThreshold, f(state_.accentThreshold / 100)); });
    watch(w8, "accentDecay", &S::accentDecay, true, [this] { ZV_ARP_CALL(calls_, setArpAccentDecay, f(state_.accentDecay / 100)); });
    watch(w8, "glideRate", &S::glideRate, true, [this] { ZV_ARP_CALL(calls_, setArpGlideRate, f(state_.glideRate / 100)); });
    watch(w8, "velToFilterEnv", &S::velToFilterEnv, true,
          [this] { ZV_ARP_CALL(calls_, setArpVelToFilterEnv, f(state_.velToFilterEnv / 100)); });
}

ArpEngineWiring::~ArpEngineWiring() { stop(); }

void ArpEngineWiring::start()
{
    if (running_) return;
    for (auto& h : handlers_) h.prime();
    subscription_ = state_.subscribe([this] { check(); });
    running_ = true;
}

void ArpEngineWiring::stop()
{
    if (!running_) return;
    state_.unsubscribe(subscription_);
    subscription_ = -1;
    running_ = false;
}

void ArpEngineWiring::check()
{
    // A pairing writes a controller field and the handlers of a later announce see the rest; a
    // change made by a handler is picked up by the outer pass, so no handler runs twice for one
    // change.
    if (checking_) return;
    checking_ = true;
    bool again = true;
    while (again) {
        again = false;
        for (auto& h : handlers_) {
            if (!h.changed()) continue;
            h.action();
            again = true;
        }
    }
    checking_ = false;
}

namespace {
// The groups of settings both pushes send, each in its own order.
void pushSound(const S& s, ArpEngineCalls& e)
{
    ZV_ARP_CALL(e, setArpSaturation, f(s.saturation / 100));
    ZV_ARP_CALL(e, setArpBreathe, f(s.breatheDepth / 100));
    ZV_ARP_CALL(e, setArpAttack, f(s.attackMs));
    ZV_ARP_CALL(e, setArpDecay, f(s.decayMs));
    ZV_ARP_CALL(e, setArpSustain, f(s.sustainLevel / 100));
    ZV_ARP_CALL(e, setArpRelease, f(s.releaseMs));
    ZV_ARP_CALL(e, setArpDetune, f(s.detuneAmount / 100));
    ZV_ARP_CALL(e, setArpFilterCutoff, f(s.filterCutoff));
    ZV_ARP_CALL(e, setArpFilterResonance, f(s.filterResonance / 10 + 0.5));
    ZV_ARP_CALL(e, setArpFilterEnvDepth, f(s.filterEnvDepth / 100));
    ZV_ARP_CALL(e, setArpFilterEnvDecay, f(s.filterEnvDecay));
}
void pushGroove(const S& s, ArpEngineCalls& e)
{
    ZV_ARP_CALL(e, setArpGate, f(s.gateLength));
    ZV_ARP_CALL(e, setArpSwing, f(s.swing));
    ZV_ARP_CALL(e, setArpChaos, f(s.chaos / 100));
    ZV_ARP_CALL(e, setArpDrift, f(s.drift / 100));
}
void pushModulation(const S& s, ArpEngineCalls& e)
{
    ZV_ARP_CALL(e, setArpModLFORate, f(s.modLFORate));
    ZV_ARP_CALL(e, setArpModFilterDepth, f(s.modFilterDepth / 100));
    ZV_ARP_CALL(e, setArpModTremoloDepth, f(s.modTremoloDepth / 100));
    ZV_ARP_CALL(e, setArpModLFOShape, s.modLFOShape);
}
void pushDynamics(const S& s, ArpEngineCalls& e)
{
    ZV_ARP_CALL(e, setArpVelocitySensitivity, f(s.velocitySensitivity / 100));
    ZV_ARP_CALL(e, setArpGain, f(s.arpGain / 100));
    ZV_ARP_CALL(e, setArpAccentAmount, f(s.accentAmount / 100));
    ZV_ARP_CALL(e, setArpAccentThreshold, f(s.accentThreshold / 100));
    ZV_ARP_CALL(e, setArpAccentDecay, f(s.accentDecay / 100));
    ZV_ARP_CALL(e, setArpGlideRate, f(s.glideRate / 100));
    ZV_ARP_CALL(e, setArpVelToFilterEnv, f(s.velToFilterEnv / 100));
}
} // namespace

void ArpEngineWiring::fullPush()
{
    const S& s = state_;
    ArpEngineCalls& e = calls_;
    ZV_ARP_CALL(e, setArpShape, s.selectedShape);
    ZV_ARP_CALL(e, setArpTempo, f(s.bpm));
    ZV_ARP_CALL(e, setArpChordMode, s.chordMode);
    pushSound(s, e);
    pushGroove(s, e);
    pushModulation(s, e);
    pushDynamics(s, e);
    if (s.isSequenceMode) e.setArpSequence(S::lateNightSequence);
    else ZV_ARP_CALL(e, clearArpSequence);
    syncAllStepDataFrom(s, e);
}

void ArpEngineWiring::appear()
{
    EngineState& engine = calls_.engine();
    S& s = state_;
    ArpEngineCalls& e = calls_;
    s.heldNotes.assign(engine.arpHeldNotes.begin(), engine.arpHeldNotes.end());
    if (!engine.arpPhysicallyHeldKeys.empty()) {
        s.announce();
        return;
    }
    e.releaseArpeggiator();
    if (!s.activePreset) s.applyPreset(S::PatternPreset::pulseDrive);
    // The first call makes the arpeggiator the current instrument.
    ZV_ARP_CALL(e, setArpChordMode, s.chordMode);
    ZV_ARP_CALL(e, setArpTempo, f(s.bpm));
    ZV_ARP_CALL(e, setArpShape, s.selectedShape);
    pushSound(s, e);
    pushModulation(s, e);
    pushGroove(s, e);
    pushDynamics(s, e);
    syncAllStepDataFrom(s, e);
    if (s.isSequenceMode) e.setArpSequence(S::lateNightSequence);
    s.patternEnabled = true;
    s.isPlaying = true;
    s.announce();
}

void ArpEngineWiring::disappear() { calls_.releaseArpeggiator(); }

std::vector<ArpEngineWiring::Entry> ArpEngineWiring::entries() const
{
    std::vector<Entry> out;
    for (const auto& h : handlers_) out.push_back(h.entry);
    return out;
}

} // namespace zv
