// EngineState: the polyphonic synthesizer. Activation of its eight-stage program, the setters
// that keep riroDurevParams in engine units and push them into the running program, the four
// voice lanes with unison fill, the simpler lane path of the universal and wavetable programs,
// and the baked wave-bend table both oscillators read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/TrackInstrumentRecipes.h"
#include "state/PolyClipVoices.h"
#include "state/RiroDurevPanelLink.h"

namespace zv {

using namespace instr;

namespace {

constexpr int64_t kLanes = 4;

struct Coeffs {
    float b0, b1, b2, a1, a2;
};

Coeffs biquadLowpassCoeffs(float cutoff, float q, float sr)
{
    const float c = std::isnan(cutoff) ? 20.0f : std::clamp(cutoff, 20.0f, 23520.0f);
    const float w = c * kTwoPi / sr;
    const float alpha = std::sin(w) / (2.0f * std::max(std::isnan(q) ? 0.1f : q, 0.1f));
    const float a0 = 1.0f + alpha;
    const float cw = std::cos(w);
    const float b0 = (1.0f - cw) / 2.0f / a0;
    return {b0, (1.0f - cw) / a0, b0, -2.0f * cw / a0, (1.0f - alpha) / a0};
}

float rateOf(float t) { return t > 0.001f ? 1.0f / (t * kRate) : 1.0f; }

void writeFloat(DSPHost& h, int64_t k, float v) { h.writeExtParamFloat(4 * k, v); }

std::string boolList(const std::vector<bool>& v)
{
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::string(v[i] ? "true" : "false");
    return s + "]";
}

std::string noteList(const std::vector<uint8_t>& v)
{
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
    return s + "]";
}

float param(const std::vector<float>& p, std::size_t i) { return i < p.size() ? p[i] : 0.0f; }

float unitAmount(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

struct Material {
    float lambda, kRipple;
};
Material materialOf(VuzuVedaMaterial m)
{
    switch (m) {
    case VuzuVedaMaterial::string: return {3.0f, 0.8f};
    case VuzuVedaMaterial::membrane: return {5.0f, 0.3f};
    case VuzuVedaMaterial::bell: return {1.5f, 4.0f};
    case VuzuVedaMaterial::glass: return {1.0f, 6.0f};
    case VuzuVedaMaterial::rubber: return {8.0f, 0.0f};
    }
    return {3.0f, 0.8f};
}

float polyBase(const EngineState& s, uint8_t note)
{
    return noteHz(static_cast<double>(note) - 69.0 + s.riroDurevSemitone.get() + s.riroDurevFineCents.get() / 100.0);
}

} // namespace

// The poly-synth program: two wave-bend oscillators, two mixes, a sine sub, low-pass,
// envelope, gain.
FactoryProgram instr::riroDurevNEONBent(float cutoff, float attack, float decay, float sustain, float release,
                                 float gain)
{
    return FactoryProgram({
        FactoryStage::vuzuVedaOscNEON(kRate, 1024),
        FactoryStage::vuzuVedaOscNEON(kRate, 1024, true),
        FactoryStage::subMixNEON(0),
        FactoryStage(PFunction::sineNEON, true),
        FactoryStage::subMixNEON(0),
        FactoryStage::lowpassNEON(cutoff, 0.707f, kRate),
        FactoryStage::envelopeNEON(attack, decay, sustain, release, 0, 0, kRate),
        FactoryStage::gainNEON(gain),
    });
}

// The poly-synth modulation engine from the parameter block, its envelope idle (the poly synth's
// and the chorus's activation).
void instr::startPolyModulation(const EngineState& s, AudioCallbackState& c)
{
    const auto& q = s.riroDurevParams.get();
    c.psModActive = true;
    c.psBaseCutoff = s.riroDurevFilterCutoffFromParams();
    c.psResonanceQ = 0.5f * std::pow(10.0f, std::clamp(param(q, 4), 0.0f, 0.95f));
    // Key tracking and velocity sensitivity come from the open poly editor; without one, the
    // last values an editor set (0.5 and 0.3 before any did).
    c.psKeyTrackAmount = s.riroDurevKeyTrackAmount.get();
    c.psVelToFilter = s.riroDurevVelToFilter.get();
    if (const auto panel = s.riroDurevPanelState.lock())
        if (const RiroDurevPanelLink* link = RiroDurevPanelLink::installed()) {
            c.psKeyTrackAmount = unitAmount(link->keyTracking(*panel));
            c.psVelToFilter = unitAmount(link->velSensitivity(*panel));
        }
    c.psLFOInc = param(q, 31);
    c.psLFODepth = param(q, 32);
    c.psFilterEnvAmount = param(q, 33);
    c.psFilterEnvAtkRate = param(q, 34);
    c.psFilterEnvDcyRate = param(q, 35);
    c.psFilterEnvSustain = param(q, 36);
    c.psFilterEnvRelRate = param(q, 37);
    c.psFilterEnvLevel = 0.0f;
    c.psFilterEnvStage = 0;
    c.psLFOPhase = 0.0f;
    c.psSmoothCutoffInit = false;
}

bool EngineState::riroDurevOrChorusActive() const
{
    return instrumentMode.kind == Case::synth || instrumentMode.kind == Case::chorus;
}

float EngineState::riroDurevFilterCutoffFromParams() const
{
    const float c = param(riroDurevParams.get(), 2);
    if (!(c > 0.0f) || c >= 1.0f) return 5000.0f;
    return -std::log(1.0f - c) * kRate / kTwoPi;
}

// ---------------------------------------------------------------------------------------------
// Activation.

void EngineState::activateRiroDurev()
{
    if (instrumentMode.kind == Case::synth) return;
    removeInstrument(ForthInstrument::synth);
    riroDurevVoiceNotes = std::vector<uint8_t>(6, 0);
    riroDurevVoiceAge = std::vector<int64_t>(6, 0);
    riroDurevAgeCounter = 0;
    riroDurevUnisonFill = std::vector<bool>(4, false);

    const auto& p = riroDurevParams.get();
    const float cutoff = riroDurevFilterCutoffFromParams();
    const float p5 = param(p, 5), p6 = param(p, 6), p7 = param(p, 7), p8 = param(p, 8);
    const float attack = p5 > 0 ? 1.0f / (p5 * kRate) : 0.01f;
    const float decay = p6 > 0 ? 1.0f / (p6 * kRate) : 0.1f;
    const float sustain = p7 > 0 ? p7 : 0.7f;
    const float release = p8 > 0 ? 1.0f / (p8 * kRate) : 0.3f;
    const FactoryProgram program = riroDurevNEONBent(cutoff, attack, decay, sustain, release, param(p, 9));

    riroDurevUsingBentPipeline = true;
    bakeVuzuVedaTable();
    setInstrumentMode(InstrumentMode(Case::synth, program));
    if (factoryActive) {
        switchFactoryProgram(program);
    } else {
        activateFactory(program);
        if (!factoryActive) {
            log::line("[RiroDurev] factory activation FAILED");
            return;
        }
    }
    forthInstrument = ForthInstrument::synth;
    syncRiroDurevParamsToFactory();

    if (AudioCallbackState* c = cb(*this)) startPolyModulation(*this, *c);
    log::line("[RiroDurev] NEON factory activated — 4 voices via P30 VuzuVedaOscNEON→P29(B)→P28→"
              "P23(sub)→P28→P20→P21→P22");
}

void EngineState::deactivateRiroDurev()
{
    if (AudioCallbackState* c = cb(*this)) c->psModActive = false;
    deactivateFactory();
    removeInstrument(ForthInstrument::synth);
    riroDurevVoiceNotes.modify([](auto& v) {
        for (std::size_t j = 0; j < std::min<std::size_t>(6, v.size()); ++j) v[j] = 0;
    });
    riroDurevVoiceAge.modify([](auto& v) {
        for (std::size_t j = 0; j < std::min<std::size_t>(6, v.size()); ++j) v[j] = 0;
    });
    riroDurevAgeCounter = 0;
    riroDurevUnisonFill = std::vector<bool>(4, false);
    riroDurevUsingBentPipeline = false;
    setInstrumentMode(InstrumentMode());
}

void EngineState::writeRiroDurevBiquad(float cutoff, float q)
{
    const Coeffs c = biquadLowpassCoeffs(cutoff, q, kRate);
    DSPHost& h = dspHost();
    writeFloat(h, 96, c.b0);
    writeFloat(h, 97, c.b1);
    writeFloat(h, 98, c.b2);
    writeFloat(h, 99, c.a1);
    writeFloat(h, 100, c.a2);
}

void EngineState::syncRiroDurevParamsToFactory()
{
    if (!riroDurevOrChorusActive()) return;
    const auto& p = riroDurevParams.get();
    DSPHost& h = dspHost();
    for (int k = 0; k < 4; ++k) writeFloat(h, 112 + k, param(p, 5 + k));
    for (int k = 0; k < 4; ++k) writeFloat(h, 120 + k, 1.0f);
    writeFloat(h, 128, param(p, 9) / 3.0f);
    writeFloat(h, 129, 1.0f);
    writeFloat(h, 48, param(p, 28));
    writeFloat(h, 80, param(p, 29));
    writeRiroDurevBiquad(riroDurevFilterCutoffFromParams(), 0.707f);
}

void EngineState::applyRiroDurevPreset(std::span<const float> values)
{
    if (!riroDurevOrChorusActive()) activateRiroDurev();
    static constexpr int kKept[] = {10, 11, 12, 13, 18, 19, 20, 21, 26, 27, 28, 29};
    riroDurevParams.modify([&](auto& p) {
        for (std::size_t i = 0; i < std::min(p.size(), values.size()); ++i)
            if (std::find(std::begin(kKept), std::end(kKept), static_cast<int>(i)) == std::end(kKept)) p[i] = values[i];
    });
    syncRiroDurevParamsToFactory();
}

// ---------------------------------------------------------------------------------------------
// Setters.

void EngineState::setRiroDurevShapeFloat(float shape)
{
    riroDurevParams.modify([&](auto& p) { p[0] = shape; });
    if (riroDurevOrChorusActive()) bakeVuzuVedaTable();
}

void EngineState::setRiroDurevOscBShapeFloat(float shape)
{
    riroDurevParams.modify([&](auto& p) { p[1] = shape; });
}

void EngineState::setRiroDurevFilterFromCutoff(float cutoff)
{
    const float fc = std::isnan(cutoff) ? 20.0f : std::clamp(cutoff, 20.0f, 20000.0f);
    const float a = std::exp(-kTwoPi * fc / kRate);
    riroDurevParams.modify([&](auto& p) {
        p[2] = 1.0f - a;
        p[3] = 1.0f - p[2];
    });
    if (AudioCallbackState* c = cb(*this)) c->psBaseCutoff = fc;
    if (riroDurevOrChorusActive()) writeRiroDurevBiquad(fc, 0.707f);
}

void EngineState::setRiroDurevResonance(float resonance)
{
    const float r = std::isnan(resonance) ? 0.0f : std::clamp(resonance, 0.0f, 0.95f);
    riroDurevParams.modify([&](auto& p) { p[4] = r; });
    const float q = 0.5f * std::pow(10.0f, r);
    if (AudioCallbackState* c = cb(*this)) c->psResonanceQ = q;
    if (riroDurevOrChorusActive()) writeRiroDurevBiquad(riroDurevFilterCutoffFromParams(), q);
}

void EngineState::setRiroDurevParam(int64_t index, float value)
{
    if (index < 0 || index >= static_cast<int64_t>(riroDurevParams.get().size())) return;
    riroDurevParams.modify([&](auto& p) { p[static_cast<std::size_t>(index)] = value; });
    if (index != 9) return;
    if (riroDurevOrChorusActive()) {
        writeFloat(dspHost(), 128, value / 3.0f);
        errLine("[POLY-GAIN] slider=" + fmt("%.4f", value) + " factory=" + fmt("%.6f", value / 3.0f) +
                " active=true");
    } else {
        errLine("[POLY-GAIN] slider=" + fmt("%.4f", value) + " active=false (NOT written to factory)");
    }
}

void EngineState::setRiroDurevOscBLevel(float level)
{
    riroDurevParams.modify([&](auto& p) { p[28] = level; });
    if (riroDurevOrChorusActive()) writeFloat(dspHost(), 48, level);
}

void EngineState::setRiroDurevSubLevel(float level)
{
    const bool wasOn = param(riroDurevParams.get(), 29) > 0;
    riroDurevParams.modify([&](auto& p) { p[29] = level; });
    if (!riroDurevOrChorusActive()) return;
    writeFloat(dspHost(), 80, level);
    // The sounding lanes' sub gates follow at once, so a held note gains or loses its sub; a sub
    // that was off has no running sine, so it starts from its first sample.
    const float p30 = param(riroDurevParams.get(), 30);
    if (!(p30 > 0) || wasOn == (level > 0)) return;
    for (int64_t l = 0; l < kLanes; ++l) {
        const uint8_t n = riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)];
        if (n == 0) continue;
        const float w = p30 * polyBase(*this, n) * kTwoPi / kRate;
        writeFloat(dspHost(), 64 + l, 2.0f * std::cos(w));
        writeFloat(dspHost(), 68 + l, level > 0 ? 1.0f : 0.0f);
        writeFloat(dspHost(), 72 + l, 0.0f);
        writeFloat(dspHost(), 76 + l, -std::sin(w));
    }
}

