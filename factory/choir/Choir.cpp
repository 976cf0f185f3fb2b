// The choir code (wf-choir.bin): four voices, each an LF glottal source through five formant
// filters, with its ADSR, velocity-scaled onset level, spread, vibrato, drift, jitter, shimmer,
// tilt, effort-driven glottal shape, subglottal resonance, open-phase F1 damping, breath and lip
// radiation, rendered mono into the scratch buffer (added). Everything it reads and the state it
// keeps live in the extended parameter buffer (1024 floats); the slot numbers are the choir's
// parameter map. Freestanding like the factory kernels; it shares their math helpers.
#include "KernelCommon.h"
#include "LFModel.h"
using namespace zvk;

namespace {

enum : uint32_t {
    kSpread = 0, kDrive = 3, kGain = 4, kBreath = 5, kAttack = 6, kDecay = 7, kSustain = 8,
    kRelease = 9, kVelocitySens = 10, kRd = 19, kSharedFormants = 20, kVoiceFreq = 50, kLF = 66,
    kVoiceState = 75, kVoiceStateStride = 32, kEffort = 210, kNasal = 227, kRdBase = 258,
    kRdDepth = 259, kEffortAttack = 260, kEffortRelease = 261, kSubCoupling = 262,
    kSubglottal = 263, kSourceCoupling = 268, kSubState = 275, kOnsetCounter = 307,
    kJitterDev = 347, kLipPrev = 351, kShimmerDev = 359, kHNR = 363, kFormantGain = 368,
    kSingerEnable = 375, kSinger = 376, kPostState = 381, kTopology = 411, kIdentity = 415,
    kVoiceFormants = 445, kDriftRate = 545, kDriftDepth = 549, kLipMix = 553,
    kVoiceAttack = 557, kVoiceRelease = 561, kVibOnset = 565, kBreathDuration = 573,
    kBreathLevel = 577,
};

constexpr float kInvSr = 1.0f / 48000.0f;
constexpr int kControlFrames = 16; // vibrato and drift move at 3 kHz

// Transposed direct form II biquad (b0 b1 b2 a1 a2); a state that runs away restarts silent.
inline float biquad(float x, const float* c, float* z) {
    float y = c[0] * x + z[0];
    z[0] = c[1] * x - c[3] * y + z[1];
    z[1] = c[2] * x - c[4] * y;
    if (!(absf(y) < 1e4f && absf(z[0]) < 1e5f && absf(z[1]) < 1e5f)) y = z[0] = z[1] = 0.0f;
    return y;
}

// Biquads whose poles could run away or that hold NaN are left out.
inline bool usable(const float* c) {
    return absf(c[4]) < 1.0f && absf(c[3]) < 1.0f + c[4] && absf(c[0]) < 1e4f &&
           absf(c[1]) < 1e4f && absf(c[2]) < 1e4f;
}

// Uniform in [-1, 1) from a xorshift32 seed kept as raw bits.
inline float noise(float* seedSlot) {
    uint32_t s = bitsOf(seedSlot);
    if (s == 0u) s = 0x9E3779B9u;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    setBits(seedSlot, s);
    return static_cast<float>(static_cast<int32_t>(s)) * (1.0f / 2147483648.0f);
}

inline float rate(float seconds) { return seconds > 0.0f ? kInvSr / seconds : 0.0f; }

using Lf = lfmodel::Shape;

// The shared model with this code's own exp and sine.
struct KernelMath {
    static float exp(float x) { return zvk_exp(x); }
    static float sinPi(float x) { return sinCycles(0.5f * x); }
};

// The LF shape of one Rd, the same model the glottal-source settings use.
inline void rdShape(float rd, Lf& s) {
    s = lfmodel::solve<KernelMath>(lfmodel::fromRd(clamp(rd, 0.3f, 2.7f)));
}

struct Shared {
    Lf lf;
    bool rdVoices; // the shared shape is one of Rd: each voice derives its own from its Rd
    float breath, sus, rates[4];
    float gains[5], hnrNoise[5];
    bool cascade, singer, nasal;
};

// The LF flow derivative at phase x of the period, from the seven shape slots.
inline float lfPulse(float x, const Lf& g) { return lfmodel::pulse<KernelMath>(x, g); }

__attribute__((noinline)) void renderVoice(float* u, const Shared& g, uint32_t v, float* out,
                                           uint32_t frames) {
    float* s = u + kVoiceState + kVoiceStateStride * v;
    const float gate = u[kVoiceFreq + 4 * v + 1] > 0.5f ? 1.0f : 0.0f;
    uint32_t stage = bitsOf(s + 2);
    if (gate == 0.0f && (stage == 0u || stage > 4u)) {
        s[1] = 0.0f;
        setBits(s + 2, 0u);
        return; // silent and idle
    }
    const float f0 = sane(u[kVoiceFreq + 4 * v], 0.0f, 4000.0f);
    // velocity counts as far as the sensitivity asks; the onset ramp arrives through it
    const float sens = sane(u[kVelocitySens], 0.0f, 1.0f);
    const float level = 1.0f - sens * (1.0f - sane(u[kVoiceFreq + 4 * v + 2], 0.0f, 1.0f));
    // the four voices fan out across the spread, -spread/2 ... +spread/2 cents
    const float detune =
        sane(u[kSpread], 0.0f, 100.0f) * (static_cast<float>(v) - 1.5f) * (1.0f / 3.0f);
    const float* id = u + kIdentity + 7 * v;
    const float vibRate = sane(id[0], 0.0f, 50.0f), vibDepth = sane(id[1], 0.0f, 200.0f);
    const float jitter = sane(id[2], 0.0f, 1.0f), shimmer = sane(id[3], 0.0f, 1.0f);
    const float tiltPole = sane(id[4], 0.0f, 1.0f) * 0.9f;
    const float breath = (id[6] > 0.0f ? sane(id[6], 0.0f, 1.0f) : g.breath) * 0.3f;
    const float driftRate = sane(u[kDriftRate + v], 0.0f, 20.0f);
    const float driftDepth = sane(u[kDriftDepth + v], 0.0f, 200.0f);
    const float lip = sane(u[kLipMix + v], 0.0f, 1.0f);
    const float onset = sane(u[kVibOnset + v], 0.0f, 1e7f);
    const float breathFrames = sane(u[kBreathDuration + v], 0.0f, 1e7f);
    const float breathLevel = sane(u[kBreathLevel + v], 0.0f, 1.0f) * 0.3f;

    // Effort follows the voice's loudness; low effort relaxes the glottis (higher Rd, darker).
    const float rdCentre = id[5] > 0.0f ? id[5]
                           : u[kRdBase] > 0.0f ? u[kRdBase]
                           : u[kRd] > 0.0f ? u[kRd]
                                           : 1.0f;
    const float rdDepth = sane(u[kRdDepth], 0.0f, 1.0f);
    const float effortUp = sane(u[kEffortAttack], 0.0f, 1.0f);
    const float effortDown = sane(u[kEffortRelease], 0.0f, 1.0f);
    float* effortSlot = u + kEffort + v;
    float effort = sane(*effortSlot, 0.0f, 1.0f);
    Lf shape = g.lf;
    float shapeRd = -1.0f;

    // subglottal resonance added to the source; open-phase damping of F1
    const float* sub = u + kSubglottal;
    const float subMix = sane(u[kSubCoupling], 0.0f, 1.0f);
    const bool subOn = u[kSubCoupling] > 0.01f && usable(sub);
    float* subState = u + kSubState + 4 * v;
    if (!subOn) subState[0] = subState[1] = 0.0f; // switched on again, it starts silent
    const float openDamp = 1.0f - 0.5f * sane(u[kSourceCoupling], 0.0f, 1.0f);

    float rates[4] = {g.rates[0], g.rates[1], g.sus, g.rates[3]};
    if (u[kVoiceAttack + v] > 0.0f) rates[0] = rate(u[kVoiceAttack + v]);
    if (u[kVoiceRelease + v] > 0.0f) rates[3] = rate(u[kVoiceRelease + v]);

    // the voice's own formants, or the shared ones where it has none
    const float* coeffs[5];
    bool live[5];
    for (uint32_t k = 0; k < 5; ++k) {
        const float* c = u + kVoiceFormants + 25 * v + 5 * k;
        if (c[0] == 0.0f && c[3] == 0.0f) c = u + kSharedFormants + 5 * k;
        coeffs[k] = c;
        live[k] = usable(c);
    }
    const float* singer = u + kSinger;
    const float* nasal = u + kNasal;
    const bool singerOn = g.singer && usable(singer);
    const bool nasalOn = g.nasal && usable(nasal);

    float phase = phase01(s[0]);
    float envLevel = sane(s[1], 0.0f, 1.0f);
    float tilt = sane(s[31], -kBusLimit, kBusLimit);
    float* counter = u + kOnsetCounter + v;
    float count = sane(*counter, 0.0f, 1e9f);
    float jitterDev = sane(u[kJitterDev + v], -0.1f, 0.1f);
    float shimmerDev = sane(u[kShimmerDev + v], -1.0f, 1.0f);
    float* lipPrev = u + kLipPrev + 2 * v;
    float* post = u + kPostState + 4 * v;
    float inc = 0.0f;

    for (uint32_t i = 0; i < frames; ++i) {
        if (i % kControlFrames == 0) {
            // vibrato fades in over a quarter second once its onset delay has passed
            float fade = sane((count - onset) * (4.0f * kInvSr), 0.0f, 1.0f);
            float cents = vibDepth * fade * sinCycles(phase01(s[29])) +
                          driftDepth * sinCycles(phase01(s[30])) + detune;
            s[29] = phase01(s[29]) + vibRate * kControlFrames * kInvSr;
            s[30] = phase01(s[30]) + driftRate * kControlFrames * kInvSr;
            inc = f0 * kInvSr * zvk_exp(cents * 0.000577623f);
            if (g.rdVoices) {
                const float rd = clamp(rdCentre + rdDepth * (1.0f - 2.0f * effort), 0.3f, 2.7f);
                if (rd != shapeRd) {
                    rdShape(rd, shape);
                    shapeRd = rd;
                }
            }
        }
        envLevel = zvk_adsr(rates, g.sus, gate != 0.0f, envLevel, &stage);
        const float target = envLevel * level;
        effort += (target > effort ? effortUp : effortDown) * (target - effort);

        float src = lfPulse(phase, shape) * (1.0f + shimmerDev);
        const bool open = phase < shape.te;
        const float f1Scale = open ? openDamp : 1.0f;
        phase += sane(inc * (1.0f + jitterDev), 0.0f, 0.49f);
        if (phase >= 1.0f) {
            phase -= 1.0f;
            // jitter and shimmer: a new random period length and amplitude every cycle
            jitterDev = jitter * 0.01f * noise(s + 3);
            shimmerDev = shimmer * 0.1f * noise(s + 3);
        }
        tilt += (1.0f - tiltPole) * (src - tilt);
        src = tilt;
        if (subOn) src += subMix * biquad(src, sub, subState);

        // breath follows the open phase; an onset burst starts each note
        float n = noise(s + 3) * (open ? breath : 0.5f * breath);
        if (count < breathFrames) n += noise(s + 3) * breathLevel;
        count += 1.0f;

        float y;
        if (g.cascade) {
            y = src + n;
            if (live[0]) y = biquad(y, coeffs[0], s + 4) * f1Scale;
            for (uint32_t k = 1; k < 5; ++k)
                if (live[k]) y = biquad(y, coeffs[k], s + 4 + 5 * k);
        } else {
            y = 0.0f;
            if (live[0])
                y = g.gains[0] * biquad(src + n * g.hnrNoise[0], coeffs[0], s + 4) * f1Scale;
            for (uint32_t k = 1; k < 5; ++k)
                if (live[k])
                    y += g.gains[k] * biquad(src + n * g.hnrNoise[k], coeffs[k], s + 4 + 5 * k);
        }
        if (singerOn) y = biquad(y, singer, post);
        if (nasalOn) y = biquad(y, nasal, post + 2);
        float lipped = y - lip * *lipPrev;
        *lipPrev = y;
        out[i] += lipped * envLevel * level;
    }
    s[0] = phase;
    s[1] = envLevel;
    setBits(s + 2, stage);
    s[31] = tilt;
    *effortSlot = effort;
    *counter = count;
    u[kJitterDev + v] = jitterDev;
    u[kShimmerDev + v] = shimmerDev;
}

} // namespace

