#include "bridge/Modulation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "bridge/ArpVoice.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/dsp/DSPHost.h"

namespace zv {

using rt::ld;
using rt::st;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float* factoryParams(DSPHost* host) { return reinterpret_cast<float*>(host->factoryParamsBuffer); }
float fpGet(DSPHost* h, int64_t k) { return rt::load(factoryParams(h), k); }
void fpSet(DSPHost* h, int64_t k, float v) { rt::store(factoryParams(h), k, v); }
float epGet(DSPHost* h, int64_t k) { return rt::load(h->extParamsBuffer, k); }
void epSet(DSPHost* h, int64_t k, float v) { rt::store(h->extParamsBuffer, k, v); }

// Draws for the envelope variants: [0, 1).
float unitDraw(uint32_t& s) { return static_cast<float>(xorshift32(s)) * 0x1p-32f; }

float drawSH(AudioCallbackState& s) {
    uint32_t seed = ld(s.lfoSHRngSeed);
    const float v = randFloat(seed);
    st(s.lfoSHRngSeed, seed);
    return v;
}

// Advances a modulated parameter from its base: picks up a fresh main-thread value as the new
// base, then writes base transformed by f.
template <class Get, class Set, class F>
void modulateFromBase(AudioCallbackState::ModBase& mb, Get get, Set set, F f) {
    const float cur = get();
    if (!mb.valid || std::bit_cast<uint32_t>(cur) != std::bit_cast<uint32_t>(mb.written)) {
        mb.base = cur;
        mb.valid = true;
    }
    const float v = f(mb.base);
    set(v);
    mb.written = v;
}

struct Biquad {
    float b0, b1, b2, a1, a2;
    bool finite() const {
        return std::isfinite(b0) && std::isfinite(b1) && std::isfinite(b2) && std::isfinite(a1) &&
               std::isfinite(a2);
    }
};

Biquad design(float cutoff, float q, int64_t type, bool gainCompensation) {
    const float w0 = kTwoPi * cutoff / 48000.0f;
    q = std::max(q, 0.1f);
    const float cw = std::cos(w0);
    const float alpha = std::sin(w0) / (2.0f * q);
    const float n = 1.0f / (1.0f + alpha);
    Biquad c{};
    switch (type) {
    case 1:
        c.b0 = c.b2 = n * (1.0f + cw) / 2.0f;
        c.b1 = -n * (1.0f + cw);
        break;
    case 2:
        c.b0 = n * alpha;
        c.b1 = 0.0f;
        c.b2 = -n * alpha;
        break;
    default:
        c.b0 = c.b2 = n * (1.0f - cw) / 2.0f;
        c.b1 = n * (1.0f - cw);
        break;
    }
    c.a1 = -2.0f * n * cw;
    c.a2 = n * (1.0f - alpha);
    if (gainCompensation && q > 1.0f) {
        const float g = 1.0f / std::sqrt(q);
        c.b0 *= g;
        c.b1 *= g;
        c.b2 *= g;
    }
    return c;
}

void writeBiquad(DSPHost* h, int64_t first, const Biquad& c) {
    if (!c.finite()) return;
    fpSet(h, first, c.b0);
    fpSet(h, first + 1, c.b1);
    fpSet(h, first + 2, c.b2);
    fpSet(h, first + 3, c.a1);
    fpSet(h, first + 4, c.a2);
}

float lfoValue(AudioCallbackState& s, int64_t shape, float phase, RT<float>& shValue,
               RT<float>& shPrev) {
    if (shape == 4) {
        if (phase < ld(shPrev)) st(shValue, drawSH(s));
        st(shPrev, phase);
        return ld(shValue);
    }
    return lfoShapeValue(shape, phase);
}

} // namespace