void EngineState::setRiroDurevSubOctave(int64_t octave)
{
    riroDurevParams.modify([&](auto& p) { p[30] = octave < -1 ? 0.25f : 0.5f; });
    if (riroDurevOrChorusActive()) updateSubOscFrequencies();
}

void EngineState::setRiroDurevLFORate(float hz)
{
    riroDurevParams.modify([&](auto& p) { p[31] = hz / kRate; });
    if (AudioCallbackState* c = cb(*this)) c->psLFOInc = hz / kRate;
}

void EngineState::setRiroDurevLFODepth(float depth)
{
    riroDurevParams.modify([&](auto& p) { p[32] = depth; });
    if (AudioCallbackState* c = cb(*this)) c->psLFODepth = depth;
}

void EngineState::activateFactoryBasicSynth(float freq, float cutoff, float gain)
{
    activateFactory(FactoryProgram::basicSynth(freq, cutoff, gain));
}

void EngineState::setRiroDurevLFORate(int64_t lfo, float hz)
{
    if (lfo < 0 || lfo > 2) return;
    riroDurevParams.modify([&](auto& p) { p[static_cast<std::size_t>(168 + 4 * lfo)] = hz / kRate; });
}

void EngineState::setRiroDurevLFODepth(int64_t lfo, float depth)
{
    if (lfo < 0 || lfo > 2) return;
    riroDurevParams.modify([&](auto& p) { p[static_cast<std::size_t>(169 + 4 * lfo)] = depth; });
}

