#include "views/instruments/arp/master/ArpPatternEditorState.h"

#include <algorithm>

namespace zv {

using S = ArpPatternEditorState;

const std::array<int64_t, 83> S::lateNightSequence{
    12, 15, 19, 24, 19, 15, 12, 10, 12, 15, 17, 19, 22, 19, 17, 15, 12, -2, 0,  3,  7,
    12, 14, 15, 19, 22, 24, 22, 19, 15, 14, 12, 10, 7,  12, 15, 19, 17, 15, 12, 19, 24,
    22, 19, 17, 15, 14, 12, 0,  3,  12, 15, 19, 24, 22, 20, 19, 17, 15, 12, 14, 15, 17,
    19, 20, 22, 24, 19, 15, 12, -2, 10, 12, 15, 19, 22, 24, 19, 17, 15, 14, 12, 12};

namespace {

// One preset's values, in the order applyPreset assigns them.
struct PresetValues {
    int64_t chordMode;
    double bpm;
    S::Direction direction;
    S::Rate rate;
    int64_t octaveRange;
    double gateLength;
    int64_t selectedShape;
    double swing, saturation, breatheDepth, attackMs, decayMs, sustainLevel, releaseMs, detuneAmount,
        filterCutoff, filterResonance, filterEnvDepth, filterEnvDecay, chaos, drift, evolution;
    double accentAmount, accentThreshold, accentDecay, glideRate, velToFilterEnv;
};

using D = S::Direction;
using R = S::Rate;
constexpr PresetValues kPresets[] = {
    // chord bpm dir rate oct gate shape | swing sat breathe att dec sus rel detune cut res envD envT chaos drift evo | accent thr snap glide vel
    {0, 162, D::up, R::sixteenth, 2, 65, 3, 0, 20, 5, 2, 120, 5, 80, 0, 1800, 15, 70, 100, 0, 3, 0, 40, 70, 20, 0, 60},
    {0, 130, D::down, R::eighth, 3, 80, 3, 0, 40, 25, 15, 200, 15, 200, 5, 800, 10, 80, 250, 5, 15, 5, 60, 75, 50, 30, 70},
    {1, 162, D::up, R::sixteenth, 2, 75, 0, 0, 25, 10, 10, 300, 30, 200, 10, 4000, 20, 40, 200, 0, 5, 0, 30, 80, 40, 0, 40},
    {3, 100, D::up, R::eighthTriplet, 1, 85, 3, 0, 60, 40, 20, 250, 20, 300, 3, 600, 15, 90, 300, 20, 10, 5, 70, 65, 60, 50, 80},
    {0, 170, D::upDown, R::sixteenthTriplet, 2, 40, 0, 0, 80, 5, 2, 80, 5, 50, 0, 1200, 50, 60, 60, 15, 5, 0, 90, 60, 10, 0, 90},
    {1, 90, D::up, R::eighth, 3, 95, 1, 0, 0, 50, 30, 400, 60, 800, 5, 3000, 0, 20, 500, 0, 10, 5, 15, 85, 80, 60, 20},
    {0, 148, D::up, R::sixteenth, 2, 70, 3, 30, 35, 12, 8, 180, 15, 120, 8, 1500, 10, 55, 150, 10, 8, 15, 50, 70, 30, 15, 55},
    {1, 175, D::up, R::thirtySecond, 2, 50, 2, 0, 0, 0, 3, 100, 20, 60, 0, 5000, 0, 30, 80, 0, 0, 0, 20, 80, 15, 0, 30},
    {3, 140, D::up, R::sixteenth, 1, 75, 0, 0, 70, 60, 5, 200, 30, 150, 3, 400, 80, 95, 200, 25, 20, 10, 80, 55, 40, 20, 85},
    {0, 108, D::up, R::eighth, 1, 95, 1, 0, 15, 30, 20, 800, 60, 600, 12, 4500, 12, 15, 600, 0, 5, 0, 25, 80, 70, 40, 30},
};

} // namespace

std::optional<S::PatternPreset> S::presetFromName(std::string_view raw)
{
    for (std::size_t i = 0; i < presetNames.size(); ++i)
        if (raw == presetNames[i]) return static_cast<PatternPreset>(i);
    return std::nullopt;
}

uint32_t S::patternIndex(Direction d)
{
    return d == Direction::asPlayed ? 5u : static_cast<uint32_t>(d);
}

S::ArpPatternEditorState() : rng_(std::random_device{}())
{
    steps.resize(kStepCount);
    for (int64_t i = 0; i < kStepCount; ++i) steps[static_cast<std::size_t>(i)].id = i;
}

void S::toggleStep(int64_t index)
{
    if (index < 0 || index >= patternLength || index >= static_cast<int64_t>(steps.size())) return;
    Step& s = steps[static_cast<std::size_t>(index)];
    s.enabled = !s.enabled;
    selectedStep = index;
}

void S::scrollLeft() { scrollOffset = std::max<int64_t>(scrollOffset - kPageSize, 0); }

void S::scrollRight()
{
    scrollOffset = std::min<int64_t>(scrollOffset + kPageSize, std::max<int64_t>(patternLength - kPageSize, 0));
}

void S::applyPreset(PatternPreset preset)
{
    isApplyingPreset = true;
    activePreset = preset;
    ++presetApplications;
    const int64_t n = std::min<int64_t>(patternLength, static_cast<int64_t>(steps.size()));
    for (int64_t i = 0; i < n; ++i) {
        Step& s = steps[static_cast<std::size_t>(i)];
        s = Step{s.id, true, 100, 0.8, 0, 100, 1, false, -1};
    }
    if (preset == PatternPreset::lateNight) isSequenceMode = true;
    const PresetValues& v = kPresets[static_cast<std::size_t>(preset)];
    chordMode = v.chordMode;
    bpm = v.bpm;
    direction = v.direction;
    rate = v.rate;
    octaveRange = v.octaveRange;
    gateLength = v.gateLength;
    selectedShape = v.selectedShape;
    swing = v.swing;
    saturation = v.saturation;
    breatheDepth = v.breatheDepth;
    attackMs = v.attackMs;
    decayMs = v.decayMs;
    sustainLevel = v.sustainLevel;
    releaseMs = v.releaseMs;
    detuneAmount = v.detuneAmount;
    filterCutoff = v.filterCutoff;
    filterResonance = v.filterResonance;
    filterEnvDepth = v.filterEnvDepth;
    filterEnvDecay = v.filterEnvDecay;
    chaos = v.chaos;
    drift = v.drift;
    evolution = v.evolution;
    if (preset == PatternPreset::lateNight) {
        modLFORate = 0.8;
        modFilterDepth = 25;
        modTremoloDepth = 8;
    }
    accentAmount = v.accentAmount;
    accentThreshold = v.accentThreshold;
    accentDecay = v.accentDecay;
    glideRate = v.glideRate;
    velToFilterEnv = v.velToFilterEnv;
    if (preset != PatternPreset::lateNight) isSequenceMode = false;
    isApplyingPreset = false;
}

bool S::chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

int64_t S::uniformInt(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng_); }

void S::randomizePattern(double density)
{
    const int64_t n = std::min<int64_t>(patternLength, static_cast<int64_t>(steps.size()));
    for (int64_t i = 0; i < n; ++i) {
        Step& s = steps[static_cast<std::size_t>(i)];
        s.enabled = chance(density);
        s.velocity = uniformInt(1, 127);
        s.gate = std::uniform_real_distribution<double>(0.05, 1.0)(rng_);
        s.probability = chance(0.4) ? uniformInt(10, 90) : 100;
        s.ratchet = chance(0.3) ? uniformInt(2, 4) : 1;
        s.tie = chance(0.2);
        s.transpose = chance(0.35) ? uniformInt(-12, 12) : 0;
        s.shape = chance(0.25) ? uniformInt(0, 3) : -1;
    }
}

void S::clearSteps()
{
    for (Step& s : steps) s = Step{s.id};
}

} // namespace zv
