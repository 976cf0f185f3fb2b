// zv_graph_walk: renders one buffer of the application's audio graph per call. Everything it
// reads or writes belongs to the caller; the library keeps only two pointer variables.
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "GraphWalkLayout.h"

#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace zv::graphwalk;

// The library's data area: the two variables the application writes.
struct DataArea {
    uint64_t contextVar;
    uint64_t dispatchVar;
};
DataArea g_area{0, 0};

// The application may write gains, pans, rates and curves while a walk runs (single aligned
// words); read them whole.
template <class T>
inline T rd(const T& v) {
    return std::atomic_ref<T>(const_cast<T&>(v)).load(std::memory_order_relaxed);
}

inline float clampUnit(float s) { return std::fmin(std::fmax(s, -1.0f), 1.0f); }

void zero(float* buf, uint64_t n) { std::memset(buf, 0, n * sizeof(float)); }

void gainStep(float* buf, uint64_t n, float g) {
    for (uint64_t j = 0; j < n; ++j) buf[j] *= g;
}

// Balance law: the side the pan leans to stays at unity, the other falls linearly. Joins the
// untouched centre without a step.
void panStep(float* buf, uint64_t frames, uint64_t channels, float p) {
    if (channels != 2 || std::bit_cast<uint32_t>(p) == 0) return;
    p = std::fmin(std::fmax(p, -1.0f), 1.0f);
    const float gl = std::fmin(1.0f, 1.0f - p);
    const float gr = std::fmin(1.0f, 1.0f + p);
    for (uint64_t f = 0; f < frames; ++f) {
        buf[2 * f] *= gl;
        buf[2 * f + 1] *= gr;
    }
}

// Gain and pan of a source or pass-through node: a change since the last buffer moves linearly
// across this one, so a fader, pan, mute or solo never steps.
void gainPanStep(SourceRecord& r, float* buf, uint64_t frames, uint64_t channels, float g, float p) {
    const bool valid = rd(r.rampValid) != 0;
    const float g0 = valid ? rd(r.rampGain) : g;
    const float p0 = valid ? rd(r.rampPan) : p;
    if ((g0 == g && p0 == p) || frames == 0) {
        gainStep(buf, frames * channels, g);
        panStep(buf, frames, channels, p);
    } else {
        const float step = 1.0f / static_cast<float>(frames);
        for (uint64_t f = 0; f < frames; ++f) {
            const float w = static_cast<float>(f + 1) * step;
            const float gf = g0 + (g - g0) * w;
            float* fr = buf + f * channels;
            if (channels == 2) {
                const float pf = std::fmin(std::fmax(p0 + (p - p0) * w, -1.0f), 1.0f);
                fr[0] *= gf * std::fmin(1.0f, 1.0f - pf);
                fr[1] *= gf * std::fmin(1.0f, 1.0f + pf);
            } else {
                for (uint64_t c = 0; c < channels; ++c) fr[c] *= gf;
            }
        }
    }
    std::atomic_ref<float>(r.rampGain).store(g, std::memory_order_relaxed);
    std::atomic_ref<float>(r.rampPan).store(p, std::memory_order_relaxed);
    std::atomic_ref<uint32_t>(r.rampValid).store(1, std::memory_order_relaxed);
}

void clampStep(float* buf, uint64_t n) {
    for (uint64_t j = 0; j < n; ++j) buf[j] = clampUnit(buf[j]);
}

void sumStep(float* dst, const float* src, uint64_t n) {
    for (uint64_t j = 0; j < n; ++j) dst[j] += src[j];
}

float curve(uint32_t count, const float* tm, const float* v, float x) {
    uint32_t n = rd(count);
    if (n == 0) return 1.0f;
    if (n > kMaxCurvePoints) n = kMaxCurvePoints;
    if (x <= rd(tm[0])) return rd(v[0]);
    if (x >= rd(tm[n - 1])) return rd(v[n - 1]);
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const float t0 = rd(tm[i]);
        const float t1 = rd(tm[i + 1]);
        if (t1 > x) {
            const float v0 = rd(v[i]);
            const float v1 = rd(v[i + 1]);
            return ((x - t0) / (t1 - t0)) * (v1 - v0) + v0;
        }
    }
    return rd(v[n - 1]);
}

