// EngineState: what the instrument panel sends beyond the poly synth's own setters. The synth
// instrument's patch, the five-effect chain, a poly-synth preset taken over slot by slot, the
// arpeggiator's note values and the header's record-arm and MPE switches.
#include <algorithm>
#include <cmath>
#include <optional>

#include "state/EngineStateInstrumentSupport.h"

namespace zv {

using namespace instr;

namespace {

// Per-sample step for a stage of the given length in milliseconds at 48 kHz.
float perSample(float amount, float ms, float instant)
{
    return ms > 0.0f ? amount / (ms * kRate / 1000.0f) : instant;
}

float dbGain(float db) { return std::pow(10.0f, db / 20.0f); }

// One-pole coefficient 1 - e^(-1 / samples) for a time in milliseconds, worked out in double.
float smoothing(float ms)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / std::max(0.001, static_cast<double>(ms) * 48.0)));
}

} // namespace

void EngineState::applyFxChain(const FxChainSettings& fx)
{
    fxChainEnabled["reverb"] = fx.reverbEnabled;
    fxChainEnabled["delay"] = fx.delayEnabled;
    fxChainEnabled["compressor"] = fx.compEnabled;
    fxChainEnabled["morpher"] = fx.morpherEnabled;
    fxChainEnabled["pitch-shift"] = fx.pitchShiftEnabled;
    fxChainParams["reverb"] = {fx.reverbWet, fx.reverbRoomSize, fx.reverbDamping};
    fxChainParams["delay"] = {fx.delayMix, fx.delayTimeMs * 48.0f, fx.delayFeedback};
    fxChainParams["compressor"] = {dbGain(fx.compThresholdDb), fx.compRatio, smoothing(fx.compAttackMs),
                                   smoothing(fx.compReleaseMs), dbGain(fx.compMakeupDb)};
    fxChainParams["morpher"] = {fx.morpherAmount, fx.morpherAmount, 1.0f, 0.5f};
    fxChainParams["pitch-shift"] = {fx.pitchShiftMix, fx.pitchShiftRatio, fx.pitchShiftGrainSize};
    rebuildFullGraph();
}

void EngineState::synthApplyPatch(float attackMs, float decayMs, float sustain, float releaseMs,
                                  float filterCutoffHz, float filterResonance, uint32_t filterType, float gain)
{
    (void)filterResonance; // the poly synth's own resonance setter carries it
    forthEnsureInstrument(ForthInstrument::synth);
    const float a = perSample(1.0f, attackMs, 0.01f);
    const float d = perSample(1.0f - sustain, decayMs, 0.001f);
    const float r = perSample(sustain, releaseMs, 0.001f);
    setInstrumentParam(1, gain);
    setInstrumentParam(3, a);
    setInstrumentParam(4, d);
    setInstrumentParam(5, sustain);
    setInstrumentParam(6, r);
    const float p = filterCutoffHz > 20000.0f ? std::exp(-2.6179938f)
                                              : std::exp(-kTwoPi * std::max(filterCutoffHz, 20.0f) / kRate);
    setInstrumentParam(7, 1.0f - p);
    setInstrumentParam(8, p);
    // The synth instrument is the poly synth: its voices play this envelope and filter response.
    (void)setRiroDurevFilterType(filterType);
    setRiroDurevADSR(attackMs / 1000.0f, decayMs / 1000.0f, sustain, releaseMs / 1000.0f);
}

void EngineState::setRiroDurevOscBShape(uint32_t shape)
{
    // sine, sawtooth, square, triangle on the block's scale saw 0, square 1, triangle 2, sine 3
    static constexpr float kBlockShape[] = {3.0f, 0.0f, 1.0f, 2.0f};
    setRiroDurevOscBShapeFloat(kBlockShape[std::min<uint32_t>(shape, 3)]);
}

bool EngineState::setRiroDurevFilterType(uint32_t type)
{
    if (type > 2) return false;
    if (AudioCallbackState* c = cb(*this)) c->psFilterType = type;
    return true;
}

bool EngineState::setRiroDurevLFOShape(uint32_t shape)
{
    if (shape > 5) return false;
    if (AudioCallbackState* c = cb(*this)) c->psLFOShape = shape;
    return true;
}