uint32_t xorshift32(uint32_t& x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

float randFloat(uint32_t& state) {
    return static_cast<float>(static_cast<int32_t>(xorshift32(state))) * 0x1p-31f;
}

float lfoShapeValue(int64_t shape, float p) {
    switch (shape) {
    case 1: return 1.0f - 2.0f * p;
    case 2: return p < 0.5f ? 1.0f : -1.0f;
    case 3: return 2.0f * p - 1.0f;
    case 5: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    default: return std::sin(kTwoPi * p);
    }
}

// ---- arpeggiator step clock -----------------------------------------------------------------

void arpAdvanceStep(AudioCallbackState& s) {
    const int64_t n = ld(s.arpStepNoteCount);
    if (n < 2) return;
    int64_t idx = ld(s.arpStepIndex);
    switch (ld(s.arpStepDirection)) {
    case 1:
        idx = idx - 1 < 0 ? n - 1 : idx - 1;
        break;
    case 2:
    case 3:
        if (ld(s.arpStepUpdownGoingUp)) {
            if (++idx >= n) {
                idx = n - 2;
                st(s.arpStepUpdownGoingUp, false);
            }
        } else {
            if (--idx < 0) {
                idx = 1;
                st(s.arpStepUpdownGoingUp, true);
            }
        }
        break;
    case 4: {
        uint32_t seed = ld(s.arpStepRngSeed);
        idx = static_cast<int64_t>(xorshift32(seed) % static_cast<uint32_t>(n));
        st(s.arpStepRngSeed, seed);
        break;
    }
    default:
        idx = (idx + 1) % n;
        break;
    }
    // A list that shrank under us must not leave the index outside it.
    if (idx < 0 || idx >= n) idx = ((idx % n) + n) % n;
    st(s.arpStepIndex, idx);
}

namespace {

// Gate of step i as a fraction of its length: its own when set, else the common one.
float stepGate(const AudioCallbackState& s, int64_t i) {
    const float g = rt::load(s.arpStepGates, i);
    return g > 0.001f ? g : ld(s.arpStepGateLength);
}

// Length of the step at the clock's tick: swing lengthens each on-beat and shortens the
// off-beat after it by half the swing fraction of a step, so the pair keeps its length.
int64_t swungLength(const AudioCallbackState& s, int64_t S) {
    const float sw = ld(s.arpStepSwing);
    if (!(sw > 0.0f)) return S;
    const int64_t d = static_cast<int64_t>(0.5f * std::min(sw, 1.0f) * static_cast<float>(S));
    return (ld(s.arpStepTick) & 1) != 0 ? std::max<int64_t>(S - d, 1) : S + d;
}

// Whether the Euclidean rhythm has a pulse at the clock's tick (always, without a rhythm).
bool rhythmPulse(const AudioCallbackState& s) {
    if (!ld(s.arpEuclideanEnabled)) return true;
    const int64_t len = std::clamp<int64_t>(ld(s.arpEuclideanLength), 1, AudioCallbackState::kArpSteps);
    return rt::load(s.arpEuclideanMask, std::max<int64_t>(ld(s.arpStepTick), 0) % len);
}

void setGate(DSPHost* h, AudioCallbackState& s, bool open) {
    fpSet(h, arpvoice::kGate / 4, open ? 1.0f : 0.0f);
    if (open) rt::store(reinterpret_cast<uint32_t*>(h->factoryParamsBuffer), arpvoice::kRetrigger / 4, 1u);
    st(s.arpStepGateOpen, open);
}

} // namespace

void arpStepCheck(AudioCallbackState& s, int64_t frames) {
    DSPHost* h = s.dspHost.load(std::memory_order_relaxed);
    if (h == nullptr || h->factoryParamsBuffer == nullptr) return;
    const int64_t S = ld(s.arpStepSamplesPerStep);
    // The list is complete below the count it was published with.
    const int64_t N = std::min<int64_t>(s.arpStepNoteCount.load(std::memory_order_acquire),
                                        AudioCallbackState::kArpSteps);
    if (S <= 0 || N <= 0) return;
    const int64_t e = ld(s.arpStepElapsedSamples);
    const int64_t f = e + frames;
    const int64_t mod = N < 2 ? 1 : N;
    auto curIndex = [&] { return ((ld(s.arpStepIndex) % mod) + mod) % mod; };

    if (ld(s.arpTargetMode) == 1) {
        const int64_t G = static_cast<int64_t>(std::floor(ld(s.arpStepGateLength) * static_cast<float>(S)));
        if (ld(s.arpStepGateOpen) && e < G && G <= f) {
            fpSet(h, 116, 0.0f);
            st(s.arpStepGateOpen, false);
        }
        if (f >= S) {
            if (ld(s.arpStepGateOpen)) {
                fpSet(h, 116, 0.0f);
                st(s.arpStepGateOpen, false);
            }
            st(s.arpStepElapsedSamples, f - S);
            arpAdvanceStep(s);
            const int64_t i = curIndex();
            if (rt::load(s.arpStepEnabled, i)) {
                const float nu = rt::load(s.arpStepNoteFreqs, i);
                fpSet(h, 16, nu * ld(s.arpVintagePolyOsc1Coarse) / 48000.0f);
                fpSet(h, 32, nu * ld(s.arpVintagePolyOsc2Coarse) * ld(s.arpVintagePolyDetuneMult) /
                                 48000.0f);
                fpSet(h, 116, 1.0f);
                st(s.arpStepGateOpen, true);
            }
            return;
        }
        st(s.arpStepElapsedSamples, f);
        return;
    }

    arpvoice::syncOscillator(s, *h);
    const int64_t length = swungLength(s, S);
    const int64_t cur = curIndex();
    const int64_t G = static_cast<int64_t>(std::floor(stepGate(s, cur) * static_cast<float>(length)));
    if (ld(s.arpStepGateOpen) && !rt::load(s.arpStepTies, cur) && e < G && G <= f) setGate(h, s, false);
    // Ratchets: the repeats of the sounding step, each restarting the envelope.
    const int64_t remaining = ld(s.arpRatchetRemaining);
    const int64_t interval = ld(s.arpRatchetInterval);
    if (remaining > 0 && interval > 0) {
        // A repeat that would fall where the gate closes is dropped with it.
        const int64_t due = ld(s.arpRatchetElapsed) + interval;
        if (due <= f && f < G) {
            setGate(h, s, true);
            st(s.arpRatchetElapsed, due);
            st(s.arpRatchetRemaining, remaining - 1);
        }
    }
    const float r = ld(s.arpGlideRate);
    if (ld(s.arpGlideActive) && r > 0.001f) {
        const float from = ld(s.arpGlideCurrentFreq);
        const float tgt = ld(s.arpGlideTargetFreq);
        if (std::fabs(tgt - from) > 0.01f) {
            const float next = from + 0.05f * r * (tgt - from);
            st(s.arpGlideCurrentFreq, next);
            arpvoice::setFrequency(*h, next);
        } else {
            st(s.arpGlideCurrentFreq, tgt);
            st(s.arpGlideActive, false);
        }
    }
    if (f < length) {
        st(s.arpStepElapsedSamples, f);
        return;
    }

    // A new step. A tie carries a sounding note into it without a new attack.
    const bool legato = rt::load(s.arpStepTies, cur) && ld(s.arpStepGateOpen);
    if (ld(s.arpStepGateOpen) && !legato) setGate(h, s, false);
    st(s.arpStepElapsedSamples, f - length);
    st(s.arpRatchetRemaining, 0);
    st(s.arpStepTick, ld(s.arpStepTick) + 1);
    // Under a Euclidean rhythm the notes move on with its pulses only.
    const bool pulse = rhythmPulse(s);
    if (pulse) arpAdvanceStep(s);
    const int64_t i = curIndex();
    const uint8_t P = rt::load(s.arpStepProbabilities, i);
    const bool enabled = rt::load(s.arpStepEnabled, i);
    bool plays = false;
    if (!pulse) {
        plays = false;
    } else if (P >= 100) {
        plays = enabled;
    } else if (P > 0) {
        uint32_t seed = ld(s.arpStepRngSeed);
        const uint32_t draw = xorshift32(seed);
        st(s.arpStepRngSeed, seed);
        plays = enabled && draw % 100 < P;
    }
    if (!plays) {
        if (ld(s.arpStepGateOpen)) setGate(h, s, false);
        st(s.arpGlideActive, false);
        return;
    }
    const float nu = rt::load(s.arpStepNoteFreqs, i) *
                     std::exp2((ld(s.arpStepDetune) + rt::load(s.arpStepTranspose, i)) / 12.0f);
    float c = rt::load(s.arpStepVelocities, i);
    if (c <= 0.001f) c = ld(s.arpStepVelocity);
    const float sens = ld(s.arpVelocitySensitivity);
    const float velGain = ld(s.arpBaseGain) * (1.0f - sens + c * sens);
    st(s.arpCurrentVelGain, velGain);
    const int64_t shape = rt::load(s.arpStepShapes, i);
    if (legato && r > 0.001f) {
        st(s.arpGlideTargetFreq, nu);
        st(s.arpGlideActive, true);
        fpSet(h, arpvoice::kGain / 4, velGain);
    } else {
        if (shape >= 0 && shape != arpvoice::currentShape(*h)) arpvoice::setShape(*h, shape, nu);
        else arpvoice::setFrequency(*h, nu);
        st(s.arpGlideCurrentFreq, nu);
        st(s.arpGlideTargetFreq, nu);
        st(s.arpGlideActive, false);
        fpSet(h, arpvoice::kGain / 4, velGain);
        if (legato) st(s.arpStepGateOpen, true);
        else setGate(h, s, true);
    }
    const float T = ld(s.arpAccentThreshold);
    if (c > T && ld(s.arpAccentAmount) > 0.001f && T < 1.0f) st(s.arpAccentPhase, (c - T) / (1.0f - T));
    if (ld(s.arpFilterEnvDepth) > 0.001f) {
        const float v = ld(s.arpVelToFilterEnv);
        st(s.arpFilterEnvPhase, 1.0f - v + c * v);
    }
    const int64_t ratchets = rt::load(s.arpStepRatchets, i);
    if (ratchets >= 2) {
        const int64_t next = swungLength(s, S);
        st(s.arpRatchetInterval,
           static_cast<int64_t>(std::floor(stepGate(s, i) * static_cast<float>(next))) / ratchets);
        st(s.arpRatchetElapsed, 0);
        st(s.arpRatchetRemaining, ratchets - 1);
    }
}

void arpModulate(AudioCallbackState& s, int64_t frames) {
    DSPHost* h = s.dspHost.load(std::memory_order_relaxed);
    if (h == nullptr || h->factoryParamsBuffer == nullptr) return;
    const bool lfoOn = ld(s.arpModActive);
    float lambda = 0.0f;
    if (lfoOn) {
        float ph = ld(s.arpModLFOPhase) + ld(s.arpModLFOInc) * static_cast<float>(frames);
        if (ph >= 1.0f) ph -= std::floor(ph);
        st(s.arpModLFOPhase, ph);
        lambda = lfoValue(s, ld(s.arpModLFOShape), ph, s.arpModLFOSHValue, s.arpModLFOSHPrev);
    } else if (ld(s.arpFilterEnvPhase) <= 0.001f) {
        return;
    }
    float env = ld(s.arpFilterEnvPhase);
    if (env > 0.001f) {
        env *= ld(s.arpFilterEnvDecay);
        if (env < 0.001f) env = 0.0f;
        st(s.arpFilterEnvPhase, env);
    }
    bool accentActive = false;
    float accent = ld(s.arpAccentPhase);
    if (accent > 0.001f) {
        accentActive = true;
        accent *= ld(s.arpAccentDecay);
        if (accent < 0.001f) accent = 0.0f;
        st(s.arpAccentPhase, accent);
    }
    const float B = ld(s.arpModBaseCutoff);
    const float m = B * env * ld(s.arpFilterEnvDepth);
    const float l = accentActive ? B * accent * ld(s.arpAccentAmount) : 0.0f;
    const float r = lfoOn ? B * lambda * ld(s.arpModFilterAmount) : 0.0f;
    const float pressure = ld(s.arpMPEPressure);
    const float t = ld(s.arpMPEEnabled) && pressure > 0.01f ? B * pressure * 0.5f : 0.0f;
    if (m > 0.1f || std::fabs(r) > 0.1f || t > 0.1f || l > 0.1f) {
        float c = B + m + l + r + t;
        c = std::clamp(c, 20.0f, 23500.0f);
        writeBiquad(h, 48, design(c, ld(s.arpModResonanceQ), 0, false));
    }
    bool haveK = false;
    float k = 0.0f;
    const float A = ld(s.arpModAmpAmount);
    if (lfoOn && A > 0.001f) {
        k = 1.0f - 0.5f * A * (1.0f - lambda);
        haveK = true;
    } else if (accentActive) {
        k = 1.0f;
        haveK = true;
    }
    if (accentActive) k += accent * ld(s.arpAccentAmount) * 0.3f;
    if (haveK) fpSet(h, 112, ld(s.arpCurrentVelGain) * std::clamp(k, 0.0f, 1.0f));
}

// ---- poly synth -------------------------------------------------------------------------------

namespace {

// What the eight matrix slots add up to in one buffer. Additive and multiplying destinations are
// gathered and applied once to their base values; absolute ones keep the last slot's value.
struct MatrixResult {
    float pitch1Semis = 0, pitch2Semis = 0;
    bool pitch1 = false, pitch2 = false;
    float cutoffOct = 0, qAdd = 0, lfoRate = 1, lfoDepthAdd = 0;
    bool pw1 = false, pw2 = false, volume = false, lanes = false, osc2Level = false;
    float pw1Val = 0, pw2Val = 0, volumeVal = 0, lanesVal = 0, osc2LevelVal = 0;
};

MatrixResult evaluateMatrix(AudioCallbackState& s, float lfo) {
    MatrixResult m;
    for (int slot = 0; slot < 8; ++slot) {
        const int64_t src = ld(s.modMatrixSource[slot]);
        const int64_t dst = ld(s.modMatrixDest[slot]);
        const float amount = ld(s.modMatrixAmount[slot]);
        if (src < 1 || dst < 1 || std::fabs(amount) <= 0.001f) continue;
        float u = 0.0f;
        switch (src) {
        case 1: u = lfo; break;
        case 2:
        case 3: u = ld(s.psFilterEnvLevel); break;
        case 4: u = ld(s.modMatrixLastVelocity); break;
        case 5: u = (static_cast<float>(ld(s.modMatrixLastNote)) - 60.0f) / 60.0f; break;
        case 12: u = ld(s.vintagePolySeqGateOpen) ? 1.0f : 0.0f; break;
        case 13: {
            uint32_t seed = ld(s.arpStepRngSeed);
            u = randFloat(seed);
            st(s.arpStepRngSeed, seed);
            break;
        }
        default: break;
        }
        const float o = amount * u;
        switch (dst) {
        case 1: m.pitch1Semis += 2.0f * o; m.pitch1 = true; break;
        case 2: m.pw1 = true; m.pw1Val = std::clamp(0.4f * o + 0.5f, 0.01f, 0.99f); break;
        case 3: m.pitch2Semis += 2.0f * o; m.pitch2 = true; break;
        case 4: m.pw2 = true; m.pw2Val = std::clamp(0.4f * o + 0.5f, 0.01f, 0.99f); break;
        case 5: m.cutoffOct += o; break;
        case 6: m.qAdd += 2.0f * o; break;
        case 8: m.volume = true; m.volumeVal = std::max(0.0f, (1.0f + 0.5f * o) * ld(s.psMod2BaseGain)); break;
        case 10: m.lfoRate *= std::max(1.0f + 2.0f * o, 0.1f); break;
        case 11: m.lfoDepthAdd += 0.5f * o; break;
        case 12: m.lanes = true; m.lanesVal = std::clamp(0.5f * o + 0.5f, 0.0f, 1.0f); break;
        case 13: m.osc2Level = true; m.osc2LevelVal = std::clamp(0.5f * o + 0.5f, 0.0f, 1.0f); break;
        default: break;
        }
    }
    return m;
}

} // namespace

void riroDurevModulate(AudioCallbackState& s, int64_t frames) {
    DSPHost* h = s.dspHost.load(std::memory_order_relaxed);
    if (h == nullptr || h->factoryParamsBuffer == nullptr || !ld(s.psModActive)) return;
    const float F = static_cast<float>(frames);

    // 1. LFO (the rate destination of the matrix scales the advance, from the previous buffer).
    float ph = ld(s.psLFOPhase) + ld(s.psLFOInc) * s.modMatrixLFOIncFactor * F;
    if (ph >= 1.0f) ph -= std::floor(ph);
    st(s.psLFOPhase, ph);

    // 2. Filter envelope.
    float level = ld(s.psFilterEnvLevel);
    int64_t stage = ld(s.psFilterEnvStage);
    switch (stage) {
    case 1:
        level += ld(s.psFilterEnvAtkRate) * F;
        if (level >= 1.0f) { level = 1.0f; stage = 2; }
        break;
    case 2: {
        const float sus = ld(s.psFilterEnvSustain);
        level -= ld(s.psFilterEnvDcyRate) * F;
        if (level <= sus) { level = sus; stage = 3; }
        break;
    }
    case 4:
        level -= ld(s.psFilterEnvRelRate) * F;
        if (level <= 0.0f) { level = 0.0f; stage = 0; }
        break;
    default: break;
    }

    // 3. Envelope variants.
    const int64_t mode = ld(s.psFilterEnvMode);
    if (mode == 6 || mode == 12 || mode == 15) {
        const bool held = stage >= 1 && stage <= 3;
        const bool newHold = held && !ld(s.psFilterEnvPrevGate);
        st(s.psFilterEnvPrevGate, held);
        uint32_t seed = ld(s.psEnvRngSeed);
        if (mode == 6) {
            if (newHold) st(s.psFilterEnvRandomTarget, unitDraw(seed));
            level += 0.1f * (ld(s.psFilterEnvRandomTarget) - level);
        } else if (mode == 12) {
            if (newHold) st(s.psFilterEnvSHValue, level);
            level = ld(s.psFilterEnvSHValue);
        } else {
            const float chaos = std::clamp(ld(s.psFilterEnvChaosLevel) + (unitDraw(seed) - 0.5f) * 0.15f, 0.0f, 1.0f);
            st(s.psFilterEnvChaosLevel, chaos);
            level *= chaos;
        }
        st(s.psEnvRngSeed, seed);
    }
    st(s.psFilterEnvLevel, level);
    st(s.psFilterEnvStage, stage);

    // 4. LFO value, then the matrix (its additive destinations act on this buffer's values).
    const float lambda = lfoValue(s, ld(s.psLFOShape), ph, s.psLFOSHValue, s.psLFOSHPrev);
    const MatrixResult mx = evaluateMatrix(s, lambda);
    s.modMatrixLFOIncFactor = mx.lfoRate;
    const float depth = std::clamp(ld(s.psLFODepth) + mx.lfoDepthAdd, 0.0f, 1.0f);
    const float lfoDepth = mx.lfoDepthAdd != 0.0f ? depth : ld(s.psLFODepth);

    // 5. Cutoff.
    const float exponent = ld(s.psKeyTrackAmount) * (static_cast<float>(ld(s.psKeyTrackNote)) - 60.0f) / 12.0f +
                           3.0f * level * ld(s.psFilterEnvAmount) + 2.0f * lambda * lfoDepth +
                           4.0f * ld(s.psVelToFilter) * (ld(s.psLastVelocity) - 0.5f);
    float cutoff = std::clamp(ld(s.psBaseCutoff) * std::exp2(exponent), 20.0f, 23500.0f);

    // 6. Smoothing.
    if (ld(s.psSmoothCutoffInit)) {
        const float prev = ld(s.psSmoothCutoff);
        cutoff = prev + 0.6f * (cutoff - prev);
    } else {
        st(s.psSmoothCutoffInit, true);
    }
    if (std::isfinite(cutoff)) st(s.psSmoothCutoff, cutoff);

    // 7. Biquad, with the matrix's cutoff and resonance offsets for this buffer only.
    float modCutoff = cutoff;
    if (mx.cutoffOct != 0.0f) modCutoff = std::clamp(std::exp2(mx.cutoffOct) * cutoff, 20.0f, 23500.0f);
    float q = ld(s.psResonanceQ);
    if (mx.qAdd != 0.0f) q = std::clamp(q + mx.qAdd, 0.1f, 5.0f);
    writeBiquad(h, 96, design(modCutoff, q, ld(s.psFilterType), true));

    // 8. Second modulation.
    const float d2 = ld(s.psMod2Depth);
    if (d2 > 0.001f) {
        const float d = lambda * d2;
        if (ld(s.psMod2Osc1PW)) fpSet(h, 10, std::clamp(0.4f * d + ld(s.psMod2BaseOsc1PW), 0.01f, 0.99f));
        if (ld(s.psMod2Osc2PW)) fpSet(h, 11, std::clamp(0.4f * d + ld(s.psMod2BaseOsc2PW), 0.01f, 0.99f));
        if (ld(s.psMod2Volume)) fpSet(h, 128, std::max(0.0f, (0.5f * d + 1.0f) * ld(s.psMod2BaseGain)));
    }

    // 9. Matrix destinations written into the program's parameters.
    for (int lane = 0; lane < 8; ++lane) {
        const bool osc2 = lane >= 4;
        const int64_t idx = osc2 ? 32 + (lane - 4) : 16 + lane;
        AudioCallbackState::ModBase& mb = s.modBaseOscPitch[lane];
        if (osc2 ? !mx.pitch2 : !mx.pitch1) {
            // A route that went away gives the pitch back its base, unless a note has written a
            // new pitch since.
            if (mb.valid && std::bit_cast<uint32_t>(fpGet(h, idx)) == std::bit_cast<uint32_t>(mb.written))
                fpSet(h, idx, mb.base);
            mb.valid = false;
            continue;
        }
        const float factor = std::exp2((osc2 ? mx.pitch2Semis : mx.pitch1Semis) / 12.0f);
        modulateFromBase(
            mb, [&] { return fpGet(h, idx); },
            [&](float v) { fpSet(h, idx, v); },
            [&](float base) { return base > 0.0f ? base * factor : base; });
    }
    if (mx.pw1) fpSet(h, 10, mx.pw1Val);
    if (mx.pw2) fpSet(h, 11, mx.pw2Val);
    if (mx.volume) fpSet(h, 128, mx.volumeVal);
    if (mx.lanes)
        for (int k = 0; k < 4; ++k) fpSet(h, 20 + k, mx.lanesVal);
    if (mx.osc2Level) fpSet(h, 48, mx.osc2LevelVal);
}

// ---- vintage poly loudness modes -----------------------------------------------------------------

namespace {

// The gain of a loudness mode for a lane t seconds into its note (duck: seconds since the last
// note started; newest: the lane of that note); 1 for the modes the envelope stage shapes itself.
float loudnessModeGain(uint32_t mode, double t, const AudioCallbackState::LaneShape& lane, double duck, bool newest) {
    constexpr double kTwoPiD = 6.283185307179586;
    switch (mode) {
    case 1: return (lane.notes & 1u) == 0 ? 0.5f : 1.0f;                          // FLIP: every other note soft
    case 5: return lane.overHeld ? static_cast<float>(std::min(1.0, 0.4 + 0.6 * t / 0.08)) : 1.0f; // LEGATO
    case 6: return lane.draw;                                                        // RANDOM
    case 7:                                                                          // DUCK
        if (newest || duck >= 0.3) return 1.0f;
        return duck < 0.15 ? 0.35f : static_cast<float>(0.35 + 0.65 * (duck - 0.15) / 0.15);
    case 8: return static_cast<float>(std::min(1.0, 0.1 + 0.9 * t));                // RAMP over 1 s
    case 10: return static_cast<float>(0.65 + 0.35 * std::sin(kTwoPiD * 0.5 * t));  // BREATHE at 0.5 Hz
    case 11: {                                                                        // MULTI: strikes every 125 ms
        const double phase = t / 0.125 - std::floor(t / 0.125);
        return static_cast<float>(1.0 - 0.7 * phase);
    }
    case 12: return lane.draw;                                                       // S&H: a new level every 100 ms
    case 13: return 0.25f * static_cast<float>(std::min(4.0, std::floor(t / 0.1) + 1.0)); // STAIR
    case 14:                                                                          // BOUNCE
        return static_cast<float>(0.2 + 0.8 * std::fabs(std::cos(kTwoPiD * 2.0 * t)) * std::exp(-1.5 * t));
    case 15: return lane.walk;                                                       // CHAOS
    default: return 1.0f;
    }
}

} // namespace

void vintagePolyLoudnessModes(AudioCallbackState& s, int64_t frames) {
    DSPHost* h = s.dspHost.load(std::memory_order_relaxed);
    if (h == nullptr || h->factoryParamsBuffer == nullptr || !ld(s.vintagePolyLoudnessModesOn)) return;
    const uint32_t mode = rt::load(reinterpret_cast<const uint32_t*>(h->factoryParamsBuffer), 124);
    uint32_t seed = ld(s.psEnvRngSeed);
    // Note starts: a gate that opened, or an open lane whose velocity a new note rewrote.
    bool open[4];
    for (int l = 0; l < 4; ++l) open[l] = fpGet(h, 116 + l) > 0.5f;
    for (int l = 0; l < 4; ++l) {
        AudioCallbackState::LaneShape& lane = s.laneShape[l];
        const AudioCallbackState::ModBase& mb = s.modBaseLaneVelocity[l];
        const bool rewritten = !mb.valid || std::bit_cast<uint32_t>(fpGet(h, 120 + l)) != std::bit_cast<uint32_t>(mb.written);
        if (open[l] && (!lane.open || rewritten)) {
            bool over = false;
            for (int k = 0; k < 4; ++k) over = over || (k != l && open[k] && s.laneShape[k].open && s.laneShape[k].age > 0);
            lane = {true, lane.notes + 1u, 0, 0.4f + 0.6f * unitDraw(seed), 1.0f, lane.gain, over};
            s.duckAge = 0;
        }
        lane.open = open[l];
    }
    const double duck = static_cast<double>(s.duckAge) / 48000.0;
    for (int l = 0; l < 4; ++l) {
        AudioCallbackState::LaneShape& lane = s.laneShape[l];
        const double t = static_cast<double>(lane.age) / 48000.0;
        if (lane.open) {
            if (mode == 12 && lane.age > 0 && lane.age / 4800 != (lane.age + frames) / 4800)
                lane.draw = 0.3f + 0.7f * unitDraw(seed);
            if (mode == 15) lane.walk = std::clamp(lane.walk + 0.2f * (unitDraw(seed) - 0.5f), 0.2f, 1.0f);
            lane.gain = loudnessModeGain(mode, t, lane, duck, lane.age <= s.duckAge);
            lane.age = std::min<int64_t>(lane.age + frames, INT64_MAX / 4);
        }
        // A released lane keeps the gain it had, so its release starts where the note was.
        const float g = lane.gain;
        const int64_t idx = 120 + l;
        modulateFromBase(
            s.modBaseLaneVelocity[l], [&] { return fpGet(h, idx); }, [&](float v) { fpSet(h, idx, v); },
            [&](float base) { return base * g; });
    }
    s.duckAge = std::min<int64_t>(s.duckAge + frames, INT64_MAX / 4);
    st(s.psEnvRngSeed, seed);
}

// ---- choir --------------------------------------------------------------------------------------

void choirMicroVariation(AudioCallbackState& s) {
    DSPHost* h = s.dspHost.load(std::memory_order_relaxed);
    if (h == nullptr || h->extParamsBuffer == nullptr) return;
    const float j = ld(s.choirMicroPitchJitter);
    const float sh = ld(s.choirMicroFormantShimmer);
    const float w = ld(s.choirMicroAmplitudeWobble);
    uint32_t rng = ld(s.microVariationRNG);
    if (j > 0.001f) {
        for (int v = 0; v < 4; ++v) {
            float sum = 0.0f;
            for (int k = 0; k < 8; ++k) {
                if ((s.vmCounter & ((1u << k) - 1u)) == 0) s.vmOctaves[v][k] = randFloat(rng);
                sum += s.vmOctaves[v][k];
            }
            const int64_t idx = 50 + 4 * v;
            const float factor = 1.0f + j * (sum / 8.0f) * 0.0005776f;
            modulateFromBase(
                s.modBaseChoirPitch[v], [&] { return epGet(h, idx); },
                [&](float x) { epSet(h, idx, x); },
                [&](float base) { return base > 0.0f ? base * factor : base; });
        }
        ++s.vmCounter;
    }
    if (sh > 0.001f) {
        for (int v = 0; v < 4; ++v) {
            for (int k = 0; k < 5; ++k) {
                float& sigma = s.formantShimmerState[5 * v + k];
                sigma = 0.95f * sigma + 0.05f * randFloat(rng);
                const int64_t idx = 445 + 25 * v + 5 * k;
                const float factor = 1.0f + sh * sigma / 1000.0f;
                modulateFromBase(
                    s.modBaseChoirFormant[5 * v + k], [&] { return epGet(h, idx); },
                    [&](float x) { epSet(h, idx, x); },
                    [&](float base) { return base != 0.0f ? base * factor : base; });
            }
        }
    }
    if (w > 0.0001f) {
        for (int v = 0; v < 4; ++v) {
            float& omega = s.ampWobbleState[v];
            omega = 0.97f * omega + 0.03f * randFloat(rng);
            const int64_t idx = 52 + 4 * v;
            modulateFromBase(
                s.modBaseChoirLevel[v], [&] { return epGet(h, idx); },
                [&](float x) { epSet(h, idx, x); },
                [&](float base) { return base > 0.0f ? std::clamp(base + w * omega, 0.0f, 1.0f) : base; });
        }
    }
    st(s.microVariationRNG, rng);
}

} // namespace zv