void EngineState::setRiroDurevLFOShape(int64_t lfo, int64_t shape)
{
    if (lfo < 0 || lfo > 2) return;
    riroDurevParams.modify([&](auto& p) { p[static_cast<std::size_t>(170 + 4 * lfo)] = static_cast<float>(shape); });
}

void EngineState::setRiroDurevPhaseOffset(float phase)
{
    if (riroDurevOrChorusActive()) writeFloat(dspHost(), 29, phase);
}

void EngineState::setRiroDurevKeyTracking(float amount)
{
    riroDurevKeyTrackAmount = unitAmount(amount);
    if (AudioCallbackState* c = cb(*this)) c->psKeyTrackAmount = riroDurevKeyTrackAmount.get();
}

void EngineState::setRiroDurevVelToFilter(float amount)
{
    riroDurevVelToFilter = unitAmount(amount);
    if (AudioCallbackState* c = cb(*this)) c->psVelToFilter = riroDurevVelToFilter.get();
}

void EngineState::setRiroDurevFilterEnvAmount(float amount)
{
    riroDurevParams.modify([&](auto& p) { p[33] = amount; });
    if (AudioCallbackState* c = cb(*this)) c->psFilterEnvAmount = amount;
}

void EngineState::setRiroDurevADSR(float attack, float decay, float sustain, float release)
{
    const float a = rateOf(attack), d = rateOf(decay), r = rateOf(release);
    riroDurevParams.modify([&](auto& p) {
        p[5] = a;
        p[6] = d;
        p[7] = sustain;
        p[8] = r;
    });
    if (!riroDurevOrChorusActive()) return;
    DSPHost& h = dspHost();
    writeFloat(h, 112, a);
    writeFloat(h, 113, d);
    writeFloat(h, 114, sustain);
    writeFloat(h, 115, r);
}