float softclip(float y) {
    if (std::fabs(y) > 3.0f) return y < 0.0f ? -1.0f : 1.0f;
    return y * (27.0f + y * y) / (27.0f + 9.0f * y * y);
}

float clampF(float x, float lo, float hi) { return std::fmin(std::fmax(x, lo), hi); }

void renderSource(SourceRecord& r, float* buf, uint64_t frames, uint64_t channels) {
    const uint64_t samples = frames * channels;
    const uint64_t len = r.lengthFrames;
    const float* src = reinterpret_cast<const float*>(r.samplesPtr);
    if (rd(r.bypass) != 0 || src == nullptr || len == 0) {
        zero(buf, samples);
        return;
    }
    const uint32_t srcCh = r.channels == 0 ? 1 : r.channels;
    const bool looping = rd(r.looping) != 0;
    uint64_t posInt = rd(r.posInt);
    float posFrac = rd(r.posFrac);

    float rate = rd(r.playbackRate);
    if (rd(r.timeWarpCount) != 0) {
        const float x = clampF(static_cast<float>(posInt) / static_cast<float>(len), 0.0f, 1.0f);
        rate *= clampF(curve(r.timeWarpCount, r.timeWarpTimes, r.timeWarpValues, x), 0.25f, 4.0f);
    }
    const uint64_t start = posInt;

    for (uint64_t f = 0; f < frames; ++f) {
        if (posInt >= len) {
            if (looping) {
                posInt = 0;
                posFrac = 0.0f;
            } else {
                zero(buf + f * channels, samples - f * channels);
                break;
            }
        }
        const float* cur = src + posInt * srcCh;
        const float* next = posInt + 1 < len ? cur + srcCh : (looping ? src : cur);
        for (uint64_t c = 0; c < channels; ++c) {
            const uint64_t s = c < srcCh - 1 ? c : srcCh - 1;
            buf[f * channels + c] = cur[s] * (1.0f - posFrac) + next[s] * posFrac;
        }
        const float t = posFrac + rate;
        const uint64_t step = static_cast<uint64_t>(t);
        posInt += step;
        posFrac = t - static_cast<float>(step);
        if (posInt >= len && looping) posInt -= len;
    }

    const bool bend = rd(r.bendCount) != 0;
    const bool drive = rd(r.driveCount) != 0;
    const bool spectral = rd(r.spectralCount) != 0;
    if (bend || drive || spectral) {
        const float driveThreshold = std::bit_cast<float>(0x3F802189u);
        float L = r.spectralStateL;
        float R = r.spectralStateR;
        // Curve values are looked up once per frame and shared by all its channels; the passes
        // keep their order (bend, drive, spectral) within each frame.
        for (uint64_t f = 0; f < frames; ++f) {
            const float x = clampF((static_cast<float>(start) + static_cast<float>(f) * rate) /
                                       static_cast<float>(len),
                                   0.0f, 1.0f);
            float* fr = buf + f * channels;
            if (bend) {
                const float g = curve(r.bendCount, r.bendTimes, r.bendValues, x);
                for (uint64_t c = 0; c < channels; ++c) fr[c] *= g;
            }
            if (drive) {
                const float d = curve(r.driveCount, r.driveTimes, r.driveValues, x);
                if (d > driveThreshold) {
                    const float norm = softclip(d);
                    for (uint64_t c = 0; c < channels; ++c) fr[c] = softclip(fr[c] * d) / norm;
                }
            }
            if (spectral) {
                const float a = curve(r.spectralCount, r.spectralTimes, r.spectralValues, x);
                L = (fr[0] - L) * a + L;
                fr[0] = L;
                if (channels == 2) {
                    R = (fr[1] - R) * a + R;
                    fr[1] = R;
                }
            }
        }
        if (spectral) {
            r.spectralStateL = L;
            r.spectralStateR = R;
        }
    }
    std::atomic_ref<uint64_t>(r.posInt).store(posInt, std::memory_order_relaxed);
    std::atomic_ref<float>(r.posFrac).store(posFrac, std::memory_order_relaxed);
}

} // namespace

