// EFX-TAPE, the channel strip's tape machine: a symmetric soft clip driven from the input, the
// playback wobble of wow and flutter read from a short delay line, and the high-frequency loss of
// the tape speed. Parameters: drive (dB, 0 to 24), speed (0, 1, 2 = 7.5, 15, 30 ips), bias (0 to 1,
// 0.5 neutral), wow (0 to 1), flutter (0 to 1), harmonic (0 clean to 1 saturated only).
#include <numbers>

#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

constexpr uint32_t kLineLength = 1024; // above twice the deepest wow plus flutter swing
constexpr uint32_t kMask = kLineLength - 1;
constexpr float kWowHz = 0.5f;
constexpr float kFlutterHz = 7.0f;
constexpr float kWowDepth = 0.0015f * kSampleRate;     // samples of swing at wow 1
constexpr float kFlutterDepth = 0.00015f * kSampleRate; // samples of swing at flutter 1
static_assert(2.0f * (kWowDepth + kFlutterDepth) + 4.0f < float(kLineLength));

struct TapeState {
    uint32_t write;
    double wowPhase, flutterPhase; // cycles, 0 to 1
    float z1[2], z2[2];
    float line[2][kLineLength];
};

// Unlike param(), an infinite value also means the default here.
inline float knob(const EffectParams& p, int i, float def, float lo, float hi)
{
    return std::isfinite(p.get(i)) ? param(p, i, def, lo, hi) : def;
}

// Four-point Hermite read `delay` samples behind the newest; delay is at least 1.
inline float readAt(const float* line, uint32_t write, float delay)
{
    const auto whole = static_cast<uint32_t>(delay);
    const float t = delay - static_cast<float>(whole);
    const float xm1 = line[(write - whole + 1) & kMask];
    const float x0 = line[(write - whole) & kMask];
    const float x1 = line[(write - whole - 1) & kMask];
    const float x2 = line[(write - whole - 2) & kMask];
    const float c1 = 0.5f * (x1 - xm1);
    const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
    const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
    return ((c3 * t + c2) * t + c1) * t + x0;
}

inline double wrap(double phase) { return std::isfinite(phase) ? phase - std::floor(phase) : 0.0; }

// tanh by its [7/6] Padé form: within 1e-6 of it up to |x| = 4.97, where it meets 1. The library
// tanh costs most of a channel strip's time.
inline float softSat(float x)
{
    constexpr float kEdge = 4.97f;
    if (x > kEdge) return 1.0f;
    if (x < -kEdge) return -1.0f;
    const float x2 = x * x;
    return x * (135135.0f + x2 * (17325.0f + x2 * (378.0f + x2))) /
           (135135.0f + x2 * (62370.0f + x2 * (3150.0f + 28.0f * x2)));
}

// The wobble's sines are taken every this many frames and joined by straight lines: flutter moves
// about 0.005 of a cycle in that time, so the chord stays within 1e-4 of the swing.
constexpr uint32_t kWobbleStep = 32;

void processTape(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const EffectParams& p = paramsAt(params);
    const float driveDb = knob(p, 0, 0.0f, 0.0f, 24.0f);
    const auto speed = static_cast<int>(std::lround(knob(p, 1, 1.0f, 0.0f, 2.0f)));
    const float bias = knob(p, 2, 0.5f, 0.0f, 1.0f) - 0.5f;
    const float wow = knob(p, 3, 0.0f, 0.0f, 1.0f) * kWowDepth;
    const float flutter = knob(p, 4, 0.0f, 0.0f, 1.0f) * kFlutterDepth;
    const float harmonic = knob(p, 5, 0.5f, 0.0f, 1.0f);

    // Under-bias drives the tape harder and keeps more top end; over-bias the reverse. Dividing
    // by the same gain after the clip keeps quiet signals at unity whatever the drive.
    const float gain = std::pow(10.0f, driveDb / 20.0f) * (1.0f - 0.5f * bias);
    const float unGain = 1.0f / gain;

    // Two-pole Butterworth low-pass at the speed's roll-off, bilinear.
    constexpr float kRollOff[3] = {9000.0f, 15000.0f, 20000.0f};
    const float cutoff = std::fmin(kRollOff[speed] * std::exp2(-0.5f * bias), 0.45f * kSampleRate);
    const float w0 = 2.0f * std::numbers::pi_v<float> * cutoff / kSampleRate;
    const float alpha = std::sin(w0) / std::numbers::sqrt2_v<float>;
    const float cw = std::cos(w0);
    const float a0 = 1.0f + alpha;
    const float b0 = 0.5f * (1.0f - cw) / a0, b1 = 2.0f * b0, b2 = b0;
    const float a1 = -2.0f * cw / a0, a2 = (1.0f - alpha) / a0;

    const bool wobble = wow > 0.0f || flutter > 0.0f;
    const float centre = wow + flutter + 1.0f;
    const double wowStep = double(kWowHz) / kSampleRate, flutterStep = double(kFlutterHz) / kSampleRate;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;

    auto& s = stateAt<TapeState>(state);
    double wowPhase = wrap(s.wowPhase), flutterPhase = wrap(s.flutterPhase);
    uint32_t w = s.write & kMask;
    const uint32_t kept = stateChannels(channels);
    for (uint32_t c = 0; c < kept; ++c)
        if (!std::isfinite(s.z1[c]) || !std::isfinite(s.z2[c])) s.z1[c] = s.z2[c] = 0.0f;

    const auto delayAt = [&](double wp, double fp) {
        return centre + wow * static_cast<float>(std::sin(kTwoPi * wp)) +
               flutter * static_cast<float>(std::sin(kTwoPi * fp));
    };
    float delay = wobble ? delayAt(wowPhase, flutterPhase) : centre;
    float delayStep = 0.0f;
    for (uint32_t f = 0; f < frames; ++f) {
        if (wobble && f % kWobbleStep == 0) {
            const double ahead = double(kWobbleStep);
            const float next = delayAt(wowPhase + ahead * wowStep, flutterPhase + ahead * flutterStep);
            delay = delayAt(wowPhase, flutterPhase);
            delayStep = (next - delay) / float(kWobbleStep);
        }
        for (uint32_t c = 0; c < kept; ++c) {
            float& v = buf[size_t(f) * channels + c];
            float x = v / kBusLevel;
            if (!std::isfinite(x)) x = 0.0f; // a broken sample enters the line as silence
            const float saturated = softSat(x * gain) * unGain;
            float y = x + harmonic * (saturated - x);
            // The line is always fed so that wobble switched on mid-play reads real history.
            s.line[c][w] = y;
            if (wobble) y = readAt(s.line[c], w, delay);
            float out = b0 * y + s.z1[c];
            if (!(std::fabs(out) <= 1e4f)) {
                s.z1[c] = s.z2[c] = 0.0f;
                out = 0.0f;
            } else {
                s.z1[c] = b1 * y - a1 * out + s.z2[c];
                s.z2[c] = b2 * y - a2 * out;
            }
            v = out * kBusLevel;
        }
        w = (w + 1) & kMask;
        delay += delayStep;
        wowPhase += wowStep;
        if (wowPhase >= 1.0) wowPhase -= 1.0;
        flutterPhase += flutterStep;
        if (flutterPhase >= 1.0) flutterPhase -= 1.0;
    }
    s.write = w;
    s.wowPhase = wowPhase;
    s.flutterPhase = flutterPhase;
}

} // namespace

const EffectProcessor kTapeEffect{"EFX-TAPE", 6, {0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.5f}, sizeof(TapeState),
                                  &processTape};

} // namespace zv::fx