void EngineState::applyRiroDurevPresetBySlot(std::span<const float> preset)
{
    if (!riroDurevOrChorusActive()) activateRiroDurev();
    const auto at = [&](std::size_t i) -> std::optional<float> {
        if (i >= preset.size() || !std::isfinite(preset[i])) return std::nullopt;
        return preset[i];
    };
    // Slot of the preset layout -> engine index, for the values the engine keeps as they are.
    static constexpr std::pair<std::size_t, std::size_t> kSlots[] = {
        {0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},  {8, 8},
        {9, 9},   {14, 28}, {15, 29}, {16, 30}, {17, 31}, {22, 32}, {23, 33}, {24, 34}, {25, 35},
        {30, 36}, {31, 37}, {33, 39},
    };
    riroDurevParams.modify([&](auto& p) {
        for (const auto& [from, to] : kSlots)
            if (const auto v = at(from); v && to < p.size()) p[to] = *v;
        // The preset's glide is a per-sample step (1 = at once); the engine keeps the one-pole
        // coefficient that is left after that step.
        if (const auto g = at(32); g && 38 < p.size()) p[38] = std::clamp(1.0f - *g, 0.0f, 0.9999f);
        if (p.size() > 4) p[4] = std::clamp(p[4], 0.0f, 0.95f);
    });
    const auto& p = riroDurevParams.get();
    const auto q = [&](std::size_t i) { return i < p.size() ? p[i] : 0.0f; };
    if (AudioCallbackState* c = cb(*this)) {
        c->psBaseCutoff = riroDurevFilterCutoffFromParams();
        c->psResonanceQ = 0.5f * std::pow(10.0f, q(4));
        c->psLFOInc = q(31);
        c->psLFODepth = q(32);
        c->psFilterEnvAmount = q(33);
        c->psFilterEnvAtkRate = q(34);
        c->psFilterEnvDcyRate = q(35);
        c->psFilterEnvSustain = q(36);
        c->psFilterEnvRelRate = q(37);
        c->psGlideCoeff = q(38);
        c->psGlideActive = q(38) > 0.0f && riroDurevOrChorusActive();
    }
    if (!riroDurevOrChorusActive()) return;
    syncRiroDurevParamsToFactory();
    writeRiroDurevBiquad(riroDurevFilterCutoffFromParams(), 0.5f * std::pow(10.0f, q(4)));
    bakeVuzuVedaTable();
    updateOscBFrequencies();
    updateSubOscFrequencies();
}

bool EngineState::setArpNoteValue(uint32_t step)
{
    // Steps per sixteenth note, from a whole note (16 sixteenths) to a 1/32 note; the steps
    // without a menu entry are the dotted half, the dotted 1/16 and the dotted 1/32.
    static constexpr float kSixteenths[] = {16.0f, 12.0f, 8.0f, 6.0f, 8.0f / 3.0f, 4.0f, 3.0f,
                                            4.0f / 3.0f, 2.0f, 1.5f, 2.0f / 3.0f, 1.0f, 0.75f, 0.5f};
    if (step >= std::size(kSixteenths)) return false;
    forthEnsureInstrument(ForthInstrument::arp);
    arpRateMultiplier = 1.0f / kSixteenths[step];
    arpUpdateStepTiming();
    return true;
}

bool EngineState::isMidiRecordArmed() const
{
    const auto& e = engine.get();
    return e && e->isMidiRecordArmed();
}

bool EngineState::midiRecordArm(uint32_t trackIndex)
{
    const auto& e = engine.get();
    if (!e) return false;
    e->midiRecordArm(trackIndex);
    announceChange();
    return true;
}

bool EngineState::midiRecordDisarm()
{
    const auto& e = engine.get();
    if (!e) return false;
    e->midiRecordDisarm();
    announceChange();
    return true;
}

uint32_t EngineState::mpeVoiceCount() const
{
    const auto& e = engine.get();
    return e ? e->mpeVoiceCount() : 0;
}

bool EngineState::mpeConfigureZone(uint32_t zone, uint32_t numChannels)
{
    const auto& e = engine.get();
    if (!e) return false;
    e->mpeConfigureZone(zone, numChannels);
    return true;
}

} // namespace zv
