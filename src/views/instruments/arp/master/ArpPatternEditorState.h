#pragma once
// The editable state of the master arpeggiator: thirty-two steps and the rate, direction, sound,
// filter, modulation, accent and performance settings, in editor units (percent, milliseconds,
// hertz, beats per minute, indexes). Plain C++: it never talks to the engine. Writers change
// fields and then announce(); the engine wiring (ArpEngineWiring) turns each changed field into
// its engine call. The main window keeps one for the life of its content, so reopening the
// editor keeps what the user set. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "views/ListenerList.h"

namespace zv {

class ArpPatternEditorState {
public:
    static constexpr int64_t kStepCount = 32;
    static constexpr int64_t kPageSize = 16;

    struct Step {
        int64_t id = 0;
        bool enabled = false;
        int64_t velocity = 100; // MIDI 0...127
        double gate = 0.8;      // fraction of the step
        int64_t transpose = 0;  // semitones
        int64_t probability = 100;
        int64_t ratchet = 1;
        bool tie = false;
        int64_t shape = -1; // -1: the global shape
        bool operator==(const Step&) const = default;
    };

    enum class Direction { up, down, upDown, downUp, random, order, chord, asPlayed };
    enum class Rate { quarter, eighth, eighthTriplet, sixteenth, sixteenthTriplet, thirtySecond };
    enum class VelocityMode { fixed, accent, random };
    enum class PatternPreset {
        pulseDrive, fallingOctaves, brightRunner, tripletDrift, zigzag,
        slowBloom, steadyMotor, rapidFire, darkPulse, lateNight
    };

    // Raw values (also the labels) and the cases in order.
    static constexpr std::array<const char*, 8> directionNames{"Up",     "Down",  "Up/Down", "Down/Up",
                                                               "Random", "Order", "Chord",   "As Played"};
    static constexpr std::array<const char*, 6> rateNames{"1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32"};
    static constexpr std::array<const char*, 3> velocityModeNames{"Fixed", "Accent", "Random"};
    static constexpr std::array<const char*, 10> presetNames{
        "Pulse Drive", "Falling Octaves", "Bright Runner", "Triplet Drift", "Zigzag",
        "Slow Bloom",  "Steady Motor",    "Rapid Fire",    "Dark Pulse",    "Late Night"};
    static const char* name(Direction d) { return directionNames[static_cast<std::size_t>(d)]; }
    static const char* name(Rate r) { return rateNames[static_cast<std::size_t>(r)]; }
    static const char* name(VelocityMode m) { return velocityModeNames[static_cast<std::size_t>(m)]; }
    static const char* name(PatternPreset p) { return presetNames[static_cast<std::size_t>(p)]; }
    static std::optional<PatternPreset> presetFromName(std::string_view raw);

    // The engine's pattern index of a direction (as played shares the order's index).
    static uint32_t patternIndex(Direction d);
    static uint32_t rateIndex(Rate r) { return static_cast<uint32_t>(r); }

    // The melodic line the sequence mode plays over the lowest held note (semitone offsets).
    static const std::array<int64_t, 83> lateNightSequence;

    ArpPatternEditorState();

    // ---- fields, in editor units -----------------------------------------------------------
    bool isSequenceMode = false;
    bool isApplyingPreset = false;
    std::vector<Step> steps;
    int64_t patternLength = 16;
    int64_t scrollOffset = 0;
    std::optional<int64_t> selectedStep;
    Direction direction = Direction::up;
    Rate rate = Rate::sixteenth;
    int64_t octaveRange = 2;
    double gateLength = 70;
    double swing = 50;
    VelocityMode velocityMode = VelocityMode::fixed;
    double humanize = 0;
    int64_t selectedShape = 3;
    double saturation = 30;
    double breatheDepth = 8;
    double attackMs = 10;
    double decayMs = 150;
    double sustainLevel = 10;
    double releaseMs = 100;
    double detuneAmount = 0;
    double filterCutoff = 2000;
    double filterResonance = 0;
    double bpm = 162;
    double chaos = 0;
    double drift = 5;
    double evolution = 0;
    double filterEnvDepth = 50;
    double filterEnvDecay = 150;
    int64_t chordMode = 0;
    std::optional<PatternPreset> activePreset;
    // Counts applyPreset calls, so that applying the active preset again still reaches the engine.
    uint64_t presetApplications = 0;
    int64_t euclideanSteps = 16;
    int64_t euclideanPulses = 0;
    int64_t euclideanRotation = 0;
    double velocitySensitivity = 80;
    double arpGain = 35;
    double accentAmount = 0;
    double accentThreshold = 70;
    double accentDecay = 30;
    double glideRate = 0;
    double velToFilterEnv = 0;
    bool mpeEnabled = false;
    double modLFORate = 0;
    int64_t modLFOShape = 0;
    double modFilterDepth = 0;
    double modTremoloDepth = 0;
    uint8_t ccGate = 0, ccSwing = 0, ccWarmth = 0, ccBreathe = 0, ccShape = 0, ccChaos = 0, ccDrift = 0,
            ccEvolution = 0;
    bool isPlaying = false;
    bool isLatched = false;
    bool patternEnabled = false;
    int64_t currentPlayStep = 0;
    std::vector<int64_t> heldNotes;
    std::string detectedChordName;

    // ---- computed ----------------------------------------------------------------------------
    // The steps the grid shows: offset ..< min(offset + 16, 32), whatever the pattern length.
    int64_t visibleBegin() const { return scrollOffset; }
    int64_t visibleEnd() const { return std::min(scrollOffset + kPageSize, kStepCount); }
    bool canScrollLeft() const { return scrollOffset > 0; }
    bool canScrollRight() const { return scrollOffset + kPageSize < patternLength; }

    // ---- operations (they change fields; the caller announces) -----------------------------
    // Inverts a step of the pattern and selects it; a step at or beyond the length is ignored.
    void toggleStep(int64_t index);
    void scrollLeft();
    void scrollRight();
    // Loads a preset: every step of the current length reset to a plain on-step, then the
    // preset's sound and groove.
    void applyPreset(PatternPreset preset);
    // Rolls the steps of the current length; density is the chance (0...1) that a step is on.
    void randomizePattern(double density);
    // Every step back to its default, switched off (all 32, whatever the length).
    void clearSteps();
    // The random source of randomizePattern (seeded from the system unless a caller seeds it).
    void seed(uint64_t value) { rng_.seed(value); }

    // Every write is followed by announce(); listeners compare what they watch.
    int subscribe(std::function<void()> listener) { return listeners_.subscribe(std::move(listener)); }
    void unsubscribe(int id) { listeners_.unsubscribe(id); }
    void announce() { listeners_.announce(); }

private:
    bool chance(double p);
    int64_t uniformInt(int64_t lo, int64_t hi);

    std::mt19937_64 rng_;
    ListenerList listeners_;
};

} // namespace zv