void EngineState::setRiroDurevFilterADSR(float attack, float decay, float sustain, float release)
{
    const float a = rateOf(attack), d = rateOf(decay), r = rateOf(release);
    riroDurevParams.modify([&](auto& p) {
        p[34] = a;
        p[35] = d;
        p[36] = sustain;
        p[37] = r;
    });
    if (AudioCallbackState* c = cb(*this)) {
        c->psFilterEnvAtkRate = a;
        c->psFilterEnvDcyRate = d;
        c->psFilterEnvSustain = sustain;
        c->psFilterEnvRelRate = r;
    }
}

void EngineState::setRiroDurevGlideRate(float seconds)
{
    const float coeff = seconds > 0.001f ? std::exp(-1.0f / (seconds * kRate)) : 0.0f;
    riroDurevParams.modify([&](auto& p) { p[38] = coeff; });
    if (AudioCallbackState* c = cb(*this)) {
        c->psGlideCoeff = coeff;
        c->psGlideActive = coeff > 0.0f && riroDurevOrChorusActive();
    }
}

void EngineState::setRiroDurevOscBSemitone(float semitones)
{
    riroDurevParams.modify([&](auto& p) { p[39] = std::pow(2.0f, semitones / 12.0f); });
    if (riroDurevOrChorusActive()) updateOscBFrequencies();
}