ZVK_EXPORT __attribute__((section(".text.entry"))) void zvc_entry(const DspInvocation* inv) {
    float* u = reinterpret_cast<zvk_f32_alias*>(inv->block);
    float* out = inv->output;
    uint64_t frames = inv->frames > uint64_t(ZV_MAX_FRAMES) ? uint64_t(ZV_MAX_FRAMES) : inv->frames;
    if (!u || !out || frames == 0) return;

    Shared g;
    const float* lf = u + kLF;
    if (lf[0] > 0.0f && lf[4] > 0.0f) {
        g.lf = Lf{lf[0], lf[1], lf[2], lf[3], lf[4], lf[5], lf[6]};
        // A shape derived from the Rd in slot 19 gives way to each voice's own Rd; any other
        // shape (open and speed quotient) is sung by every voice as written.
        const float rd = u[kRd];
        g.rdVoices = rd >= 0.3f && rd <= 2.7f && absf(lfmodel::fromRd(rd).te - lf[0]) <= 1e-3f;
    } else {
        // no shape written yet: the pulse of Rd 1, or each voice's own Rd
        rdShape(1.0f, g.lf);
        g.rdVoices = true;
    }
    g.breath = sane(u[kBreath], 0.0f, 1.0f);
    g.sus = sane(u[kSustain], 0.0f, 1.0f);
    g.rates[0] = rate(u[kAttack]);
    g.rates[1] = rate(u[kDecay]);
    g.rates[3] = rate(u[kRelease]);
    // gains never written (all zero) count as unity
    float gainSum = 0.0f;
    for (uint32_t k = 0; k < 5; ++k) {
        g.gains[k] = sane(u[kFormantGain + k], 0.0f, 16.0f);
        gainSum += g.gains[k];
        g.hnrNoise[k] = 1.0f - sane(u[kHNR + k], 0.0f, 1.0f);
    }
    if (!(gainSum > 0.0f))
        for (uint32_t k = 0; k < 5; ++k) g.gains[k] = 1.0f;
    g.cascade = u[kTopology] != 0.0f && u[kTopology] == u[kTopology];
    g.singer = u[kSingerEnable] > 0.5f;
    g.nasal = u[kNasal] != 0.0f;

    float mix[ZV_MAX_FRAMES];
    for (uint64_t i = 0; i < frames; ++i) mix[i] = 0.0f;
    for (uint32_t v = 0; v < 4; ++v) renderVoice(u, g, v, mix, static_cast<uint32_t>(frames));

    const float gain = sane(u[kGain], 0.0f, 16.0f);
    const float drive = sane(u[kDrive], 0.0f, 64.0f);
    for (uint64_t i = 0; i < frames; ++i) {
        float x = sane(mix[i] * gain, -kBusLimit, kBusLimit);
        if (drive > 1.0f) {
            // Pade tanh of the driven signal, brought back to unity gain for small signals
            float d = clamp(x * drive, -3.0f, 3.0f), d2 = d * d;
            x = d * (27.0f + d2) / (27.0f + 9.0f * d2) / drive;
        }
        out[i] += x;
    }
}
