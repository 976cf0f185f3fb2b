#include "bridge/SMEBatchProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numbers>

namespace zv {

namespace {

float* alignedFloats(size_t count) {
    void* p = std::aligned_alloc(64, std::max<size_t>(64, (count * sizeof(float) + 63) / 64 * 64));
    if (p == nullptr) std::abort();
    std::memset(p, 0, count * sizeof(float));
    return static_cast<float*>(p);
}

} // namespace

SMEBatchProcessor::SMEBatchProcessor(int64_t count, int64_t frames)
    : filterCount(std::clamp<int64_t>(count, 0, kLanes)), maxFrames(std::max<int64_t>(frames, 0)) {
    coeffs = alignedFloats(5 * kLanes);
    stateL = alignedFloats(4 * kLanes);
    stateR = alignedFloats(4 * kLanes);
    outputCapacity = maxFrames * kLanes;
    outputBuffer = alignedFloats(static_cast<size_t>(outputCapacity));
    bandGains = alignedFloats(kLanes);
    void* pending = std::aligned_alloc(64, 64);
    if (pending == nullptr) std::abort();
    pendingBandGains = new (pending) std::atomic<float>[kLanes];
    for (int k = 0; k < kLanes; ++k) {
        bandGains[k] = 1.0f;
        pendingBandGains[k].store(1.0f, std::memory_order_relaxed);
    }
    monoScratch = alignedFloats(static_cast<size_t>(std::max<int64_t>(maxFrames, 1)));
    sme_batch_state_clear(stateL);
    sme_batch_state_clear(stateR);
}

SMEBatchProcessor::~SMEBatchProcessor() {
    std::free(coeffs);
    std::free(stateL);
    std::free(stateR);
    std::free(outputBuffer);
    std::free(bandGains);
    std::free(pendingBandGains);
    std::free(monoScratch);
}

void SMEBatchProcessor::setFilterCount(int64_t count) {
    filterCount = std::clamp<int64_t>(count, 0, kLanes);
}

SMEBatchProcessor::Biquad SMEBatchProcessor::bandpass(float freq, float q, float sr) {
    const float w0 = 2.0f * std::numbers::pi_v<float> * freq / sr;
    const float alpha = std::sin(w0) / (2.0f * q);
    const float n = 1.0f / (1.0f + alpha);
    return {alpha * n, 0.0f, -alpha * n, -2.0f * std::cos(w0) * n, (1.0f - alpha) * n};
}

void SMEBatchProcessor::setCoefficients(int64_t filter, const Biquad& c) {
    if (filter < 0 || filter >= kLanes) return;
    coeffs[0 * kLanes + filter] = c.b0;
    coeffs[1 * kLanes + filter] = c.b1;
    coeffs[2 * kLanes + filter] = c.b2;
    coeffs[3 * kLanes + filter] = c.a1;
    coeffs[4 * kLanes + filter] = c.a2;
}

void SMEBatchProcessor::resetState() {
    sme_batch_state_clear(stateL);
    sme_batch_state_clear(stateR);
}

void SMEBatchProcessor::configureGraphicEQ(float sampleRate) {
    static constexpr float kCentres[8] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
    setFilterCount(8);
    for (int k = 0; k < 8; ++k) setCoefficients(k, bandpass(kCentres[k], 1.414f, sampleRate));
    for (int k = 0; k < kLanes; ++k) {
        bandGains[k] = 1.0f;
        pendingBandGains[k].store(1.0f, std::memory_order_relaxed);
    }
    appliedBandGainsGeneration = bandGainsGeneration.load();
    resetState();
}

bool SMEBatchProcessor::setBandGain(int64_t band, float dB) {
    if (band < 0 || band >= kLanes || !std::isfinite(dB)) return false;
    // Each band is staged on its own, so several changes before the next buffer all apply.
    pendingBandGains[band].store(std::pow(10.0f, dB / 20.0f), std::memory_order_relaxed);
    bandGainsGeneration.fetch_add(1, std::memory_order_release);
    return true;
}

void SMEBatchProcessor::process(const float* input, int64_t frames, float* state) {
    sme_batch_biquad(input, outputBuffer, static_cast<uint32_t>(filterCount),
                     static_cast<uint32_t>(frames), coeffs, state);
}

void SMEBatchProcessor::processStereoEQ(float* output, int64_t frames) {
    const int32_t gen = bandGainsGeneration.load(std::memory_order_acquire);
    if (gen != appliedBandGainsGeneration) {
        for (int k = 0; k < kLanes; ++k)
            bandGains[k] = pendingBandGains[k].load(std::memory_order_relaxed);
        appliedBandGainsGeneration = gen;
    }
    const int64_t n = std::clamp<int64_t>(frames, 0, maxFrames);
    const int64_t fc = filterCount;
    float delta[kLanes];
    for (int k = 0; k < kLanes; ++k) delta[k] = k < fc ? bandGains[k] - 1.0f : 0.0f;
    for (int ch = 0; ch < 2; ++ch) {
        for (int64_t i = 0; i < n; ++i) monoScratch[i] = output[2 * i + ch];
        process(monoScratch, n, ch == 0 ? stateL : stateR);
        for (int64_t i = 0; i < n; ++i) {
            const float* bands = outputBuffer + i * fc;
            float wet = 0.0f;
            for (int64_t k = 0; k < fc; ++k) wet += delta[k] * bands[k];
            output[2 * i + ch] = monoScratch[i] + wet;
        }
    }
}

} // namespace zv

extern "C" void sme_batch_biquad(const float* input, float* output, uint32_t filterCount,
                                 uint32_t frames, const float* coeffs, float* state) {
    constexpr int L = zv::SMEBatchProcessor::kLanes;
    const uint32_t fc = std::min<uint32_t>(filterCount, L);
    // Full 16-lane registers; lanes at or beyond fc are computed but never stored.
    alignas(64) float b0[L], b1[L], b2[L], a1[L], a2[L], x1[L], x2[L], y1[L], y2[L];
    for (int k = 0; k < L; ++k) {
        b0[k] = coeffs[k];
        b1[k] = coeffs[L + k];
        b2[k] = coeffs[2 * L + k];
        a1[k] = coeffs[3 * L + k];
        a2[k] = coeffs[4 * L + k];
        x1[k] = state[k];
        x2[k] = state[L + k];
        y1[k] = state[2 * L + k];
        y2[k] = state[3 * L + k];
    }
    for (uint32_t f = 0; f < frames; ++f) {
        const float x = input[f];
        alignas(64) float y[L];
        for (int k = 0; k < L; ++k) {
            y[k] = b0[k] * x + b1[k] * x1[k] + b2[k] * x2[k] - a1[k] * y1[k] - a2[k] * y2[k];
            x2[k] = x1[k];
            x1[k] = x;
            y2[k] = y1[k];
            y1[k] = y[k];
        }
        std::memcpy(output + size_t(f) * fc, y, fc * sizeof(float));
    }
    for (int k = 0; k < L; ++k) {
        state[k] = x1[k];
        state[L + k] = x2[k];
        state[2 * L + k] = y1[k];
        state[3 * L + k] = y2[k];
    }
}

extern "C" float* sme_batch_state_clear(float* state) {
    std::memset(state, 0, 4 * zv::SMEBatchProcessor::kLanes * sizeof(float));
    return state;
}
