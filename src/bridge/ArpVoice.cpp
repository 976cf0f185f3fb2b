#include "bridge/ArpVoice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bridge/AudioCallbackState.h"
#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryProgram.h"

namespace zv::arpvoice {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = 48000.0f;
constexpr uint32_t kOffsetMask = 0x7FFFFFFFu;
// A stage's context as floats of the block: stage k starts at byte 64 + 64k.
constexpr int64_t ctxBase(int64_t stage) { return kOscFreq / 4 + 16 * stage; }

float* floats(DSPHost& h) { return reinterpret_cast<float*>(h.factoryParamsBuffer); }
const float* floats(const DSPHost& h) { return reinterpret_cast<const float*>(h.factoryParamsBuffer); }
float ctxGet(const DSPHost& h, int64_t k, int64_t stage = 0) { return rt::load(floats(h), ctxBase(stage) + k); }
void ctxSet(DSPHost& h, int64_t k, float v, int64_t stage = 0) { rt::store(floats(h), ctxBase(stage) + k, v); }

PFunction shapeFunction(int64_t shape) {
    switch (shape) {
    case 1: return PFunction::recurrence;
    case 2: return PFunction::triangle;
    case 3: return PFunction::squarePulse;
    default: return PFunction::oscillator;
    }
}

uint32_t stageWord(const DSPHost& h, int64_t stage = 0) {
    return rt::load(reinterpret_cast<const uint32_t*>(h.factoryParamsBuffer), kOscWord / 4 + stage) & kOffsetMask;
}

bool runsRecurrence(const DSPHost& h, int64_t stage = 0) {
    const uint32_t rec = h.kernelOffset(PFunction::recurrence);
    const uint32_t count = rt::load(reinterpret_cast<const uint32_t*>(h.factoryParamsBuffer), 0);
    return rec != DSPHost::kNoKernel && stage < static_cast<int64_t>(count) && stageWord(h, stage) == rec;
}

// The angle per sample of a frequency, kept inside (0, π) where a recurrence is a sine.
float angle(float hz) {
    const float w = kTwoPi * (std::isfinite(hz) ? hz : 0.0f) / kRate;
    return std::clamp(w, 1e-6f, std::numbers::pi_v<float> - 1e-6f);
}

// The recurrence y = c·y1 − y2 holds a sine of angle w and phase φ as y1 = A sin φ,
// y2 = A sin(φ − w). Writes coefficient and state for angle w' at the phase the state holds now,
// with A = 1; a state that names no phase (silent, not finite) starts at phase 0.
void retune(DSPHost& h, float wNew, int64_t stage = 0) {
    const float c = ctxGet(h, 0, stage), y1 = ctxGet(h, 2, stage), y2 = ctxGet(h, 3, stage);
    float sinPhi = 0.0f, cosPhi = 1.0f;
    const float half = c * 0.5f;
    if (std::isfinite(c) && std::isfinite(y1) && std::isfinite(y2) && std::fabs(half) < 1.0f) {
        const float sw = std::sqrt(1.0f - half * half);
        const float s = y1;
        const float k = sw > 1e-6f ? (y1 * half - y2) / sw : 0.0f;
        const float a = std::hypot(s, k);
        if (std::isfinite(a) && a > 1e-6f) {
            sinPhi = s / a;
            cosPhi = k / a;
        }
    }
    ctxSet(h, 0, 2.0f * std::cos(wNew), stage);
    ctxSet(h, 2, sinPhi, stage);
    ctxSet(h, 3, sinPhi * std::cos(wNew) - cosPhi * std::sin(wNew), stage);
}

// Squared amplitude of the recurrence state, or a negative number when it names none.
float recurrenceAmplitude2(const DSPHost& h, int64_t stage = 0) {
    const float c = ctxGet(h, 0, stage), y1 = ctxGet(h, 2, stage), y2 = ctxGet(h, 3, stage);
    const float half = c * 0.5f;
    if (!std::isfinite(c) || !std::isfinite(y1) || !std::isfinite(y2) || std::fabs(half) >= 1.0f) return -1.0f;
    const float s2 = 1.0f - half * half;
    return (y1 * y1 - c * y1 * y2 + y2 * y2) / s2;
}

} // namespace

void setFrequency(DSPHost& h, float hz) {
    if (h.factoryParamsBuffer == nullptr) return;
    if (runsRecurrence(h)) retune(h, angle(hz));
    else ctxSet(h, 0, hz);
}