void EngineState::setRiroDurevVuzuVeda(const std::vector<float>& points)
{
    riroDurevParams.modify([&](auto& p) {
        for (std::size_t i = 0; i < std::min<std::size_t>(points.size(), 128); ++i)
            if (40 + i < p.size()) p[40 + i] = points[i];
    });
    bakeVuzuVedaTable();
}

void EngineState::setVuzuVedaMaterial(VuzuVedaMaterial material)
{
    vuzuVedaMaterial = material;
    bakeVuzuVedaTable();
}

// ---------------------------------------------------------------------------------------------
// Wave-bend table.

std::optional<std::vector<float>> EngineState::bakeVuzuVedaSamples(float shape, std::span<const float> bends,
                                                                   VuzuVedaMaterial material)
{
    // A shape that is no number (or beyond any integer) says nothing about the wave to bake.
    if (!std::isfinite(shape) || std::fabs(shape) >= 9.2e18f) return std::nullopt;
    const int64_t s = static_cast<int64_t>(shape);
    const Material m = materialOf(material);
    std::vector<float> t(1025, 0.0f);
    for (int i = 0; i < 1024; ++i) {
        const float x = static_cast<float>(i) / 1024.0f;
        switch (s) {
        case 3: t[i] = std::sin(kTwoPi * x); break;
        case 2: t[i] = 1.0f - std::fabs(4.0f * x - 2.0f); break;
        case 1: t[i] = x < 0.5f ? 1.0f : -1.0f; break;
        default: t[i] = 2.0f * x - 1.0f; break;
        }
    }
    for (std::size_t k = 0; k < std::min<std::size_t>(bends.size(), 128); ++k) {
        const float amount = bends[k];
        if (!(std::fabs(amount) > 0.001f)) continue;
        const float centre = (static_cast<float>(k) + 0.5f) / 128.0f;
        for (int i = 0; i < 1024; ++i) {
            const float d = std::fabs(static_cast<float>(i) / 1024.0f - centre);
            t[i] += amount * std::exp(-2.0f * d / m.lambda) * std::cos(m.kRipple * 2.0f * d);
        }
    }
    double sum = 0;
    for (int i = 0; i < 1024; ++i) {
        t[i] = std::tanh(t[i]);
        sum += t[i];
    }
    const float mean = static_cast<float>(sum / 1024.0);
    if (std::fabs(mean) > 0.001f)
        for (int i = 0; i < 1024; ++i) t[i] -= mean;
    float peak = 0;
    for (int i = 0; i < 1024; ++i) peak = std::max(peak, std::fabs(t[i]));
    if (peak > 0.001f)
        for (int i = 0; i < 1024; ++i) t[i] *= 0.9f / peak;
    t[1024] = t[0];
    return t;
}

void EngineState::bakeVuzuVedaTable()
{
    const auto& p = riroDurevParams.get();
    std::array<float, 128> bends{};
    for (std::size_t k = 0; k < 128; ++k) bends[k] = param(p, 40 + k);
    const auto table = bakeVuzuVedaSamples(param(p, 0), bends, vuzuVedaMaterial.get());
    if (!table) {
        log::line("[RiroDurev] wave-bend table not baked: oscillator shape is not a number");
        return;
    }
    dspHost().writeVuzuVedaTable(table->data(), static_cast<int64_t>(table->size()));
}

// ---------------------------------------------------------------------------------------------
// Voice lanes.

// The lane arrays are plain published vectors: a shorter one (assigned from outside) is padded
// rather than read past its end.
static void ensureLaneArrays(EngineState& s)
{
    if (s.riroDurevVoiceNotes.get().size() < 6) s.riroDurevVoiceNotes.modify([](auto& v) { v.resize(6, 0); });
    if (s.riroDurevVoiceAge.get().size() < 6) s.riroDurevVoiceAge.modify([](auto& v) { v.resize(6, 0); });
    if (s.riroDurevUnisonFill.get().size() < 4) s.riroDurevUnisonFill.modify([](auto& v) { v.resize(4, false); });
}

