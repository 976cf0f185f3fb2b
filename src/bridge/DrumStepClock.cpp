#include "bridge/DrumStepClock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryProgram.h"

namespace zv {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

int64_t contextByte(int stage, int slot) { return 64 + 64 * int64_t(stage) + 4 * int64_t(slot); }

bool stageIntact(const DSPHost& h, const DrumKitLayout& kit, int stage)
{
    return stage >= 0 && stage < kit.stageCount && stage < int(kit.words.size()) &&
           h.readFactoryUInt32(4 + 4 * int64_t(stage)) == kit.words[std::size_t(stage)];
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

} // namespace

DrumKitLayout DrumKitLayout::of(std::span<const FactoryStage> stages, const DSPHost& host)
{
    DrumKitLayout kit;
    kit.stageCount = static_cast<int>(std::min<std::size_t>(stages.size(), kit.words.size()));
    if (host.factoryParamsBuffer == nullptr) return kit;
    for (int k = 0; k < kit.stageCount; ++k) kit.words[std::size_t(k)] = host.readFactoryUInt32(4 + 4 * int64_t(k));
    int group = 0;
    for (int k = 0; k < kit.stageCount && group < 3; ++k) {
        if (stages[std::size_t(k)].pFunc != PFunction::envelope) continue;
        Group& g = kit.groups[std::size_t(group++)];
        g.envelope = k;
        g.decayRate = stages[std::size_t(k)].context[1];
        for (int j = k - 1; j >= 0; --j) {
            const FactoryStage& st = stages[std::size_t(j)];
            if (st.pFunc == PFunction::biquad && g.filter < 0) {
                // Centre (or corner) and Q back from the coefficients of the band-pass or high-pass.
                const double a1 = st.context[3], a2 = st.context[4];
                const double alpha = (1 - a2) / (1 + a2);
                const double w = std::acos(std::clamp(-a1 * (1 + alpha) / 2, -1.0, 1.0));
                g.filter = j;
                g.highpass = st.context[1] < 0;
                g.filterFreq = float(w * DrumStepClock::kSampleRate / kTwoPi);
                g.filterQ = alpha > 0 ? float(std::sin(w) / (2 * alpha)) : 1.0f;
                continue;
            }
            if (!pfunction::isGenerator(st.pFunc)) continue;
            if (st.pFunc == PFunction::recurrence) {
                g.pitched = true;
                g.sourceAmpSlot = 1;
                g.baseFreq = float(std::acos(std::clamp(double(st.context[0]) / 2, -1.0, 1.0)) *
                                   DrumStepClock::kSampleRate / kTwoPi);
            } else if (st.pFunc == PFunction::noise) {
                g.sourceAmpSlot = 0;
            } else {
                break; // a source the voices cannot shape
            }
            g.source = j;
            g.baseAmp = st.context[std::size_t(g.sourceAmpSlot)];
            break;
        }
        if (g.source < 0) g.envelope = -1;
    }
    kit.valid = group > 0;
    return kit;
}

const std::array<DrumStepClock::VoiceShape, DrumStepClock::kVoices>& DrumStepClock::voiceShapes()
{
    // Group 0 is the pitched source (kick 60 Hz), 1 the band-passed noise (snare 200 Hz), 2 the
    // high-passed noise (hat 8 kHz).
    static const std::array<VoiceShape, kVoices> table{{
        {0, 1.0f, 1.0f},   // Kick
        {1, 1.0f, 1.0f},   // Snare
        {2, 1.0f, 1.0f},   // HiHat
        {1, 5.0f, 1.2f},   // Clap
        {0, 1.5f, 1.6f},   // Tom 1
        {0, 2.2f, 1.4f},   // Tom 2
        {0, 2.8f, 1.2f},   // Tom 3
        {0, 1.8f, 1.5f},   // Tom 4
        {1, 8.0f, 0.4f},   // Rim
        {0, 9.3f, 1.0f},   // Cowbell
        {2, 0.75f, 12.0f}, // Crash
        {2, 1.0f, 6.0f},   // Ride
        {2, 0.6f, 1.5f},   // Shaker
        {0, 5.0f, 0.6f},   // Perc 1
        {0, 4.0f, 0.6f},   // Perc 2
        {1, 15.0f, 3.0f},  // FX
    }};
    return table;
}

double DrumStepClock::stepSamples(double bpm, double swing, int64_t nextStep)
{
    if (!std::isfinite(bpm) || bpm <= 0) bpm = 120;
    bpm = std::clamp(bpm, 1.0, 1000.0);
    if (!std::isfinite(swing)) swing = 0;
    swing = std::clamp(swing, 0.0, 0.95);
    const double base = 60.0 / bpm * 0.25 * kSampleRate;
    const double shift = base * swing * 0.5;
    return (nextStep % 2 == 1) ? base + shift : base - shift;
}

void DrumStepClock::publishSequence(std::span<const uint8_t> velocities, std::span<const uint8_t> chain, bool chainOn)
{
    if (velocities.size() != std::size_t(kTableSize)) return;
    Sequence& s = sequence_.back();
    std::copy(velocities.begin(), velocities.end(), s.velocities.begin());
    s.chainLength = 0;
    for (uint8_t p : chain) {
        if (s.chainLength == kChainMax) break;
        if (p < kPatterns) s.chain[std::size_t(s.chainLength++)] = p;
    }
    s.chainOn = chainOn;
    sequence_.publish();
}

DrumStepClock& DrumStepClock::shared()
{
    static DrumStepClock clock;
    return clock;
}

void DrumStepClock::arm(const void* owner, const DrumKitLayout& layout)
{
    layout_.back() = layout;
    layout_.publish();
    owner_.store(owner, std::memory_order_release);
}

void DrumStepClock::start()
{
    running_.store(true, std::memory_order_relaxed);
    startRequests_.fetch_add(1, std::memory_order_release);
}

void DrumStepClock::stop() { running_.store(false, std::memory_order_release); }

void DrumStepClock::setPattern(int pattern)
{
    if (pattern >= 0 && pattern < kPatterns) pattern_.store(pattern, std::memory_order_relaxed);
}

void DrumStepClock::setLength(int length)
{
    if (length == 8 || length == 16 || length == 32 || length == 64) length_.store(length, std::memory_order_relaxed);
}

void DrumStepClock::setVoiceSetting(int voice, Setting setting, float value)
{
    if (voice < 0 || voice >= kVoices) return;
    VoiceSound& v = voices_[std::size_t(voice)];
    switch (setting) {
    case Setting::semitones: v.semitones.store(std::clamp(finiteOr(value, 0), -48.0f, 48.0f), std::memory_order_relaxed); break;
    case Setting::decayFactor: v.decayFactor.store(std::clamp(finiteOr(value, 1), 0.01f, 20.0f), std::memory_order_relaxed); break;
    case Setting::toneOctaves: v.toneOctaves.store(std::clamp(finiteOr(value, 0), -6.0f, 6.0f), std::memory_order_relaxed); break;
    case Setting::level: v.level.store(std::clamp(finiteOr(value, 1), 0.0f, 2.0f), std::memory_order_relaxed); break;
    }
}

void DrumStepClock::trigger(int voice, float velocity)
{
    if (voice < 0 || voice >= kVoices) return;
    voices_[std::size_t(voice)].pending.store(std::clamp(finiteOr(velocity, 0), 0.0f, 1.0f), std::memory_order_release);
}

DrumStepClock::Position DrumStepClock::position() const
{
    Position p;
    p.running = pubRunning_.load(std::memory_order_relaxed);
    p.pattern = pubPattern_.load(std::memory_order_relaxed);
    p.voicesHit = pubHit_.load(std::memory_order_relaxed);
    p.step = pubStep_.load(std::memory_order_relaxed);
    p.stepsPlayed = pubPlayed_.load(std::memory_order_acquire);
    return p;
}

int64_t DrumStepClock::framesUntilNextStep(const void* owner) const
{
    if (owner != owner_.load(std::memory_order_acquire) || !running_.load(std::memory_order_relaxed)) return -1;
    if (startRequests_.load(std::memory_order_acquire) != startsTaken_ || !(untilNext_ > 0)) return -1;
    return static_cast<int64_t>(std::ceil(untilNext_));
}

void DrumStepClock::render(const void* owner, DSPHost* host, int64_t frames)
{
    if (owner != owner_.load(std::memory_order_acquire)) return;
    const Sequence& seq = sequence_.front();
    const DrumKitLayout& kit = layout_.front();
    for (int v = 0; v < kVoices; ++v) {
        VoiceSound& vs = voices_[std::size_t(v)];
        if (vs.pending.load(std::memory_order_relaxed) <= 0) continue;
        const float vel = vs.pending.exchange(0, std::memory_order_acquire);
        if (vel > 0) sound(host, kit, v, vel);
    }

    const uint32_t starts = startRequests_.load(std::memory_order_acquire);
    const bool running = running_.load(std::memory_order_acquire);
    if (starts != startsTaken_) {
        startsTaken_ = starts;
        untilNext_ = 0;
        nextStep_ = 0;
        chainPos_ = 0;
        playingPattern_ = (seq.chainOn && seq.chainLength > 0) ? seq.chain[0] : pattern_.load(std::memory_order_relaxed);
        pubStep_.store(-1, std::memory_order_relaxed);
        pubHit_.store(0, std::memory_order_relaxed);
        pubPlayed_.store(0, std::memory_order_release);
    }
    pubRunning_.store(running, std::memory_order_relaxed);
    if (!running || frames <= 0) return;

    // A step sounds at the first block that starts on or after its sample (the callback ends a
    // block where a step is due); the remainder carries over, so the steps never drift.
    double t = untilNext_;
    while (t <= 0.0) {
        playStep(host, seq, kit);
        t += stepSamples(tempo_.load(std::memory_order_relaxed), swing_.load(std::memory_order_relaxed), nextStep_);
    }
    untilNext_ = t - double(frames);
}

void DrumStepClock::playStep(DSPHost* host, const Sequence& seq, const DrumKitLayout& kit)
{
    const int length = length_.load(std::memory_order_relaxed);
    if (nextStep_ >= length) nextStep_ = 0;
    const bool chained = seq.chainOn && seq.chainLength > 0;
    if (!chained) playingPattern_ = pattern_.load(std::memory_order_relaxed);
    else if (nextStep_ == 0) playingPattern_ = seq.chain[std::size_t(chainPos_ % seq.chainLength)];
    const int pattern = std::clamp(playingPattern_, 0, kPatterns - 1);
    const int64_t step = nextStep_;
    uint32_t hit = 0;
    for (int v = 0; v < kVoices; ++v) {
        const uint8_t vel = seq.velocities[std::size_t(pattern * kVoices * kSteps + v * kSteps + step)];
        if (vel == 0) continue;
        sound(host, kit, v, float(vel) / 127.0f);
        hit |= 1u << v;
    }
    pubStep_.store(step, std::memory_order_relaxed);
    pubPattern_.store(pattern, std::memory_order_relaxed);
    pubHit_.store(hit, std::memory_order_relaxed);
    pubPlayed_.store(pubPlayed_.load(std::memory_order_relaxed) + 1, std::memory_order_release);

    nextStep_ = step + 1;
    if (nextStep_ >= length) {
        nextStep_ = 0;
        // The chain moves on at the end of each pattern, in order, and starts over after its last.
        if (chained) chainPos_ = (chainPos_ + 1) % seq.chainLength;
    }
}

void DrumStepClock::sound(DSPHost* host, const DrumKitLayout& kit, int voice, float velocity)
{
    if (host == nullptr || host->factoryParamsBuffer == nullptr || !kit.valid) return;
    const VoiceShape& shape = voiceShapes()[std::size_t(voice)];
    const DrumKitLayout::Group& g = kit.groups[std::size_t(shape.group)];
    if (g.source < 0 || g.envelope < 0) return;
    // Another program runs now: leave its block alone.
    if (!stageIntact(*host, kit, g.source) || !stageIntact(*host, kit, g.envelope)) return;
    if (g.filter >= 0 && !stageIntact(*host, kit, g.filter)) return;
    const VoiceSound& vs = voices_[std::size_t(voice)];
    const float pitch = std::exp2(vs.semitones.load(std::memory_order_relaxed) / 12.0f) * shape.pitchRatio;
    const float amp = g.baseAmp * std::clamp(velocity, 0.0f, 1.0f) * vs.level.load(std::memory_order_relaxed);
    DSPHost& h = *host;
    if (g.pitched) {
        // A fresh sine at phase 0 for every hit, at the voice's pitch.
        const double f = std::clamp(double(g.baseFreq * pitch), 20.0, 0.45 * kSampleRate);
        const double w = kTwoPi * f / kSampleRate;
        h.writeExtParamFloat(contextByte(g.source, 0), float(2 * std::cos(w)));
        h.writeExtParamFloat(contextByte(g.source, 2), 0.0f);
        h.writeExtParamFloat(contextByte(g.source, 3), float(-std::sin(w)));
    }
    h.writeExtParamFloat(contextByte(g.source, g.sourceAmpSlot), amp);
    if (g.filter >= 0) {
        const double f = std::clamp(double(g.filterFreq * pitch * std::exp2(vs.toneOctaves.load(std::memory_order_relaxed))),
                                    20.0, 0.45 * kSampleRate);
        const double w = kTwoPi * f / kSampleRate, cw = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * std::max(0.1f, g.filterQ)), a0 = 1 + alpha;
        const double c[5] = {g.highpass ? (1 + cw) / (2 * a0) : alpha / a0, g.highpass ? -(1 + cw) / a0 : 0.0,
                             g.highpass ? (1 + cw) / (2 * a0) : -alpha / a0, -2 * cw / a0, (1 - alpha) / a0};
        for (int k = 0; k < 5; ++k) h.writeExtParamFloat(contextByte(g.filter, k), float(c[k]));
    }
    const float decay = g.decayRate / (shape.decayScale * vs.decayFactor.load(std::memory_order_relaxed));
    h.writeExtParamFloat(contextByte(g.envelope, 1), decay);
    // The gate stays open (the kit's envelopes sustain at 0); the hit restarts the attack.
    h.writeExtParamFloat(contextByte(g.envelope, 4), 1.0f);
    h.writeExtParamUInt32(contextByte(g.envelope, 6), 1u);
}

} // namespace zv