ZV_EXPORT uint64_t _zv_graph_walk_ctx_ptr() { return reinterpret_cast<uint64_t>(&g_area.contextVar); }

ZV_EXPORT uint64_t _zv_graph_walk_dispatch_ptr() {
    return reinterpret_cast<uint64_t>(&g_area.dispatchVar);
}

ZV_EXPORT void _zv_graph_walk() {
    const auto* ctx = reinterpret_cast<const GraphWalkContext*>(g_area.contextVar);
    if (ctx == nullptr) return;
    const uint64_t frames = ctx->frames;
    const uint64_t channels = ctx->channels;
    const uint64_t samples = frames * channels;
    float* out = reinterpret_cast<float*>(ctx->outputBuf);
    auto* const* bufs = reinterpret_cast<float* const*>(ctx->bufsPtr);
    float* temp = reinterpret_cast<float*>(ctx->tempBuf);
    const auto* order = reinterpret_cast<const uint32_t*>(ctx->orderPtr);
    auto* nodes = reinterpret_cast<NodeEntry*>(ctx->nodesPtr);
    auto* sources = reinterpret_cast<SourceRecord*>(ctx->sourceDataPtr);

    zero(out, samples);
    for (uint64_t k = 0; k < ctx->orderCount; ++k) {
        const uint32_t n = order[k];
        float* buf = bufs[n];
        const NodeEntry& e = nodes[n];
        const uint32_t inputCount = e.inputCount < kMaxInputs ? e.inputCount : kMaxInputs;
        switch (e.type) {
        case kSource:
            renderSource(sources[n], buf, frames, channels);
            gainPanStep(sources[n], buf, frames, channels, rd(e.gain), rd(e.pan));
            break;
        case kPassThrough:
            if (sources != nullptr) {
                gainPanStep(sources[n], buf, frames, channels, rd(e.gain), rd(e.pan));
            } else {
                gainStep(buf, samples, rd(e.gain));
                panStep(buf, frames, channels, rd(e.pan));
            }
            break;
        case kEffect:
        case kEffectAlt: {
            zero(buf, samples);
            for (uint32_t i = 0; i < inputCount; ++i) {
                if (i == e.excludedInput) continue;
                sumStep(buf, bufs[e.inputs[i]], samples);
            }
            const auto dispatch = reinterpret_cast<DispatchFn>(g_area.dispatchVar);
            if (rd(e.bypass) == 0 && e.effectIdx != kNone && dispatch != nullptr)
                dispatch(e.effectIdx, reinterpret_cast<uint64_t>(buf), frames, channels,
                         ctx->effectTblPtr);
            clampStep(buf, samples);
            gainStep(buf, samples, rd(e.gain));
            break;
        }
        case kMixer:
            zero(buf, samples);
            for (uint32_t i = 0; i < inputCount; ++i) {
                std::memcpy(temp, bufs[e.inputs[i]], samples * sizeof(float));
                gainStep(temp, samples, rd(e.inputGains[i]));
                panStep(temp, frames, channels, rd(e.inputPans[i]));
                sumStep(buf, temp, samples);
            }
            gainStep(buf, samples, rd(e.gain));
            break;
        case kOutput:
            for (uint32_t i = 0; i < inputCount; ++i) sumStep(out, bufs[e.inputs[i]], samples);
            break;
        default:
            break;
        }
    }
    clampStep(out, samples);
}