int64_t EngineState::allocateRiroDurevVoice()
{
    ensureLaneArrays(*this);
    const int64_t n = std::clamp<int64_t>(riroDurevMaxVoices, 0, kLanes);
    const auto& notes = riroDurevVoiceNotes.get();
    for (int64_t l = 0; l < n; ++l)
        if (notes[static_cast<std::size_t>(l)] == 0) return l;
    for (int64_t l = 0; l < n; ++l) {
        if (riroDurevUnisonFill.get()[static_cast<std::size_t>(l)]) {
            writeFloat(dspHost(), 116 + l, 0.0f);
            riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(l)] = 0; });
            riroDurevUnisonFill.modify([&](auto& u) { u[static_cast<std::size_t>(l)] = false; });
            return l;
        }
    }
    if (n <= 1) return 0;
    int64_t best = 0;
    for (int64_t l = 1; l < n; ++l)
        if (riroDurevVoiceAge.get()[static_cast<std::size_t>(l)] <
            riroDurevVoiceAge.get()[static_cast<std::size_t>(best)])
            best = l;
    return best;
}

void EngineState::writeVoiceLane(int64_t lane, uint8_t, float base, float vel, bool resetPhase)
{
    DSPHost& h = dspHost();
    const PolyLaneWrites w = PolyLaneWrites::of(*this, lane, base, resetPhase);
    for (uint8_t i = 0; i < w.count; ++i) writeFloat(h, w.writes[i].first, w.writes[i].second);
    const float f = w.glideHz;
    AudioCallbackState* c = cb(*this);
    if (c) {
        c->psGlideTargetFreq[static_cast<std::size_t>(lane)] = f;
        if (c->psGlideCoeff.load() <= 0.0f) c->psGlideCurrentFreq[static_cast<std::size_t>(lane)] = f;
    }
    writeFloat(h, 116 + lane, 1.0f);
    writeFloat(h, 120 + lane, vel);
    if (resetPhase && c) {
        for (int64_t word : {lane, 4 + lane})
            for (int64_t b = 0; b < 4; ++b) rt::store(c->factoryDregState, 4 * word + b, uint8_t{0});
    }
}

void EngineState::riroDurevNoteOn(uint8_t note, uint8_t velocity)
{
    if (!riroDurevOrChorusActive()) activateRiroDurev();
    if (!riroDurevOrChorusActive()) {
        log::line("RiroDurev: noteOn DROPPED — active=false");
        return;
    }
    ensureLaneArrays(*this);
    DSPHost& h = dspHost();
    for (int64_t l = 0; l < kLanes; ++l) {
        if (riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)] != note) continue;
        writeFloat(h, 116 + l, 0.0f);
        riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(l)] = 0; });
        riroDurevUnisonFill.modify([&](auto& u) { u[static_cast<std::size_t>(l)] = false; });
    }
    const int64_t lane = allocateRiroDurevVoice();
    if (lane < 0 || lane > 3) return;
    const float base = polyBase(*this, note);
    const float vel = static_cast<float>(velocity) / 127.0f;
    AudioCallbackState* c = cb(*this);
    if (c) c->psLastVelocity = vel;
    writeVoiceLane(lane, note, base, vel, true);
    bool retrigger = true;
    for (int64_t l = 0; l < kLanes; ++l) {
        const uint8_t n = riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)];
        if (n != 0 && n != note && !riroDurevUnisonFill.get()[static_cast<std::size_t>(l)]) retrigger = false;
    }
    if (retrigger && c) c->psFilterEnvStage = 1;
    riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(lane)] = note; });
    riroDurevUnisonFill.modify([&](auto& u) { u[static_cast<std::size_t>(lane)] = false; });
    riroDurevAgeCounter = riroDurevAgeCounter + 1;
    riroDurevVoiceAge.modify([&](auto& a) { a[static_cast<std::size_t>(lane)] = riroDurevAgeCounter.get(); });
    fillUnisonLanes();
    updateKeyTrackNote();
    errLine("[POLY-ON] voice=" + std::to_string(lane) + " note=" + std::to_string(note) +
            " freq=" + fmt("%.1f", base) + " vel=" + fmt("%.4f", vel) +
            " fills=" + boolList(riroDurevUnisonFill.get()));
}

