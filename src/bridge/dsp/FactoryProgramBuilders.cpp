// Ready-made factory programs: the instruments, the synth maker presets and the voice and
// experimental programs. Every stage at 48 kHz.
#include <algorithm>
#include <cmath>

#include "bridge/dsp/FactoryProgram.h"

namespace zv {

namespace {

using S = FactoryStage;
constexpr float kSr = 48000.0f;
constexpr uint32_t kNoiseSeed = 0xDEADBEEFu;

S sine(float f, float a, bool aux = false) { return S::recurrenceSine(f, a, kSr, aux); }
S pluck(float f, float a, float d) { return S::recurrencePluck(f, a, d, kSr); }
S osc(float f, float a, bool aux = false) { return S::oscillator(f, a, kSr, aux); }
S tri(float f, float a, bool aux = false) { return S::triangle(f, a, kSr, aux); }
S square(float f, float a, float w) { return S::squarePulse(f, a, w, kSr); }
S noise(float a) { return S::noise(a, kNoiseSeed); }
S lowpass(float f) { return S::lowpass(f, kSr); }
S bandpass(float f, float q) { return S::bandpass(f, q, kSr); }
S highpass(float f, float q) { return S::highpass(f, q, kSr); }
S notch(float f, float q) { return S::notch(f, q, kSr); }
S env(float a, float d, float s, float r, float g) { return S::envelope(a, d, s, r, g); }
S mix() { return S::arithmetic(1, 0, 0.5f); }
S multiply(float d, float c) { return S::signalMultiply(d, c); }
S delay(float n, float fb, float m) { return S::delay(n, fb, m); }
S shaper(float d) { return S::waveshaper(d); }
S slew(float r) { return S::slewLimiter(r); }
S route(uint32_t t, float d, float c) { return S::modRouter(t, d, c); }
S gain(float g, bool aux = false) { return S::gain(g, aux); }

FactoryProgram program(std::vector<S> s) { return FactoryProgram(std::move(s)); }

} // namespace

FactoryProgram FactoryProgram::basicSynth(float freq, float cutoff, float g) {
    return program({osc(freq, 1), env(0.01f, 0.001f, 0.8f, 0.001f, 1), lowpass(cutoff), gain(g)});
}

FactoryProgram FactoryProgram::trianglePad(float freq, float cutoff, float g) {
    return program({tri(freq, 0.8f), env(0.3f, 0.2f, 0.8f, 0.5f, 1), lowpass(cutoff), gain(g)});
}

FactoryProgram FactoryProgram::detunedDuo(float freq, float cutoff, float g) {
    return program({osc(freq, 0.4f), mix(), square(freq * 1.003f, 0.3f, 0.5f), mix(),
                    env(0.01f, 0.001f, 0.8f, 0.001f, 1), lowpass(cutoff), gain(g)});
}

FactoryProgram FactoryProgram::noiseBurst(float cutoff, float decay, float g) {
    // envelope() gives a decay rate of 0 for a decay time of 0 or less
    return program({noise(0.8f), env(0.001f, decay, 0, 0.01f, 1), lowpass(cutoff), gain(g)});
}

FactoryProgram FactoryProgram::sinePad(float freq, float g) {
    return program({sine(freq, 0.8f), env(0.3f, 0.2f, 0.8f, 0.5f, 1), gain(g)});
}

FactoryProgram FactoryProgram::bellTone(float freq, float decay, float g) {
    return program({pluck(freq, 0.6f, decay), pluck(freq * 2.76f, 0.3f, decay * 0.999f), mix(),
                    env(0.001f, 0.5f, 0, 0.3f, 1), gain(g)});
}

FactoryProgram FactoryProgram::tremoloPad(float freq, float lfoRate, float depth, float g) {
    return program({osc(lfoRate, 1, true), sine(freq, 0.3f), multiply(depth, 1 - depth),
                    env(0.01f, 0.001f, 0.8f, 0.001f, 1), gain(g)});
}

FactoryProgram FactoryProgram::subtractive(float cutoff, float resonance, float g) {
    return program({noise(1), bandpass(cutoff, resonance), env(0.01f, 0.001f, 0.8f, 0.001f, 1),
                    gain(g)});
}

FactoryProgram FactoryProgram::distortion(float drive, float cutoff, float g) {
    return program({shaper(drive), lowpass(cutoff), gain(g)});
}

FactoryProgram FactoryProgram::drumKit(float g) {
    // Three voices side by side, each with its own envelope: a finished voice is parked on the aux
    // bus (gain or mix writing to aux) and the main bus cleared for the next, so one voice's
    // envelope or filter never silences another. The last mix brings the parked voices back.
    const S clear = S::arithmetic(0, 0, 1);
    S park = S::subMixNEON(1);
    park.writesToAux = true;
    return program({sine(60, 0.9f), env(0.001f, 0.15f, 0, 0.05f, 0), gain(g, true), clear,
                    noise(0.7f), bandpass(200, 2), env(0.001f, 0.08f, 0, 0.02f, 0), park, clear,
                    noise(0.4f), highpass(8000, 1), env(0.001f, 0.03f, 0, 0.01f, 0),
                    S::subMixNEON(1)});
}

FactoryProgram FactoryProgram::metronome(float g) {
    return program({sine(1000, 0.8f), env(0.001f, 0.01f, 0, 0.005f, 0), gain(g)});
}

FactoryProgram FactoryProgram::noe(float thetaFreq, float gammaFreq, float carrierFreq, float g) {
    return program({sine(thetaFreq, 1, true), sine(gammaFreq, 0.5f), multiply(0.8f, 0.5f),
                    sine(carrierFreq, 0.6f, true), multiply(0.6f, 0.5f), gain(g)});
}

FactoryProgram FactoryProgram::gbp(float carrierFreq, float gammaFreq, float g) {
    return program({sine(carrierFreq, 0.6f), sine(gammaFreq, 1, true), multiply(0.9f, 0.1f),
                    gain(g)});
}

FactoryProgram FactoryProgram::hrs(float freq, float g) {
    return program({S::additive(freq, 0.7f, 192, kSr), env(0.1f, 0.2f, 0.8f, 0.4f, 1), gain(g)});
}

FactoryProgram FactoryProgram::binaural(float carrierFreq, float beatFreq, float g) {
    return program({sine(carrierFreq, 0.6f), sine(beatFreq, 1, true), multiply(0.7f, 0.3f),
                    env(0.5f, 0.1f, 0.9f, 0.5f, 0), gain(g)});
}

FactoryProgram FactoryProgram::classicVoice(float g) {
    return program({sine(440, 0.8f), bandpass(730, 8), bandpass(1090, 10), bandpass(2440, 15),
                    env(0.03f, 0.1f, 0.8f, 0.3f, 1), gain(g)});
}

FactoryProgram FactoryProgram::glottalSource(float g) {
    return program({sine(440, 0.8f), gain(g)});
}

FactoryProgram FactoryProgram::breathyVoice(float g) {
    return program({noise(0.8f), bandpass(730, 6), bandpass(1090, 8), slew(0.01f),
                    env(0.08f, 0.2f, 0.6f, 0.5f, 1), gain(g)});
}

FactoryProgram FactoryProgram::robotVoice(float g) {
    return program({osc(440, 0.8f), bandpass(500, 12), bandpass(1500, 14), bandpass(2500, 16),
                    gain(g)});
}

FactoryProgram FactoryProgram::nasalVoice(float g) {
    return program({sine(440, 0.8f), bandpass(480, 8), notch(1000, 5), bandpass(1400, 10),
                    bandpass(2800, 12), env(0.04f, 0.15f, 0.7f, 0.3f, 1), gain(g)});
}

FactoryProgram FactoryProgram::choirPad(float g) {
    return program({tri(440, 0.8f), bandpass(700, 6), bandpass(1220, 8), bandpass(2600, 10),
                    env(0.8f, 0.3f, 0.9f, 1.5f, 1), gain(g)});
}

FactoryProgram FactoryProgram::vowelDrone(float g) {
    return program({osc(110, 0.8f), bandpass(270, 10), bandpass(2290, 12), bandpass(3010, 14),
                    osc(3.5f, 0.2f, true), multiply(0.2f, 0.85f), gain(g)});
}

FactoryProgram FactoryProgram::whisperVoice(float g) {
    return program({noise(0.6f), bandpass(600, 4), bandpass(1700, 5), slew(0.005f),
                    env(0.02f, 0.08f, 0.3f, 0.15f, 1), gain(g)});
}

FactoryProgram FactoryProgram::fmVoice(float g) {
    return program({sine(440, 0.5f, true), multiply(0.6f, 0.5f), osc(440, 0.7f),
                    bandpass(650, 8), bandpass(1080, 10), bandpass(2650, 14),
                    env(0.02f, 0.15f, 0.7f, 0.4f, 1), gain(g)});
}

FactoryProgram FactoryProgram::growlVoice(float g) {
    return program({osc(110, 0.9f), shaper(5), bandpass(550, 6), bandpass(1100, 8),
                    bandpass(2900, 12), env(0.01f, 0.2f, 0.6f, 0.3f, 1), gain(g)});
}

FactoryProgram FactoryProgram::feedbackResonance(float g) {
    S bp = bandpass(1000, 8);
    return program({osc(440, 0.7f), bp, delay(2400, 0.75f, 0.6f), gain(1, true),
                    route(128, 0.5f, bp.context[0]), env(0.01f, 0.2f, 0.6f, 0.4f, 1), gain(g)});
}

FactoryProgram FactoryProgram::selfSinging(float g) {
    S bp = bandpass(800, 15);
    return program({noise(0.8f), bp, gain(1, true), route(128, 0.3f, bp.context[0]),
                    env(0.03f, 0.3f, 0.5f, 0.5f, 1), gain(g)});
}

FactoryProgram FactoryProgram::chaosEngine(float g) {
    // The route drives the oscillator's frequency, which is in Hz: 110 Hz swung by 220 Hz.
    return program({osc(110, 0.8f), shaper(4), lowpass(2000), delay(2400, 0.85f, 0.5f),
                    gain(1, true), route(64, 220.0f, 110.0f), gain(g)});
}

FactoryProgram FactoryProgram::breathingMachine(float g) {
    S bp = bandpass(2000, 4);
    return program({sine(2.5f, 0.4f, true), osc(220, 0.6f), multiply(0.7f, 0.5f), bp,
                    osc(0.3f, 0.2f, true), route(256, 0.3f, bp.context[0]), gain(g)});
}

FactoryProgram FactoryProgram::polyphase(float g) {
    S bp1 = bandpass(800, 6);
    S bp2 = bandpass(1200, 6);
    return program({osc(220, 0.6f), bp1, gain(0.7f, true), route(384, 0.4f, bp2.context[0]),
                    osc(330, 0.6f), bp2, gain(0.7f, true), route(128, 0.3f, bp1.context[0]),
                    env(0.02f, 0.3f, 0.5f, 0.6f, 1), gain(g)});
}

FactoryProgram FactoryProgram::resonanceRatio(float g) {
    S bp = bandpass(1500, 12);
    return program({osc(440, 0.7f), bp, sine(440.0f / 7.0f, 0.8f, true),
                    route(128, 3 * bp.context[0], bp.context[0]),
                    env(0.01f, 0.4f, 0.4f, 0.5f, 1), gain(g)});
}

FactoryProgram FactoryProgram::standingWave(float g) {
    return program({osc(220, 0.5f), osc(221.5f, 0.5f), lowpass(4000), delay(4800, 0.4f, 0.3f),
                    env(0.1f, 0.5f, 0.7f, 1, 1), gain(g)});
}

FactoryProgram FactoryProgram::teslaCoil(float g) {
    S bp = bandpass(880, 30);
    return program({noise(0.3f), bp, shaper(3), gain(0.9f, true), route(128, 0.15f, bp.context[0]),
                    delay(960, 0.6f, 0.4f), env(0.005f, 0.8f, 0.3f, 1.2f, 1), gain(g)});
}

FactoryProgram FactoryProgram::sculptorFull(std::span<const float> params, int64_t oscShape) {
    // the sculptor passes its whole list; a short one reads as zeros rather than past its end
    auto p = [&](size_t i) { return i < params.size() ? params[i] : 0.0f; };
    S source = oscShape == 1   ? sine(p(0), p(2))
               : oscShape == 2 ? tri(p(0), p(2))
               : oscShape == 3 ? square(p(0), p(2), 0.5f)
               : oscShape == 4 ? S::additive(p(0), p(2), kHarmonicTableByte, kSr)
                               : osc(p(0), p(2));
    S envelope = env(0, 0.1f, 0.8f, 0, 0);
    envelope.context[0] = p(19) > 0 ? 1.0f / (p(19) * 48000.0f) : 1.0f;
    envelope.context[3] = p(20) > 0 ? 1.0f / (p(20) * 48000.0f) : 0.0f;
    return program({source, shaper(6 * p(1) + 1), S::arithmetic(p(4), p(5), p(3)),
                    lowpass(p(9)), delay(p(12), p(13), p(11)), tri(p(15), p(17), true),
                    multiply(p(17), 1 - p(17) / 2), envelope, gain(p(23))});
}

FactoryProgram FactoryProgram::fiberSimplified(std::span<const float> params) {
    const size_t n = params.size();
    auto p = [&](size_t i, float dflt) { return i < n ? params[i] : dflt; };
    // rates in cycles per sample become Hz; 1 Hz when the list is too short
    auto hz = [&](size_t i) { return i < n ? params[i] * 48000.0f : 1.0f; };
    float c = std::min(std::max(p(2, 0.8f), 0.001f), 0.999f);
    float d = std::max(p(37, 0.01f), 0.01f);
    float m = p(22, 0);
    S envelope(PFunction::envelope,
               {p(5, 0.0002f), p(6, 0.00005f), p(7, 0.9f), p(8, 0.00003f), 0, 0, 0});
    // The routes rewrite their target every sample, so each centre is the target's own resting
    // value: the shaper's drive for the drive route, the oscillator's 440 Hz for the pitch route
    // (the fiber moves that centre to each note it plays).
    return program({osc(440, p(35, 1)), shaper(d), lowpass(fiberCutoff(c)), envelope,
                    osc(hz(17), 1, true), multiply(m, 1 - m / 2),
                    osc(hz(42), 1, true), route(128, p(43, 0), d),
                    osc(hz(45), 1, true), route(64, p(46, 0), 440.0f),
                    gain(p(9, 0.5f))});
}

float FactoryProgram::fiberCutoff(float c) {
    // The one-pole coefficient's cutoff runs past Nyquist as c nears 1 (52.8 kHz at 0.999); the
    // filter is kept below it, where its coefficients stay stable.
    const double cc = std::isnan(c) ? 0.001 : std::min(std::max(double(c), 0.001), 0.999);
    const double hz = -std::log(1.0 - cc) * 48000.0 / (2.0 * 3.141592653589793);
    return float(std::min(std::max(hz, 20.0), 0.49 * 48000.0));
}

FactoryProgram FactoryProgram::vintagePolyNoSync(float noiseLevel, float g) {
    return program({S::vuzuVedaOscNEON(kSr, 1024), S::vuzuVedaOscNEON(kSr, 1024, true),
                    S::subMixNEON(0.5f), S::noiseNEON(0.3f, true), S::subMixNEON(noiseLevel),
                    S::lowpassNEON(5000, 0.707f, kSr),
                    S::envelopeNEON(0.01f, 0.1f, 0.7f, 0.3f, 0, 576, kSr), S::gainNEON(g)});
}

FactoryProgram FactoryProgram::vintagePoly(float cutoff, float attack, float decay, float sustain, float release,
                                           float fmDepth, float noiseLevel, float g) {
    S slave = S::syncSlaveOscNEON(kSr, 1024, fmDepth);
    slave.writesToAux = true;
    return program({S::syncMasterOscNEON(kSr, 1024), slave, S::subMixNEON(0.5f), S::noiseNEON(0.3f, true),
                    S::subMixNEON(noiseLevel), S::lowpassNEON(cutoff, 0.707f, kSr),
                    S::envelopeNEON(attack, decay, sustain, release, 0, 576, kSr), S::gainNEON(g)});
}

FactoryProgram FactoryProgram::chorusNEON(float cutoff, float attack, float decay, float sustain, float release,
                                          float g) {
    return program({S::vuzuVedaOscNEON(kSr, 1024), S::vuzuVedaOscNEON(kSr, 1024, true), S::subMixNEON(0.4f),
                    S(PFunction::sineNEON, true), S::subMixNEON(0.2f), S::lowpassNEON(cutoff, 0.707f, kSr),
                    S::envelopeNEON(attack, decay, sustain, release, 0, 0, kSr), S::gainNEON(g)});
}

namespace {

// An envelope rate per sample from a time in milliseconds, in single precision as the
// arpeggiators' setters compute it.
float msRate(float ms, float whenZero) { return ms * 0.001f > 0.0f ? 1.0f / (ms * 0.001f * kSr) : whenZero; }

S arpEnvelope(float attackMs, float decayMs, float sustain, float releaseMs) {
    return S(PFunction::envelope,
             {msRate(attackMs, 1.0f), msRate(decayMs, 0.0f), sustain, msRate(releaseMs, 0.0f), 0, 0, 0});
}

} // namespace

FactoryProgram FactoryProgram::arp(int64_t shape, float saturation, float cutoff, float attackMs,
                                   float decayMs, float sustain, float releaseMs, float breatheRate,
                                   float breatheDepth, float g) {
    S source;
    switch (shape) {
    case 1: source = sine(440, 1); break;
    case 2: source = tri(440, 1); break;
    case 3: source = square(440, 1, 0.5f); break;
    default: source = osc(440, 1); break;
    }
    // The breath LFO runs at half amplitude from its top, so a breath starts at full level; the
    // multiply's depth is the breath depth.
    const float rate = breatheRate > 0.0f ? breatheRate : kDefaultBreathRate;
    S breath = tri(rate, 0.5f, true);
    breath.context[4] = 0.5f;
    return program({source, shaper(1 + 6 * saturation), lowpass(cutoff),
                    arpEnvelope(attackMs, decayMs, sustain, releaseMs), breath,
                    multiply(breatheDepth, 1 - breatheDepth / 2), gain(g)});
}

FactoryProgram FactoryProgram::euclideanArp(float modFreq, float modDepth, float center, float q,
                                            float saturation, float g) {
    return program({osc(440, 1), sine(modFreq, 1, true), multiply(modDepth, 1 - 0.5f * modDepth),
                    arpEnvelope(10, 150, 0.1f, 100), bandpass(center, q),
                    shaper(1 + 6 * saturation), gain(g)});
}

namespace {

S tableOsc() { return S::vuzuVedaOscNEON(kSr, 1024); }
S lanesLowpass(float cutoff) { return S::lowpassNEON(cutoff, 0.707f, kSr); }
S lanesEnvelope(float a, float d, float s, float r) { return S::envelopeNEON(a, d, s, r, 0, 0, kSr); }

} // namespace

FactoryProgram FactoryProgram::vuzuvedaSynthRingMod(float noiseAmp, float cutoff, float a, float d,
                                                    float s, float r, float g) {
    return program({tableOsc(), S::noiseNEON(noiseAmp, true), S::ringModNEON(), lanesLowpass(cutoff),
                    lanesEnvelope(a, d, s, r), S::gainNEON(g)});
}

FactoryProgram FactoryProgram::vuzuvedaSynthFolded(float foldGain, float cutoff, float a, float d,
                                                   float s, float r, float g) {
    return program({tableOsc(), S::waveFoldNEON(foldGain), lanesLowpass(cutoff),
                    lanesEnvelope(a, d, s, r), S::gainNEON(g)});
}

FactoryProgram FactoryProgram::vuzuvedaSynthWithSub(float cutoff, float subLevel, float a, float d,
                                                    float s, float r, float g) {
    const float zeros[4] = {0, 0, 0, 0};
    return program({tableOsc(), S::oscBNEON(zeros, zeros, kSr, true), S::subMixNEON(subLevel),
                    lanesLowpass(cutoff), lanesEnvelope(a, d, s, r), S::gainNEON(g)});
}

FactoryProgram FactoryProgram::vuzuvedaSynth(float cutoff, float a, float d, float s, float r, float g) {
    return program({tableOsc(), lanesLowpass(cutoff), lanesEnvelope(a, d, s, r), S::gainNEON(g)});
}

FactoryProgram FactoryProgram::controllerEngine(float cutoff, float a, float d, float s, float r, float g) {
    const float zeros[4] = {0, 0, 0, 0};
    return program({S::oscillatorNEON(zeros, zeros, kSr), lanesLowpass(cutoff), lanesEnvelope(a, d, s, r),
                    S::gainNEON(g)});
}

FactoryProgram FactoryProgram::monoSynth(float cutoff, float a, float d, float s, float r, float) {
    // The gain stage starts at 0: the sync that follows activation writes the gain.
    return program({osc(440, 1), osc(440, 0.5f, true), multiply(0.5f, 1), sine(440, 0.3f, true),
                    multiply(0.3f, 1), lowpass(cutoff), env(a, d, s, r, 0), gain(0)});
}

} // namespace zv