void setFrequencyFromMain(DSPHost& h, float hz) {
    if (h.factoryParamsBuffer == nullptr || runsRecurrence(h)) return;
    ctxSet(h, 0, hz);
}

int64_t currentShape(const DSPHost& h) {
    if (h.factoryParamsBuffer == nullptr) return -1;
    const uint32_t word = stageWord(h);
    for (int64_t shape = 0; shape < kShapeCount; ++shape) {
        const uint32_t o = h.kernelOffset(shapeFunction(shape));
        if (o != DSPHost::kNoKernel && o == word) return shape;
    }
    return -1;
}

void setShape(DSPHost& h, int64_t shape, float hz) {
    if (h.factoryParamsBuffer == nullptr || shape < 0 || shape >= kShapeCount) return;
    const uint32_t offset = h.kernelOffset(shapeFunction(shape));
    if (offset == DSPHost::kNoKernel) return;
    const int64_t was = currentShape(h);
    if (was == shape) {
        setFrequency(h, hz);
        return;
    }
    // The phase of the oscillators that keep one carries over; their edge state does not.
    const float phase = (was == 0 || was == 2 || was == 3) ? ctxGet(h, 4) : 0.0f;
    for (int64_t k = 5; k < 8; ++k) ctxSet(h, k, 0.0f);
    switch (shape) {
    case 1: {
        const float w = angle(hz), p = kTwoPi * phase;
        ctxSet(h, 0, 2.0f * std::cos(w));
        ctxSet(h, 1, 1.0f);
        ctxSet(h, 2, std::sin(p));
        ctxSet(h, 3, std::sin(p - w));
        ctxSet(h, 4, 0.0f);
        break;
    }
    case 2:
        ctxSet(h, 0, hz);
        ctxSet(h, 1, -2.0f);
        ctxSet(h, 2, 1.0f / kRate);
        ctxSet(h, 3, 1.0f);
        ctxSet(h, 4, phase);
        break;
    case 3:
        ctxSet(h, 0, hz);
        ctxSet(h, 1, 1.0f);
        ctxSet(h, 2, 1.0f / kRate);
        ctxSet(h, 3, 0.5f);
        ctxSet(h, 4, phase);
        break;
    default:
        ctxSet(h, 0, hz);
        ctxSet(h, 1, 2.0f);
        ctxSet(h, 2, 1.0f / kRate);
        ctxSet(h, 3, -1.0f);
        ctxSet(h, 4, phase);
        break;
    }
    rt::store(reinterpret_cast<uint32_t*>(h.factoryParamsBuffer), kOscWord / 4, offset);
}

void syncOscillator(AudioCallbackState& s, DSPHost& h) {
    if (h.factoryParamsBuffer == nullptr) return;
    const int64_t shape = s.arpPendingShape.exchange(-1, std::memory_order_acq_rel);
    const float hz = rt::ld(s.arpGlideCurrentFreq);
    if (shape >= 0) setShape(h, shape, hz);
    // The note the clock last set, or a state that strayed from unit amplitude.
    if (runsRecurrence(h)) {
        const float wanted = 2.0f * std::cos(angle(hz));
        const float a2 = recurrenceAmplitude2(h);
        if (std::fabs(ctxGet(h, 0) - wanted) > 1e-6f || !(a2 > 0.81f && a2 < 1.21f)) retune(h, angle(hz));
    }
    // The Euclidean program's ring modulator: a recurrence the main thread retunes while it runs.
    if (runsRecurrence(h, 1)) {
        const float a2 = recurrenceAmplitude2(h, 1);
        const float half = ctxGet(h, 0, 1) * 0.5f;
        if (!(a2 > 0.81f && a2 < 1.21f))
            retune(h, std::isfinite(half) && std::fabs(half) < 1.0f ? std::acos(half) : angle(0.0f), 1);
    }
}

void publishNoteList(AudioCallbackState& s, std::span<const float> freqs) {
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(freqs.size()), AudioCallbackState::kArpSteps);
    for (int64_t i = 0; i < n; ++i) rt::store(s.arpStepNoteFreqs, i, freqs[static_cast<size_t>(i)]);
    s.arpStepNoteCount.store(n, std::memory_order_release);
}

} // namespace zv::arpvoice