void EngineState::fillUnisonLanes()
{
    ensureLaneArrays(*this);
    if (!riroDurevOrChorusActive()) return;
    struct Source {
        uint8_t note;
        float vel;
    };
    std::vector<Source> sources;
    std::vector<int64_t> free;
    DSPHost& h = dspHost();
    for (int64_t l = 0; l < kLanes; ++l) {
        const uint8_t n = riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)];
        if (n != 0 && !riroDurevUnisonFill.get()[static_cast<std::size_t>(l)])
            sources.push_back({n, h.readFactoryFloat(4 * (120 + l))});
        if (n == 0) free.push_back(l);
    }
    if (sources.empty() || free.empty()) return;
    AudioCallbackState* c = cb(*this);
    for (std::size_t j = 0; j < free.size(); ++j) {
        const Source& src = sources[j % sources.size()];
        const int64_t lane = free[j];
        writeVoiceLane(lane, src.note, polyBase(*this, src.note), src.vel, false);
        riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(lane)] = src.note; });
        riroDurevUnisonFill.modify([&](auto& u) { u[static_cast<std::size_t>(lane)] = true; });
        if (c)
            for (int64_t word : {lane, 4 + lane})
                for (int64_t b = 0; b < 4; ++b) rt::store(c->factoryDregState, 4 * word + b, uint8_t{0});
    }
}

void EngineState::updateKeyTrackNote()
{
    ensureLaneArrays(*this);
    uint8_t lowest = 127;
    for (int64_t l = 0; l < kLanes; ++l) {
        const uint8_t n = riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)];
        if (n != 0 && !riroDurevUnisonFill.get()[static_cast<std::size_t>(l)]) lowest = std::min(lowest, n);
    }
    if (AudioCallbackState* c = cb(*this)) c->psKeyTrackNote = lowest == 127 ? uint8_t{60} : lowest;
}

void EngineState::riroDurevNoteOff(uint8_t note)
{
    ensureLaneArrays(*this);
    if (!riroDurevOrChorusActive()) {
        errLine("[POLY-OFF] note=" + std::to_string(note) + " — riroDurev not active");
        return;
    }
    DSPHost& h = dspHost();
    auto release = [&](int64_t l) {
        writeFloat(h, 116 + l, 0.0f);
        riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(l)] = 0; });
        riroDurevUnisonFill.modify([&](auto& u) { u[static_cast<std::size_t>(l)] = false; });
    };
    bool found = false;
    for (int64_t l = 0; l < kLanes; ++l) {
        if (riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)] == note &&
            !riroDurevUnisonFill.get()[static_cast<std::size_t>(l)]) {
            release(l);
            found = true;
            break;
        }
    }
    for (int64_t l = 0; l < kLanes; ++l)
        if (riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)] == note &&
            riroDurevUnisonFill.get()[static_cast<std::size_t>(l)])
            release(l);
    if (!found)
        errLine("[POLY-OFF] note=" + std::to_string(note) + " NOT FOUND — voices=" +
                noteList(riroDurevVoiceNotes.get()));
    fillUnisonLanes();
    updateKeyTrackNote();
    bool anyHeld = false;
    for (int64_t l = 0; l < kLanes; ++l)
        if (riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)] != 0 &&
            !riroDurevUnisonFill.get()[static_cast<std::size_t>(l)])
            anyHeld = true;
    if (!anyHeld)
        if (AudioCallbackState* c = cb(*this)) c->psFilterEnvStage = 4;
}

// ---------------------------------------------------------------------------------------------
// The lane path of the universal and wavetable programs.

void EngineState::updateOscBFrequencies()
{
    ensureLaneArrays(*this);
    const auto& p = riroDurevParams.get();
    const float p39 = param(p, 39);
    if (!(p39 > 0)) return;
    for (int64_t l = 0; l < kLanes; ++l) {
        const uint8_t n = riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)];
        if (n == 0) continue;
        writeFloat(dspHost(), 32 + l, p39 * polyBase(*this, n) / kRate);
        writeFloat(dspHost(), 36 + l, param(p, 28));
    }
}

void EngineState::updateSubOscFrequencies()
{
    ensureLaneArrays(*this);
    const float p30 = param(riroDurevParams.get(), 30);
    if (!(p30 > 0)) return;
    for (int64_t l = 0; l < kLanes; ++l) {
        const uint8_t n = riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)];
        if (n == 0) continue;
        writeFloat(dspHost(), 64 + l, 2.0f * std::cos(p30 * polyBase(*this, n) * kTwoPi / kRate));
    }
}

namespace {
// A lane's note of the universal and wave-table programs: both oscillators, the resonator, the
// gate and the level (by the velocity); the universal program takes its pitches in Hz.
NoteAction neonLaneAction(bool hz, int64_t lane, uint8_t note)
{
    NoteAction a;
    const auto w = [lane](int64_t base) { return static_cast<uint16_t>(base + lane); };
    const float g = noteHz(static_cast<double>(note) - 69.0);
    a.add(w(16), hz ? g : g / kRate);
    a.add(w(20), 0.5f);
    a.add(w(24), hz ? 1.0f / kRate : 0.0f);
    if (hz) a.add(w(28), -0.25f);
    a.add(w(32), hz ? g * 1.003f : g * 1.003f / kRate);
    a.add(w(36), 0.3f);
    a.add(w(40), hz ? 1.0f / kRate : 0.0f);
    if (hz) a.add(w(44), -0.15f);
    const float om = g * 0.5f * kTwoPi / kRate;
    a.add(w(64), 2.0f * std::cos(om));
    a.add(w(68), 0.0f);
    a.add(w(72), 0.0f);
    a.add(w(76), -std::sin(om));
    a.add(w(116), 1.0f);
    a.add(w(120), 1.0f, NoteWrite::velocity);
    return a;
}
} // namespace

void universalNoteRecipe(const EngineState& s, bool hz, NoteRecipe& out)
{
    out = {};
    out.style = NoteRecipe::Style::lanes;
    out.lanes = uint8_t(std::clamp<int64_t>(s.riroDurevMaxVoices.get(), 1, NoteRecipe::kLanes));
    out.gateWord = 116;
    for (int64_t l = 0; l < out.lanes; ++l) {
        for (int p = 0; p < 128; ++p) {
            NoteAction a = neonLaneAction(hz, l, uint8_t(p));
            // The level follows the cube of the velocity, as a played note's does.
            a.writes[a.count - 1].how = NoteWrite::velocityCubed;
            out.on[std::size_t(l)][std::size_t(p)] = a;
        }
        out.off[std::size_t(l)].add(static_cast<uint16_t>(116 + l), 0.0f);
    }
}

void EngineState::factoryNEONNoteOn(uint8_t note, uint8_t velocity)
{
    if (!factoryActive || !cb(*this)) {
        errLine("[NEON-ON] DROPPED — factory not active");
        return;
    }
    ensureLaneArrays(*this);
    DSPHost& h = dspHost();
    const int64_t n = std::clamp<int64_t>(riroDurevMaxVoices, 0, kLanes);
    for (int64_t l = 0; l < n; ++l) {
        if (riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)] != note) continue;
        writeFloat(h, 116 + l, 0.0f);
        riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(l)] = 0; });
        break;
    }
    const int64_t lane = allocateRiroDurevVoice();
    if (lane < 0 || lane > 3) return;
    const float g = noteHz(static_cast<double>(note) - 69.0);
    const float v = std::pow(static_cast<float>(velocity) / 127.0f, 3.0f);
    const bool hz = forthInstrument == ForthInstrument::universal || forthInstrument == ForthInstrument::string;
    TrackInstruments::apply(h.factoryParamsBuffer, neonLaneAction(hz, lane, note), v);
    errLine("[NEON-ON] voice=" + std::to_string(lane) + " note=" + std::to_string(note) + " freq=" +
            fmt("%.1f", g) + " vel=" + fmt("%.4f", v));
    riroDurevVoiceNotes.modify([&](auto& vv) { vv[static_cast<std::size_t>(lane)] = note; });
    riroDurevAgeCounter = riroDurevAgeCounter + 1;
    riroDurevVoiceAge.modify([&](auto& a) { a[static_cast<std::size_t>(lane)] = riroDurevAgeCounter.get(); });
}

void EngineState::factoryNEONNoteOff(uint8_t note)
{
    ensureLaneArrays(*this);
    if (!factoryActive) return;
    const int64_t n = std::clamp<int64_t>(riroDurevMaxVoices, 0, kLanes);
    for (int64_t l = 0; l < n; ++l) {
        if (riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)] != note) continue;
        writeFloat(dspHost(), 116 + l, 0.0f);
        riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(l)] = 0; });
        errLine("[NEON-OFF] voice=" + std::to_string(l) + " note=" + std::to_string(note));
        return;
    }
}

void EngineState::factoryNEONAllNotesOff()
{
    ensureLaneArrays(*this);
    const int64_t n = std::clamp<int64_t>(riroDurevMaxVoices, 0, kLanes);
    for (int64_t l = 0; l < n; ++l) {
        if (riroDurevVoiceNotes.get()[static_cast<std::size_t>(l)] == 0) continue;
        writeFloat(dspHost(), 116 + l, 0.0f);
        riroDurevVoiceNotes.modify([&](auto& v) { v[static_cast<std::size_t>(l)] = 0; });
    }
}

} // namespace zv
